// Frames wider than 16-bit row arithmetic allows: every path keeps to its rows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "palette/pal_api.h"
#include "palette_fixture.h"

namespace {

LONG one_frame(std::intptr_t user, LONG, const BYTE** dib) {
  *dib = reinterpret_cast<const std::vector<std::uint8_t>*>(user)->data();
  return 1;
}

TEST(WideFrames, EveryPathWritesOnlyItsRows) {
  paltest::Frame f = paltest::generated(2, 22000, 3, 0);
  std::size_t dest = paltest::dest_bytes(f);
  std::vector<std::uint8_t> out(dest + 16, 0xEE);  // a guard band after the last row

  ASSERT_EQ(pal_GetDiffusionData(f.bits.data(), &f.header, out.data(), 1), 1);
  for (std::size_t i = dest; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);

  BITMAPINFO pal{};
  pal_GetCommPal(&pal, 1);
  pal.bmiHeader.biClrUsed = 216;
  ASSERT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), &pal), 1);
  for (std::size_t i = dest; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
  // Nearest colour on a fixed palette: each pixel's entry is at least as near as the level-rounded one.
  for (int x = 0; x < 22000; x += 997) {
    const std::uint8_t* p = f.pixel(x, 1);
    const RGBQUAD& q = pal.bmiColors[out[22000 + static_cast<std::size_t>(x)]];  // row 1
    int d = std::abs(p[0] - q.rgbBlue) + std::abs(p[1] - q.rgbGreen) + std::abs(p[2] - q.rgbRed);
    EXPECT_LE(d, 3 * 26) << x;
  }

  ASSERT_EQ(pal_CreateNodeHeap(), 1);
  auto dib = paltest::packed(f);
  BITMAPINFO common{};
  ASSERT_EQ(pal_GetOTCommPal(&common, 0, 0, -1, reinterpret_cast<std::intptr_t>(&dib), &one_frame), 235);
  ASSERT_EQ(pal_GetOTDiffusionData(f.bits.data(), &f.header, out.data()), 1);
  for (std::size_t i = dest; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
  EXPECT_EQ(pal_FreeNodeHeap(), 0);
}

TEST(WideFrames, NearestColourGolden) {
  BITMAPINFO pal{};
  pal_GetCommPal(&pal, 2);
  pal.bmiHeader.biClrUsed = 252;
  paltest::Frame f = paltest::generated(1, 61, 47, 3);
  std::vector<std::uint8_t> out(paltest::dest_bytes(f));
  ASSERT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), &pal), 1);
  EXPECT_EQ(paltest::fnv1a(out), 8467173492972136776ull);
}

}  // namespace
