/*
 * Checks the packed DIB parser and the 24-bit conversion against hand-built byte buffers, then the
 * ownership rules of GlobalBlock. The DIB tests build their input with make_dib, parse it and look
 * at the spans or the converted row. The block test compares the global block count before, during
 * and after a scope.
 */
#include "common/packed_dib.h"

#include <gtest/gtest.h>

#include "common/global_block.h"

using namespace common;

namespace {

// The colour and pixel sizes are given apart from the header, so a case can promise more than the
// buffer holds. The bytes added by resize are zero.
std::vector<std::uint8_t> make_dib(LONG w, LONG h, WORD bits, DWORD clr_used, std::size_t colours,
                                   std::size_t pixel_bytes) {
  BITMAPINFOHEADER hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biBitCount = bits;
  hd.biClrUsed = clr_used;
  std::vector<std::uint8_t> out;
  platform::win::encode(out, hd);
  out.resize(out.size() + 4 * colours + pixel_bytes);
  return out;
}

// Three pixels of 24 bits take 9 bytes, padded to 12, so two rows need 24. At 8 bits a row is 3
// bytes padded to 4, so two rows need 8.
TEST(PackedDib, ParseChecksEverySizeAgainstTheBytes) {
  struct Case {
    LONG w, h;
    WORD bits;
    DWORD clr_used;
    std::size_t colours, pixels;
    bool ok;
  } cases[] = {
      {3, 2, 24, 0, 0, 24, true},
      {3, -2, 24, 0, 0, 24, true},  // top-down: the same rows
      {3, 2, 24, 0, 0, 23, false},  // one byte short
      {3, 2, 8, 0, 256, 8, true},
      {3, 2, 8, 16, 16, 8, true},
      {3, 2, 8, 300, 300, 8, false},  // more than 256 colours
      {0, 2, 24, 0, 0, 0, false},
      {3, 0, 24, 0, 0, 0, false},
      {0x7fffffff, 0x7fffffff, 32, 0, 0, 16, false},  // sizes beyond any buffer
  };
  for (const Case& c : cases) {
    auto bytes = make_dib(c.w, c.h, c.bits, c.clr_used, c.colours, c.pixels);
    PackedDib dib;
    EXPECT_EQ(parse_packed_dib(bytes, dib), c.ok) << c.w << "x" << c.h << " " << c.bits;
    if (c.ok) {
      EXPECT_EQ(dib.bits.size(), c.pixels);
    }
  }
}

TEST(PackedDib, ConvertsEachDepthTo24Bits) {
  // One pixel of each format holding the colour (blue 0x10, green 0x80, red 0xF8) where it can.
  struct Case {
    WORD bits;
    std::vector<std::uint8_t> pixel;
    std::uint8_t b, g, r;
  } cases[] = {
      {24, {0x10, 0x80, 0xF8, 0}, 0x10, 0x80, 0xF8},
      {32, {0x10, 0x80, 0xF8, 0x55}, 0x10, 0x80, 0xF8},
      {16, {0x02, 0x7E, 0, 0}, 0x10, 0x84, 0xFF},  // 5-5-5: blue 2, green 16, red 31
      {8, {1, 0, 0, 0}, 0x10, 0x80, 0xF8},
  };
  for (const Case& c : cases) {
    auto bytes = make_dib(1, 1, c.bits, 0, c.bits == 8 ? 256 : 0, 4);
    if (c.bits == 8) {
      // Entry 1 of the colour table, 4 bytes past the 40-byte header, is the entry the 8-bit pixel
      // selects.
      bytes[40 + 4] = 0x10;
      bytes[40 + 5] = 0x80;
      bytes[40 + 6] = 0xF8;
    }
    std::copy(c.pixel.begin(), c.pixel.end(), bytes.end() - 4);
    PackedDib dib;
    ASSERT_TRUE(parse_packed_dib(bytes, dib));
    // Filled with nines so that the zero expected in out[3] proves the padding byte was written.
    std::uint8_t out[4] = {9, 9, 9, 9};
    ASSERT_TRUE(dib_to_24(dib, out));
    EXPECT_EQ(out[0], c.b) << c.bits;
    EXPECT_EQ(out[1], c.g) << c.bits;
    EXPECT_EQ(out[2], c.r) << c.bits;
    EXPECT_EQ(out[3], 0);  // row padding cleared
  }
}

TEST(GlobalBlock, ReleasesOnEveryPath) {
  std::size_t before = platform::win::GlobalBlockCount();
  {
    GlobalBlock a(64);
    ASSERT_TRUE(a.locked());
    a.as<std::uint8_t>()[63] = 5;
    ASSERT_TRUE(a.resize(128));
    EXPECT_EQ(a.as<std::uint8_t>()[63], 5);
    EXPECT_EQ(a.as<std::uint8_t>()[127], 0);
    // The move must hand the block over, not duplicate it: the count stays at one above the start.
    GlobalBlock b = std::move(a);
    EXPECT_FALSE(a.allocated());
    EXPECT_EQ(platform::win::GlobalBlockCount(), before + 1);
  }
  EXPECT_EQ(platform::win::GlobalBlockCount(), before);
  GlobalBlock huge(std::uint64_t{1} << 50);
  EXPECT_FALSE(huge.allocated());
}

}  // namespace
