/*
 * Tests the fixed palettes and the diffusion onto them, from the level arithmetic up to whole
 * frames. The first tests check level values and table entries by hand-computed numbers; the later
 * ones run pal_GetDiffusionData() on frames from the fixture and look at the indices it writes.
 * Refusals are checked through the library's last error record, which is reset before the call.
 * Hashes at the end pin the complete output for several frames and palette types.
 */
#include "palette/fixed_palette.h"

#include <gtest/gtest.h>

#include <map>

#include "palette/pal_api.h"
#include "palette_fixture.h"
#include "platform/win/k32comm/k32comm.h"

using namespace pal;
using paltest::Frame;

namespace {

TEST(FixedPalette, LevelValuesOfEachChannelSize) {
  // Level i has the value 255 * i / (levels - 1), rounded: with 7 levels, level 1 is 42.5 and
  // becomes 43.
  struct Case {
    int levels;
    std::vector<int> values;
  } cases[] = {
      {4, {0, 85, 170, 255}},
      {6, {0, 51, 102, 153, 204, 255}},
      {7, {0, 43, 85, 128, 170, 213, 255}},
      {8, {0, 36, 73, 109, 146, 182, 219, 255}},
  };
  for (const Case& c : cases) {
    auto v = level_values(c.levels);
    for (int i = 0; i < c.levels; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], c.values[static_cast<std::size_t>(i)]);
    // The level of each level value is that level; the level function never leaves the range.
    for (int i = 0; i < c.levels; ++i) EXPECT_EQ(level_of(c.values[static_cast<std::size_t>(i)], c.levels), i);
    EXPECT_EQ(level_of(0, c.levels), 0);
    EXPECT_EQ(level_of(255, c.levels), c.levels - 1);
  }
  // Half-way goes up: 6 levels, 25 below 51/2 rounds down, 26 up.
  EXPECT_EQ(level_of(25, 6), 0);
  // 26 * 5 / 255 is about 0.51, just past the half, while 25 gives about 0.49.
  EXPECT_EQ(level_of(26, 6), 1);
}

TEST(FixedPalette, CommonPaletteEntries) {
  BITMAPINFO bi{};
  // The known fill here and the zero biSize below show which fields the call writes.
  for (auto& q : bi.bmiColors) q = RGBQUAD{1, 2, 3, 4};
  bi.bmiHeader.biSize = 0;
  EXPECT_EQ(pal_GetCommPal(&bi, 2), 1);
  EXPECT_EQ(bi.bmiHeader.biSize, 40u);
  EXPECT_EQ(bi.bmiHeader.biClrUsed, 256u);
  // Type 2 has 6 red, 7 green and 6 blue levels at index 42 r + 6 g + b. Index 7 is r 0, g 1, b 1,
  // and 251 is the last of the 252 combinations.
  EXPECT_EQ(bi.bmiColors[7].rgbBlue, 51);
  EXPECT_EQ(bi.bmiColors[7].rgbGreen, 43);
  EXPECT_EQ(bi.bmiColors[7].rgbRed, 0);
  EXPECT_EQ(bi.bmiColors[251].rgbBlue, 255);
  EXPECT_EQ(bi.bmiColors[251].rgbGreen, 255);
  EXPECT_EQ(bi.bmiColors[251].rgbRed, 255);
  EXPECT_EQ(bi.bmiColors[252].rgbBlue, 1);  // entries after the last combination stay
  EXPECT_EQ(bi.bmiColors[255].rgbReserved, 4);

  // Type 7 is expected to give the red and blue values of type 0.
  BITMAPINFO type0{}, type7{};
  pal_GetCommPal(&type0, 0);
  pal_GetCommPal(&type7, 7);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(type7.bmiColors[i].rgbRed, type0.bmiColors[i].rgbRed);
    EXPECT_EQ(type7.bmiColors[i].rgbBlue, type0.bmiColors[i].rgbBlue);
  }
  // Type 0: index 32 r + 4 g + b.
  EXPECT_EQ(type0.bmiColors[32 * 7 + 4 * 7 + 3].rgbRed, 255);
  EXPECT_EQ(type0.bmiColors[32 * 1].rgbRed, 36);
  EXPECT_EQ(type0.bmiColors[1].rgbBlue, 85);
  BITMAPINFO type1{};
  pal_GetCommPal(&type1, 1);
  // Type 1 has 6 levels per channel, so 215 is the last of its 216 combinations.
  EXPECT_EQ(type1.bmiColors[215].rgbGreen, 255);
  EXPECT_EQ(type1.bmiColors[86].rgbRed, 102);  // 36*2 + 6*2 + 2
}

