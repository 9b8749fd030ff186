// Which image chunk the writer picks for a frame, and the sizes of the forms it measures.
#include <gtest/gtest.h>

#include <functional>

#include "plugins/flicplug/codec/flic_chunks.h"
#include "plugins/flicplug/codec/flic_encode.h"
#include "plugins/flicplug/codec/flic_frame_encoder.h"

namespace flic {
namespace {

constexpr int kW = 64, kH = 40;

struct Frame {
  int width = kW, height = kH, pixel_bytes = 1;
  std::vector<std::uint8_t> area;
  Frame(int w = kW, int h = kH, int pb = 1) : width(w), height(h), pixel_bytes(pb) {
    area.assign(line_stride(static_cast<std::size_t>(w) * pb) * h, 0);
  }
  std::size_t stride() const { return line_stride(static_cast<std::size_t>(width) * pixel_bytes); }
  std::uint8_t& at(int x, int y) { return area[static_cast<std::size_t>(height - 1 - y) * stride() + x]; }
  ConstPicture view() const { return ConstPicture(area.data(), width, height, pixel_bytes, stride()); }
};

// No two neighbouring bytes equal: nothing for a run to take.
Frame busy(int w = kW, int h = kH) {
  Frame f(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.at(x, y) = static_cast<std::uint8_t>(x * 37 + y * 101 + 13);
  return f;
}

// `busy` with every byte from column `from` on changed.
Frame changed_from(int from) {
  Frame f = busy();
  for (int y = 0; y < kH; ++y)
    for (int x = from; x < kW; ++x) f.at(x, y) ^= 0x55;
  return f;
}

Frame flat(std::uint8_t v) {
  Frame f;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) f.at(x, y) = v;
  return f;
}

struct Case {
  const char* name;
  Kind kind;
  int frame;
  std::function<Frame()> prev, cur;
  std::uint16_t type;
};

TEST(FlicChunkChoice, PicksTheSmallestAllowedForm) {
  const std::size_t raw = static_cast<std::size_t>(kW) * kH;
  const Case cases[] = {
      {"black first frame", Kind::Flc, 0, [] { return busy(); }, [] { return Frame(); }, kBlack},
      {"black later frame", Kind::Fli, 5, [] { return busy(); }, [] { return Frame(); }, kBlack},
      {"unchanged frame", Kind::Flc, 3, [] { return busy(); }, [] { return busy(); }, 0},
      {"unchanged first frame is still stored", Kind::Flc, 0, [] { return flat(9); }, [] { return flat(9); }, kByteRun},
      {"runs: byte run", Kind::Flc, 0, [] { return Frame(); }, [] { return flat(9); }, kByteRun},
      {"no runs: copy", Kind::Flc, 0, [] { return Frame(); }, [] { return busy(); }, kFliCopy},
      {"FLI delta", Kind::Fli, 1, [] { return busy(); }, [] { return changed_from(6); }, kDeltaFli},
      {"no FLI delta in FLC", Kind::Flc, 1, [] { return busy(); }, [] { return changed_from(6); }, kFliCopy},
      {"FLC delta saving under 5 % refused", Kind::Flc, 1, [] { return busy(); }, [] { return changed_from(6); },
       kFliCopy},
      {"FLC delta saving over 5 % taken", Kind::Flc, 1, [] { return busy(); }, [] { return changed_from(10); },
       kDeltaFlc},
      {"no delta for frame 0", Kind::Fli, 0, [] { return busy(); }, [] { return changed_from(60); }, kFliCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame prev = c.prev(), cur = c.cur();
    ImageChoice got = choose_image_chunk(cur.view(), prev.view(), c.frame, c.kind);
    EXPECT_EQ(got.type, c.type);
    if (c.type == kFliCopy) {
      EXPECT_EQ(got.size, raw);
    }
  }
}

TEST(FlicChunkChoice, DeltaSizesAroundTheNinetyFivePercentRule) {
  // 6 unchanged bytes per line: packet count, one packet (skip, count, 29 words) = 62 bytes per line.
  Frame prev = busy(), cur6 = changed_from(6), cur10 = changed_from(10);
  const std::size_t raw = static_cast<std::size_t>(kW) * kH;
  std::size_t s6 = encode_delta_flc(cur6.view(), prev.view(), nullptr);
  EXPECT_EQ(s6, 2 + kH * 62u);
  EXPECT_LT(s6, raw);
  EXPECT_GE(s6, raw * 95 / 100);
  std::size_t s10 = encode_delta_flc(cur10.view(), prev.view(), nullptr);
  EXPECT_LT(s10, raw * 95 / 100);
}

TEST(FlicChunkChoice, CopyLinesKeepTheirPadding) {
  for (int width : {320, 321, 322, 323}) {
    SCOPED_TRACE(width);
    Frame f = busy(width, 3);
    std::vector<std::uint8_t> out;
    std::size_t n = encode_copy(f.view(), &out);
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    EXPECT_EQ(n, stride * 3);
    ASSERT_EQ(out.size(), n);
    for (std::size_t x = width; x < stride; ++x) EXPECT_EQ(out[x], 0);
    EXPECT_EQ(out[stride], f.at(0, 1));  // line 1 starts after the padding
  }
  EXPECT_EQ(line_stride(322), 324u);
}

TEST(FlicChunkChoice, ByteRunPackets) {
  // One line: a run of 130 (127 + 3), then a literal that gives its last byte to the run after it.
  Frame f(140, 1);
  for (int x = 0; x < 130; ++x) f.at(x, 0) = 7;
  const std::uint8_t tail[] = {1, 2, 3, 4, 4, 4, 5, 6, 7, 8};
  for (int x = 0; x < 10; ++x) f.at(130 + x, 0) = tail[x];
  std::vector<std::uint8_t> out;
  encode_byte_run(f.view(), &out);
  const std::vector<std::uint8_t> want = {
      5, 127, 7, 3, 7, static_cast<std::uint8_t>(-3), 1, 2, 3, 3, 4, static_cast<std::uint8_t>(-4), 5, 6, 7, 8};
  EXPECT_EQ(out, want);
}

TEST(FlicChunkChoice, PaletteChunkForms) {
  std::uint8_t table[1024] = {};
  for (int i = 0; i < 256; ++i) table[4 * i] = static_cast<std::uint8_t>(i);
  PaletteState state;
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(append_palette_chunk(table, 256, true, state, out));
  EXPECT_EQ(out.size(), 6u + 772u);  // full form for the first frame
  out.clear();
  EXPECT_FALSE(append_palette_chunk(table, 256, false, state, out));  // nothing changed: no chunk
  table[4 * 10 + 1] = 99;
  table[4 * 11 + 1] = 98;
  table[4 * 200 + 2] = 97;
  ASSERT_TRUE(append_palette_chunk(table, 256, false, state, out));
  // Two packets: skip 10, 2 entries; skip 188, 1 entry.
  const std::vector<std::uint8_t> want = {
      6 + 2 + 2 + 6 + 2 + 3, 0, 0, 0, kColor256, 0, 2, 0, 10, 2, 0, 99, 10, 0, 98, 11, 188, 1, 97, 0, 200};
  EXPECT_EQ(out, want);
  // Changing every entry: the delta form is not smaller, so the full form again.
  for (int i = 0; i < 256; ++i) table[4 * i + 2] ^= 0xFF;
  out.clear();
  ASSERT_TRUE(append_palette_chunk(table, 256, false, state, out));
  EXPECT_EQ(out.size(), 6u + 772u);
}

}  // namespace
}  // namespace flic

namespace flic {
namespace {

TEST(FlicFrameEncoder, RepeatedFrameIsAnEmptyFrameChunk) {
  Frame f = busy();
  std::uint8_t table[1024] = {};
  FrameEncoder enc(Kind::Flc, kW, kH);
  enc.encode(f.view(), table, 256, nullptr);
  const auto& second = enc.encode(f.view(), table, 256, nullptr);
  ASSERT_EQ(second.size(), 16u);
  EXPECT_EQ(second[0], 16);
  EXPECT_EQ(second[4] | (second[5] << 8), kFrameChunk);
  EXPECT_EQ(second[6], 0);  // no chunks
}

TEST(FlicFrameEncoder, HeaderDelayNeverZero) {
  EXPECT_EQ(header_delay(Kind::Fli, 25000), 3u);    // 2.8 / 70 s
  EXPECT_EQ(header_delay(Kind::Flc, 25000), 40u);   // ms
  EXPECT_EQ(header_delay(Kind::Fli, 1000000), 1u);  // 1000 fps would read back as 0
  EXPECT_EQ(header_delay(Kind::Flc, 0), 1u);
}

TEST(FlicStamp, SixteenBitStampsAreExpandedAndCut) {
  // 5-5-5 pure red and pure white on the top line (the second row in memory); larger than the frame, so
  // cut to 2 x 1.
  std::vector<std::uint8_t> bits = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0x00, 0x7C, 0xFF, 0x7F, 0x00, 0x00, 0, 0};
  StampSource s;
  s.bits = bits.data();
  s.width = 3;
  s.height = 2;
  s.bits_per_pixel = 16;
  s.stride = 8;
  std::vector<std::uint8_t> chunk;
  ASSERT_TRUE(append_postage_stamp(s, 2, 1, chunk));
  ASSERT_EQ(chunk.size(), 18u + 2);
  EXPECT_EQ(chunk[18], 180);  // red level 5 of the cube
  EXPECT_EQ(chunk[19], 215);  // white
}

}  // namespace
}  // namespace flic

namespace flic {
namespace {

TEST(FlicStamp, UnusableStampsGiveNoPreview) {
  // height 2, width 3, translation, then an uncompressed sub-chunk of 6 bytes.
  std::vector<std::uint8_t> good = {2, 0, 3, 0, 1, 0, 12, 0, 0, 0, kFliCopy, 0, 1, 2, 3, 4, 5, 6};
  std::vector<std::uint8_t> dib;
  ASSERT_TRUE(decode_postage_stamp(good, 10, 10, dib));
  EXPECT_EQ(dib.size(), 40u + 1024 + 4 * 2);
  EXPECT_EQ(dib[40 + 1024 + 4], 1);  // the top line is the last row of the DIB
  auto other = good;
  other[4] = 2;  // colour translation other than 1
  EXPECT_FALSE(decode_postage_stamp(other, 10, 10, dib));
  EXPECT_FALSE(decode_postage_stamp(good, 2, 10, dib));  // wider than the frame
  auto rle = good;
  rle[10] = kDeltaFlc;
  EXPECT_FALSE(decode_postage_stamp(rle, 10, 10, dib));
}

}  // namespace
}  // namespace flic
