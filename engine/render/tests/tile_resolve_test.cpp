/*
 * Feeds pseudo-random colour entries and channel sums to the averaging, summing and box-filter
 * functions and compares each output byte with a plain sum and division. One generator with a
 * fixed seed runs through both parts, so a failure comes back with the same data. The output
 * buffers are prefilled and longer than needed, so that a write past the end shows.
 */
#include "engine/render/tile_resolve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The kernels of a tile's last pass against integer division byte by byte, at every length around the
// widths done a vector at a time and at the pass counts the jitter sets have.
TEST(TileResolve, KernelsMatchIntegerArithmetic) {
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int passes : {1, 2, 3, 4, 8, 15, 24, 66}) {
    const engine::ExactDivider by{std::uint32_t(passes)};
    // 37 entries make four steps of eight with five left for the scalar loop; below eight the
    // scalar loop does them all.
    for (int n = 0; n <= 37; ++n) {
      std::vector<std::uint32_t> colour(std::size_t(n) + 1);
      std::vector<std::uint16_t> before(4 * std::size_t(n) + 4);
      for (auto& c : colour) c = next();
      // A sum holds at most 255 for each earlier pass. With 3 passes that is 510; a last byte of
      // 255 makes 765, and 765 / 3 = 255 still fits a byte.
      for (auto& b : before) b = std::uint16_t(next() % (255 * (passes - 1) + 1));
      const std::uint16_t* sums = passes > 1 ? before.data() : nullptr;
      std::vector<std::uint32_t> avg(std::size_t(n) + 1, 0xDEADBEEFu);
      std::vector<std::uint16_t> kept(4 * std::size_t(n) + 4, 0xBEEF);
      engine::AverageEntries(colour.data(), sums, n, by, avg.data());
      engine::SumEntries(colour.data(), sums, n, kept.data());
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
          const unsigned sum = ((colour[i] >> (8 * k)) & 0xFF) + (sums ? sums[4 * i + k] : 0);
          ASSERT_EQ(kept[4 * i + k], sum) << passes << " " << n << " " << i;
          ASSERT_EQ((avg[i] >> (8 * k)) & 0xFF, sum / unsigned(passes)) << passes << " " << n << " " << i;
        }
      EXPECT_EQ(avg[n], 0xDEADBEEFu);
      EXPECT_EQ(kept[4 * n], 0xBEEF);
    }
  }
  // The box filters of scale 2 and 3.
  for (int scale : {2, 3})
    for (int n = 0; n <= 19; ++n) {
      std::vector<std::uint32_t> rows[3];
      const std::uint32_t* at_rows[3];
      for (int j = 0; j < 3; ++j) {
        // The spare entry keeps the row non-empty when n is 0.
        rows[j].resize(std::size_t(scale) * n + 1);
        for (auto& c : rows[j]) c = next();
        at_rows[j] = rows[j].data();
      }
      std::vector<std::uint32_t> out(std::size_t(n) + 1, 0xDEADBEEFu);
      if (scale == 2) engine::BoxEntries2(at_rows[0], at_rows[1], n, out.data());
      else engine::BoxEntries3(at_rows, n, out.data());
      for (int x = 0; x < n; ++x)
        for (int k = 0; k < 4; ++k) {
          unsigned sum = 0;
          for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i) sum += (rows[j][std::size_t(scale) * x + i] >> (8 * k)) & 0xFF;
          ASSERT_EQ((out[x] >> (8 * k)) & 0xFF, sum / unsigned(scale * scale)) << scale << " " << n << " " << x;
        }
      EXPECT_EQ(out[n], 0xDEADBEEFu);
    }
}
