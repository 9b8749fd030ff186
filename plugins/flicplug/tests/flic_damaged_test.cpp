// Damaged FLIC data: each fault gives the recorded read failure at its place, never a crash or a loop that
// outlasts the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/flic_decode.h"
#include "plugins/flicplug/tests/flic_fixture.h"

namespace flic::testing {
namespace {

using platform::core::load_le32;
using platform::core::store_le16;
using platform::core::store_le32;

// Offsets in a file written by write_flic: frame 0 at 128, its palette chunk at 144, the image chunk after it.
constexpr std::size_t kFrame0 = 128;
constexpr std::size_t kPalette0 = kFrame0 + 16;
constexpr std::size_t kImage0 = kPalette0 + 6 + 772;

std::vector<std::uint8_t> sample() { return write_flic(make_clip(Kind::Flc, 24, 12, 4, Motion::Panning)); }

TEST(FlicDamaged, FailuresAtTheirPlaces) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::int32_t code, place;
  };
  const Case cases[] = {
      {"frame chunk size below 6", [](auto& f) { store_le32(f.data() + kFrame0, 5); }, kErrRead, 201},
      {"frame chunk size below its header", [](auto& f) { store_le32(f.data() + kFrame0, 12); }, kErrRead, 201},
      {"sub-chunk size 0", [](auto& f) { store_le32(f.data() + kPalette0, 0); }, kErrRead, 202},
      {"frame header cut off", [](auto& f) { f.resize(kFrame0 + 10); }, kErrRead, 201},
      {"byte-run count 0", [](auto& f) { f[kImage0 + 6 + 1] = 0; }, kErrRead, 302},
      {"image chunk beyond the file", [](auto& f) { store_le32(f.data() + kImage0, 0xFFFFFFF0u); }, kErrRead, 302},
      {"image data cut off", [](auto& f) { f.resize(kImage0 + 6 + 20); }, kErrRead, 302},
      {"palette packet cut off", [](auto& f) { store_le32(f.data() + kPalette0, 6 + 100); }, kErrRead, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = sample();
    c.damage(file);
    Decoded d = read_flic(file);
    EXPECT_EQ(d.failure.code, c.code);
    EXPECT_EQ(d.failure.place, c.place);
  }
}

TEST(FlicDamaged, DecodersStayInsideLineAndChunk) {
  std::vector<std::uint8_t> area(8 * 4, 0x11);  // 8 x 4 at 8 bits, stride 8
  Picture p{area.data(), 6, 4, 1, 8};
  // A run of 100 on a line of 6: clipped to the line, the line is full, the next line needs data: failure.
  EXPECT_FALSE(decode_image(kByteRun, std::vector<std::uint8_t>{1, 100, 9}, p));
  for (int x = 0; x < 6; ++x) EXPECT_EQ(p.line(0)[x], 9);
  EXPECT_EQ(p.line(0)[6], 0x11);  // padding untouched
  // DELTA_FLI packet running past the line end, then a line below the picture: ends quietly.
  EXPECT_TRUE(decode_image(kDeltaFli, std::vector<std::uint8_t>{3, 0, 9, 0, 1, 4, 0x81, 5}, p));
  EXPECT_EQ(p.line(3)[5], 5);
  EXPECT_EQ(p.line(3)[6], 0x11);
  // DELTA_FLC: skip far past the last line ends the chunk; an undefined word kind is damage.
  EXPECT_TRUE(decode_image(kDeltaFlc, std::vector<std::uint8_t>{1, 0, 0x00, 0xC0, 1, 0}, p));
  EXPECT_FALSE(decode_image(kDeltaFlc, std::vector<std::uint8_t>{1, 0, 0x00, 0x40}, p));
  // Copy shorter than the picture.
  EXPECT_FALSE(decode_image(kFliCopy, std::vector<std::uint8_t>(10, 1), p));
  // Palette packet past entry 255 ends the chunk; a packet whose colours are missing is damage.
  std::vector<std::uint8_t> table(1024, 0);
  EXPECT_TRUE(decode_palette(std::vector<std::uint8_t>{1, 0, 255, 2, 1, 2, 3, 4, 5, 6}, false, table.data()));
  EXPECT_EQ(table[4 * 255], 0);
  EXPECT_FALSE(decode_palette(std::vector<std::uint8_t>{1, 0, 0, 2, 1, 2, 3}, false, table.data()));
  EXPECT_TRUE(decode_palette(std::vector<std::uint8_t>{1, 0, 3, 1, 63, 1, 2}, true, table.data()));
  EXPECT_EQ(table[4 * 3 + 2], 252);  // six-bit values times 4, stored blue, green, red
  EXPECT_EQ(table[4 * 3 + 0], 8);
}

// Random damage behind the header: the read fails, if at all, with the read error at one of the reader's
// places (never out of memory: no size from the file is allocated before it is checked), and every frame
// whose chunk lies wholly before the first damaged byte comes out as in the undamaged file.
TEST(FlicDamaged, RandomDamageFailsAtAReaderPlaceAndKeepsTheFramesBeforeIt) {
  const auto good = write_flic(make_clip(Kind::Flc, 30, 14, 6, Motion::Sprite));
  const Decoded undamaged = read_flic(good);
  ASSERT_FALSE(undamaged.failure);
  std::vector<std::size_t> frame_ends;  // end offset of each frame chunk
  for (std::size_t at = kFrame0; at < good.size(); at += load_le32(good.data() + at)) {
    frame_ends.push_back(at + load_le32(good.data() + at));
  }
  ASSERT_GE(frame_ends.size(), undamaged.frames.size());

  std::mt19937 rng(5);
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    auto file = good;
    std::size_t first = file.size();
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < flips; ++k) {
      const std::size_t at = kFrame0 + rng() % (file.size() - kFrame0);
      const auto value = static_cast<std::uint8_t>(rng());
      if (file[at] != value) first = std::min(first, at);
      file[at] = value;
    }
    if (rng() % 4 == 0) {
      const std::size_t cut = kFrame0 + rng() % (file.size() - kFrame0);
      file.resize(cut);
      first = std::min(first, cut);
    }
    const Decoded d = read_flic(file);
    if (d.failure) {
      EXPECT_EQ(d.failure.code, kErrRead);
      EXPECT_TRUE(d.failure.place == 102 || d.failure.place == 201 || d.failure.place == 202 || d.failure.place == 302)
          << d.failure.place;
    }
    // An index that failed gives no frames at all; otherwise the frames before the damage are intact.
    if (d.frames.empty()) continue;
    for (std::size_t i = 0; i < undamaged.frames.size() && frame_ends[i] <= first; ++i) {
      ASSERT_LT(i, d.frames.size());
      EXPECT_EQ(d.frames[i], undamaged.frames[i]) << "frame " << i;
      EXPECT_EQ(d.tables[i], undamaged.tables[i]) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace flic::testing
