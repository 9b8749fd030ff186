// The image object for the sibling editor: its tiled plane order, its size, the header fields read back by
// an independent reader, and the refusal of pictures whose block would not fit its 32-bit fields.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/app/clipboard/tessaro_object.h"

namespace editor {
namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

float f32(const std::vector<std::uint8_t>& b, std::size_t at) {
  const std::uint32_t v = u32(b, at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

title::ImageBuffer gradient32(int w, int h) {
  title::ImageBuffer img;
  img.allocate(32, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.mutable_row(y) + x * 4;
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = std::uint8_t(x ^ y), p[3] = std::uint8_t(x + 2 * y);
    }
  return img;
}

TEST(TessaroObject, TilesAndSizes) {
  EXPECT_EQ(TessaroPixelIndex(130, 0, 200, 150), 16386u);
  EXPECT_EQ(TessaroPixelIndex(0, 128, 200, 150), 128u * 200);
  EXPECT_EQ(TessaroPixelIndex(199, 149, 200, 150), 200u * 150 - 1);
  // The last tile of the first tile row is 72 wide; the bottom row of tiles 22 high.
  EXPECT_EQ(TessaroPixelIndex(128, 1, 200, 150), 128u * 128 + 72);
  EXPECT_EQ(TessaroPixelIndex(129, 129, 200, 150), 128u * 200 + 128 * 22 + 72 + 1);
  for (std::uint32_t y : {0u, 5u, 127u})
    for (std::uint32_t x : {0u, 64u, 127u}) EXPECT_EQ(TessaroPixelIndex(x, y, 128, 128), y * 128 + x);
  EXPECT_EQ(TessaroBlockSize(100, 50), 308u + 15000 + 5000 + 6);
  EXPECT_EQ(TessaroBlockSize(70000, 70000), 308u + 4ull * 70000 * 70000 + 6);  // no 32-bit wrap
}

// Read back field by field, independently of the writer: the header, every colour and the alpha plane.
TEST(TessaroObject, BlockReadBackHasHeaderAndCoverageAlpha) {
  const int w = 200, h = 150;
  const title::ImageBuffer img = gradient32(w, h);
  std::vector<std::uint8_t> b;
  ASSERT_TRUE(BuildTessaroBlock(img, b));
  ASSERT_EQ(b.size(), 308u + 4 * w * h + 6);
  const struct {
    std::size_t at;
    std::uint32_t value;
  } fields[] = {{8, 24},      {12, 3},    {16, 200},  {20, 150},  {104, 2},   {116, 200},   {120, 150},
                {128, 90000}, {140, 200}, {144, 150}, {152, 5},   {160, 0},   {164, 0},     {168, 200},
                {172, 150},   {176, 0},   {180, 0},   {184, 200}, {188, 150}, {192, 30000}, {216, 1}};
  for (const auto& f : fields) EXPECT_EQ(u32(b, f.at), f.value) << "offset " << f.at;
  EXPECT_EQ(f32(b, 96), 96.0f);
  EXPECT_EQ(f32(b, 100), 96.0f);
  for (std::size_t at = 0; at < 308; at += 4) {
    bool listed = at == 96 || at == 100;
    for (const auto& f : fields) listed |= f.at == at;
    if (!listed) {
      EXPECT_EQ(u32(b, at), 0u) << "offset " << at;
    }
  }
  // Walk the tiles in storage order, as the sibling editor reads them.
  std::size_t i = 0;
  for (int ty = 0; ty < h; ty += 128)
    for (int tx = 0; tx < w; tx += 128)
      for (int y = ty; y < std::min(ty + 128, h); ++y)
        for (int x = tx; x < std::min(tx + 128, w); ++x, ++i) {
          const std::uint8_t* src = img.row(y) + x * 4;
          ASSERT_EQ(b[308 + 3 * i], src[2]);
          ASSERT_EQ(b[308 + 3 * i + 1], src[1]);
          ASSERT_EQ(b[308 + 3 * i + 2], src[0]);
          ASSERT_EQ(b[308 + 3 * std::size_t(w) * h + i], src[3]);
        }
  EXPECT_EQ(i, std::size_t(w) * h);
  for (std::size_t k = b.size() - 6; k < b.size(); ++k) EXPECT_EQ(b[k], 0);
}

TEST(TessaroObject, PlaceholderAndRefusals) {
  std::vector<std::uint8_t> p;
  ASSERT_TRUE(BuildTessaroPlaceholder(p));
  ASSERT_EQ(p.size(), 808u);
  EXPECT_EQ(u32(p, 0), 40u);
  EXPECT_EQ(u32(p, 4), 16u);
  EXPECT_EQ(u32(p, 8), 16u);
  EXPECT_EQ(p[12] | p[13] << 8, 1);
  EXPECT_EQ(p[14] | p[15] << 8, 24);
  for (std::size_t k = 16; k < p.size(); ++k) ASSERT_EQ(p[k], 0) << k;

  std::vector<std::uint8_t> b{1, 2, 3};
  title::ImageBuffer rgb;
  rgb.allocate(24, 4, 4);
  EXPECT_FALSE(BuildTessaroBlock(rgb, b));
  EXPECT_TRUE(b.empty());
  // A header whose block would pass 2^31 bytes is refused before anything is allocated or read.
  title::ImageBuffer big = gradient32(1, 1);
  big.width = 30000;
  big.height = 20000;
  EXPECT_FALSE(BuildTessaroBlock(big, b));
  EXPECT_FALSE(BuildTessaroBlock(title::ImageBuffer{}, b));
}

}  // namespace
}  // namespace editor
