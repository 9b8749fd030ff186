/*
 * Pins the 4x4 threshold matrix and the ramp to literal values, then checks how a pixel's level is
 * made from the two. The ordered matrices are tested apart from those tables: orders 2 and 3 as
 * permutations, refused calls by an untouched output, and last the scaling of matrix values into
 * another range.
 */
#include "engine/support/dither_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

engine::DitherTables Built() {
  engine::DitherTables t;
  engine::BuildDitherTables(t);
  return t;
}

TEST(DitherTables, ThresholdMatrix) {
  const std::array<std::array<std::uint8_t, 4>, 4> expected = {{
      {1, 7, 2, 8},
      {5, 3, 6, 4},
      {2, 8, 1, 7},
      {6, 4, 5, 3},
  }};
  EXPECT_EQ(Built().threshold, expected);
}

TEST(DitherTables, Ramp) {
  const auto t = Built();
  EXPECT_EQ(t.ramp[0], 0);
  EXPECT_EQ(t.ramp[1], 1);
  EXPECT_EQ(t.ramp[128], 124);
  EXPECT_EQ(t.ramp[255], 248);
  EXPECT_TRUE(std::is_sorted(t.ramp.begin(), t.ramp.end()));
}

TEST(DitherTables, FlatValuesDither) {
  const auto t = Built();
  // 132: ramp 128, remainder 0, so level 16 everywhere.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(engine::DitherLevel(t, 132, x, y), 16);
  // A remainder of 4 raises exactly the cells whose threshold is 4 or less: half of them.
  int value = 0;
  while ((t.ramp[value] & 7) != 4) ++value;
  // The search ends at 128 at the latest, since ramp[128] is 124 and 124 & 7 is 4.
  int raised = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int level = engine::DitherLevel(t, static_cast<std::uint8_t>(value), x, y);
      // The ramp value splits into a base level (upper five bits) and a remainder (lower three)
      // held against the cell's threshold. Ramp 124 gives 15 and 4, so cells with thresholds 1 to
      // 4 get 16 and the others 15.
      EXPECT_EQ(level, (t.ramp[value] >> 3) + (t.threshold[y][x] <= 4 ? 1 : 0));
      raised += level > (t.ramp[value] >> 3);
    }
  EXPECT_EQ(raised, 8);
  // The level never passes 31 and the table repeats every four pixels.
  for (int v = 0; v < 256; ++v)
    for (int i = 0; i < 8; ++i) {
      // The top ramp value 248 is 31 * 8 with remainder 0, and the smallest threshold is 1, so
      // nothing lifts it to 32.
      EXPECT_LE(engine::DitherLevel(t, static_cast<std::uint8_t>(v), i, 7 - i), 31);
      EXPECT_EQ(engine::DitherLevel(t, static_cast<std::uint8_t>(v), i, i + 1),
                engine::DitherLevel(t, static_cast<std::uint8_t>(v), i + 4, i + 5));
    }
}

TEST(OrderedMatrix, OrdersTwoAndThreeArePermutations) {
  std::array<std::uint8_t, 16> m2{};
  engine::BuildOrderedMatrix(2, m2);
  std::array<std::uint8_t, 64> m3{};
  engine::BuildOrderedMatrix(3, m3);
  auto sorted2 = m2;
  std::sort(sorted2.begin(), sorted2.end());
  auto sorted3 = m3;
  std::sort(sorted3.begin(), sorted3.end());
  std::array<std::uint8_t, 16> iota2{};
  std::iota(iota2.begin(), iota2.end(), 0);
  std::array<std::uint8_t, 64> iota3{};
  std::iota(iota3.begin(), iota3.end(), 0);
  EXPECT_EQ(sorted2, iota2);
  EXPECT_EQ(sorted3, iota3);
  // Order 3 visits the base cells in base order: (0,0) takes 0..15, (1,1) 16..31, (1,0) last 48..63.
  EXPECT_EQ(m3[0], 0);
  EXPECT_EQ(m3[0 * 8 + 1], 48);  // base (1,0) is visited last
  EXPECT_EQ(m3[1 * 8 + 1], 16);  // base (1,1) second
  // Each 2x2 block of order 3 holds one value of every quarter 0..15, 16..31, 32..47, 48..63.
  for (int by = 0; by < 8; by += 2)
    for (int bx = 0; bx < 8; bx += 2) {
      int quarters = 0;
      for (int y = by; y < by + 2; ++y)
        for (int x = bx; x < bx + 2; ++x) quarters |= 1 << (m3[y * 8 + x] / 16);
      // Four cells can set all four bits only if their quarters differ.
      EXPECT_EQ(quarters, 0xF);
    }
}

TEST(OrderedMatrix, OtherOrdersAndShortOutputsLeaveOutputUntouched) {
  std::array<std::uint8_t, 64> out;
  // 0xAB is 171, above order 3's largest value 63, so any written cell would show.
  out.fill(0xAB);
  engine::BuildOrderedMatrix(1, out);
  engine::BuildOrderedMatrix(4, out);
  engine::BuildOrderedMatrix(3, std::span(out).first(63));
  for (auto v : out) EXPECT_EQ(v, 0xAB);
}

TEST(OrderedMatrix, ScalingForms) {
  std::array<std::uint8_t, 256> values{};
  std::iota(values.begin(), values.end(), 0);
  std::array<std::uint8_t, 256> out{};
  engine::ScaleOrderedMatrix(256, 256, values, out);
  for (int v = 0; v < 255; ++v) EXPECT_EQ(out[v], v + 1);
  // 255 + 1 would wrap to 0 in a byte, so the last value is held at 255.
  EXPECT_EQ(out[255], 255);
  engine::ScaleOrderedMatrix(8, 16, std::span(values).first(16), std::span(out).first(16));
  // Sixteen values fall onto 1 to 8 in pairs: 0 and 1 give 1, 14 and 15 give 8.
  for (int v = 0; v < 16; ++v) EXPECT_EQ(out[v], v / 2 + 1);
}

}  // namespace