TEST(FixedPalette, FlatGreyDiffusesIntoTwoLevels) {
  Frame f = paltest::solid(16, 16, 128, 128, 128);
  std::vector<std::uint8_t> out(paltest::dest_bytes(f), 0);
  ASSERT_EQ(pal_GetDiffusionData(f.bits.data(), &f.header, out.data(), 1), 1);
  std::map<int, int> histogram;
  for (std::uint8_t i : out) ++histogram[i];
  // 128 lies between the levels 102 and 153, which are entries 86 (2, 2, 2) and 129 (3, 3, 3). The
  // three channels of a grey are equal and switch level together, so no mixed colour may appear.
  EXPECT_EQ(histogram.size(), 2u);
  EXPECT_EQ(histogram[86], 128);
  EXPECT_EQ(histogram[129], 128);
}

TEST(FixedPalette, RefusalsAreRecordedAndWriteNothing) {
  struct Case {
    LONG width, height;
    WORD bits;
  } cases[] = {{16, 16, 8}, {0, 4, 24}, {-3, 4, 24}, {4, 0, 24}};
  // The frame is valid except for the header fields replaced here, so the refusal must come from
  // them.
  for (const Case& c : cases) {
    Frame f = paltest::solid(16, 16, 10, 20, 30);
    f.header.biWidth = c.width;
    f.header.biHeight = c.height;
    f.header.biBitCount = c.bits;
    // The fill value makes a stray write visible in the loop at the end.
    std::vector<std::uint8_t> out(16 * 16, 0xEE);
    c32ResetDLLErrInfo();
    EXPECT_EQ(pal_GetDiffusionData(f.bits.data(), &f.header, out.data(), 1), -995);
    auto info = c32GetDLLErrInfo();
    ASSERT_TRUE(info.has_value());
    // The record holds 19005 for the returned -995.
    EXPECT_EQ(info->error, 19005);
    EXPECT_EQ(info->module, 16901);
    EXPECT_EQ(info->step, 1);
    EXPECT_EQ(info->point, 1);
    EXPECT_EQ(info->text, "Interner Fehler.");
    for (std::uint8_t b : out) ASSERT_EQ(b, 0xEE);
  }
}

TEST(FixedPalette, NarrowAndTopDownFramesStayInsideTheirRows) {
  // One pixel wide: the destination rows are 4 bytes, of which only the first is written.
  Frame f = paltest::solid(1, 9, 200, 100, 50);
  std::vector<std::uint8_t> out(paltest::dest_bytes(f), 0xEE);
  ASSERT_EQ(pal_GetDiffusionData(f.bits.data(), &f.header, out.data(), 0), 1);
  for (std::size_t y = 0; y < 9; ++y) {
    EXPECT_NE(out[4 * y], 0xEE);
    for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(out[4 * y + k], 0xEE);
  }
  // A negative height is a top-down frame: the same rows in memory order.
  Frame g = paltest::generated(0, 37, 11, 0);
  std::vector<std::uint8_t> up(paltest::dest_bytes(g)), down(paltest::dest_bytes(g));
  ASSERT_EQ(pal_GetDiffusionData(g.bits.data(), &g.header, up.data(), 2), 1);
  // The pixels stay as they are and just the sign changes, so equal results show that both heights
  // walk the memory in the same order.
  g.header.biHeight = -11;
  ASSERT_EQ(pal_GetDiffusionData(g.bits.data(), &g.header, down.data(), 2), 1);
  EXPECT_EQ(up, down);
}

// Hashes the whole index buffer, so a change to a single index shows. Width 61 leaves 3 padding
// bytes in a row, which the zero fill keeps constant.
TEST(FixedPalette, GoldenOutputs) {
  struct Case {
    int kind, type;
    std::uint64_t hash;
  } cases[] = {
      {0, 0, 14810217804854887568ull}, {0, 1, 2524460598479119138ull}, {0, 2, 2059349760411389698ull},
      {1, 0, 14584583373996232195ull}, {1, 1, 2693719246011094718ull}, {1, 2, 5590079979653569988ull},
      {2, 1, 6431186684209178395ull},
  };
  for (const Case& c : cases) {
    Frame f = paltest::generated(c.kind, 61, 47, 3);
    std::vector<std::uint8_t> out(paltest::dest_bytes(f), 0);
    ASSERT_EQ(pal_GetDiffusionData(f.bits.data(), &f.header, out.data(), c.type), 1);
    EXPECT_EQ(paltest::fnv1a(out), c.hash) << "kind " << c.kind << " type " << c.type;
  }
}

}  // namespace
