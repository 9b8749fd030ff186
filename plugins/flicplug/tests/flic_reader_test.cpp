// Reading FLIC files back: what the writer stored, by sequence and by seek, and the deviations that files of
// other writers carry (prefix chunks, unpadded copies, frames without an image chunk).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_frame_reader.h"
#include "plugins/flicplug/codec/flic_index.h"
#include "plugins/flicplug/tests/flic_fixture.h"

namespace flic::testing {
namespace {

using platform::core::store_le16;
using platform::core::store_le32;

// Both buffers pass through top_down_pixels with the clip's own width, height and pixel size, so
// they are compared in the same row order. A mismatch is an EXPECT: it names the frame and the
// test carries on with the next one.
void expect_same_pixels(const Clip& clip, const std::vector<std::uint8_t>& got, std::size_t frame) {
  EXPECT_EQ(top_down_pixels(got, clip.width, clip.height, clip.pixel_bytes()),
            top_down_pixels(clip.frames[frame], clip.width, clip.height, clip.pixel_bytes()))
      << "frame " << frame;
}

// A clip with key frames in the middle: panning (byte runs), then a sprite (deltas), then panning again.
Clip mixed_clip(Kind kind, int w, int h) {
  // 4 + 8 + 3 frames give 15 in all, numbered 0 to 14. The seek test below relies on 14 being the
  // last one.
  Clip a = make_clip(kind, w, h, 4, Motion::Panning, 3);
  Clip b = make_clip(kind, w, h, 8, Motion::Sprite, 3);
  Clip c = make_clip(kind, w, h, 3, Motion::Panning, 5);
  // Frames and tables are appended in step, since callers use one number to index both.
  for (Clip* x : {&b, &c}) {
    a.frames.insert(a.frames.end(), x->frames.begin(), x->frames.end());
    a.tables.insert(a.tables.end(), x->tables.begin(), x->tables.end());
  }
  return a;
}

TEST(FlicReader, ReadsBackWhatWasWritten) {
  struct Case {
    Kind kind;
    int w, h;
    Motion m;
  };
  // None of the FLC and FLX widths is a multiple of four, down to a single pixel, so a mix-up of
  // row width and row stride would show here.
  const Case cases[] = {{Kind::Fli, 320, 200, Motion::Sprite}, {Kind::Flc, 31, 17, Motion::Static},
                        {Kind::Flc, 50, 20, Motion::Noisy},    {Kind::Flc, 45, 30, Motion::Sprite},
                        {Kind::Flx, 33, 20, Motion::Sprite},   {Kind::Flx, 1, 1, Motion::Noisy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " kind " << static_cast<int>(c.kind));
    Clip clip = make_clip(c.kind, c.w, c.h, 9, c.m);
    Decoded d = read_flic(write_flic(clip));
    ASSERT_FALSE(d.failure) << d.failure.code << " at " << d.failure.place;
    // This has to hold before the loop, which indexes d.frames by the clip's frame numbers.
    ASSERT_EQ(d.frames.size(), clip.frames.size());
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
      expect_same_pixels(clip, d.frames[i], i);
      if (clip.pixel_bytes() == 1) {
        // Entries take four bytes, of which the first three are compared; the fourth is left out.
        for (int e = 0; e < 256; ++e)
          ASSERT_EQ(std::memcmp(&d.tables[i][4 * e], &clip.tables[i][4 * e], 3), 0) << "frame " << i << " entry " << e;
      }
    }
  }
}

TEST(FlicReader, SeekingGivesWhatReadingInOrderGives) {
  for (Kind kind : {Kind::Fli, Kind::Flc, Kind::Flx}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Clip clip = mixed_clip(kind, kind == Kind::Fli ? 320 : 41, kind == Kind::Fli ? 200 : 23);
    auto file = write_flic(clip);
    FlicHeader h = decode_header(file);
    MemorySource src(file);
    FrameIndex index;
    // The scan for frames starts at byte 128, right behind the file header.
    ASSERT_FALSE(build_frame_index(src, 128, h.frames, file.size(), index));
    const int pb = clip.pixel_bytes();
    std::vector<std::uint8_t> area(clip.stride() * clip.height, 0xEE);  // not zeroed: a seek must not care
    std::vector<std::uint8_t> table(1024, 0xEE);
    // One reader serves all the reads and draws into buffers the test owns, so each result is
    // built on whatever the previous read left there. 16-bit clips have no colour table and pass
    // null.
    FrameReader reader(src, index, Picture{area.data(), clip.width, clip.height, pb, clip.stride()},
                       pb == 1 ? table.data() : nullptr);
    std::vector<int> order(clip.frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The fixed seed gives the same order on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::shuffle(order.begin(), order.end(), rng);
    // The fixed start covers a jump into the middle (5), a step back (2), the last frame (14), the
    // same frame again and a return to the first. The shuffled order of all 15 frames follows.
    order.insert(order.begin(), {5, 2, 14, 14, 0});
    for (int n : order) {
      ASSERT_FALSE(reader.read(n));
      expect_same_pixels(clip, area, static_cast<std::size_t>(n));
      if (pb == 1) {
        // Checks 32 bytes from offset 160, which are the entries 40 to 47, here with their fourth
        // byte.
        ASSERT_EQ(std::memcmp(table.data() + 4 * 40, clip.tables[n].data() + 4 * 40, 32), 0) << n;
      }
    }
  }
}

TEST(FlicReader, APrefixChunkTakesNoFrameNumber) {
  Clip clip = make_clip(Kind::Flc, 20, 10, 4, Motion::Panning);
  auto file = write_flic(clip);
  std::vector<std::uint8_t> prefix(22, 0);
  // The size field counts the whole chunk, its own 6-byte head included: 6 + 16 zero bytes = 22.
  store_le32(prefix.data(), 22);
  store_le16(prefix.data() + 4, kPrefixChunk);
  // The chunk goes between the file header and the first frame. The header is not adjusted for the
  // 22 extra bytes.
  file.insert(file.begin() + 128, prefix.begin(), prefix.end());
  Decoded d = read_flic(file);
  ASSERT_FALSE(d.failure);
  ASSERT_EQ(d.frames.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) expect_same_pixels(clip, d.frames[i], i);
}

TEST(FlicReader, CopyChunksPaddedOrNot) {
  // One frame of width 322 stored as FLI_COPY with bare 322-byte lines, then with 324-byte lines.
  for (std::size_t line : {322u, 324u}) {
    SCOPED_TRACE(line);
    const int w = 322, h = 3;
    std::vector<std::uint8_t> data;
    // In the 324-byte case each line ends in two bytes of 0xAB. A reader that took them for pixels
    // would start row 1 with 171 instead of 7.
    for (int y = 0; y < h; ++y)
      for (std::size_t x = 0; x < line; ++x) data.push_back(x < 322 ? static_cast<std::uint8_t>(x + 7 * y) : 0xAB);
    FlicHeader fh = make_test_header(w, h, 1);
    std::vector<std::uint8_t> file = encode_header(fh);
    std::vector<std::uint8_t> frame(16 + 6, 0);
    // Sizes nest: the frame counts its 16-byte head, the 6-byte head of the copy chunk and the
    // data. Lines of 324 bytes give 972 bytes of data, a copy chunk of 978 and a frame of 994;
    // lines of 322 give 966, 972 and 988. The file header is the same for both, so only the sizes
    // tell the layouts apart.
    store_le32(frame.data(), static_cast<std::uint32_t>(16 + 6 + data.size()));
    store_le16(frame.data() + 4, kFrameChunk);
    store_le16(frame.data() + 6, 1);
    store_le32(frame.data() + 16, static_cast<std::uint32_t>(6 + data.size()));
    store_le16(frame.data() + 20, kFliCopy);
    file.insert(file.end(), frame.begin(), frame.end());
    file.insert(file.end(), data.begin(), data.end());
    Decoded d = read_flic(file);
    ASSERT_FALSE(d.failure);
    auto px = top_down_pixels(d.frames[0], w, h, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(px[y * w + x], static_cast<std::uint8_t>(x + 7 * y)) << x << "," << y;
  }
}

TEST(FlicReader, FramesPastTheEndLeaveThePicture) {
  Clip clip = make_clip(Kind::Flc, 16, 8, 3, Motion::Panning);
  auto file = write_flic(clip);
  MemorySource src(file);
  FrameIndex index;
  ASSERT_FALSE(build_frame_index(src, 128, 3, file.size(), index));
  std::vector<std::uint8_t> area(16 * 8, 0), table(1024, 0);
  FrameReader reader(src, index, Picture{area.data(), 16, 8, 1, 16}, table.data());
  // Reads the last frame first, so that the comparison below is against a real picture and not the
  // initial zeros.
  ASSERT_FALSE(reader.read(2));
  auto before = area;
  // read returns a failure that is false on success. Numbers past the end and below zero therefore
  // count as success and leave the pixels alone.
  EXPECT_FALSE(reader.read(3));
  EXPECT_FALSE(reader.read(70000));
  EXPECT_FALSE(reader.read(-1));
  EXPECT_EQ(area, before);
}

}  // namespace
}  // namespace flic::testing
