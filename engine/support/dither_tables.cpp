/*
 * Builds ordered-dither matrices by recursion and reduces them to the thresholds and ramp that
 * DitherLevel() reads. BuildDitherTables() runs the order-2 matrix through ScaleOrderedMatrix(),
 * then fills the ramp independently.
 */
#include "engine/support/dither_tables.h"

namespace engine {
namespace {

struct Cell {
  int x;
  int y;
};

// The base pattern of the recursive ordered matrix, in visiting order.
constexpr Cell kBase[4] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};

}  // namespace

void BuildOrderedMatrix(int order, std::span<std::uint8_t> out) {
  if (order == 2) {
    if (out.size() < 16) return;
    // The outer cell picks the place inside a 2 by 2 block and the inner one picks the block, so
    // consecutive values land far apart. Row 0 becomes 0, 12, 3, 15.
    int k = 0;
    for (const Cell& p : kBase)
      for (const Cell& q : kBase)
        out[static_cast<std::size_t>((p.y + 2 * q.y) * 4 + p.x + 2 * q.x)] = static_cast<std::uint8_t>(k++);
  } else if (order == 3) {
    if (out.size() < 64) return;
    std::uint8_t order2[16];
    BuildOrderedMatrix(2, order2);
    // Inverts the order-2 matrix, giving the cell of each value, so that the 8 by 8 matrix can be
    // filled in rising order.
    Cell byValue[16];
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) byValue[order2[y * 4 + x]] = {x, y};
    int k = 0;
    for (const Cell& b : kBase)
      for (const Cell& r : byValue)
        out[static_cast<std::size_t>((b.y + 2 * r.y) * 8 + b.x + 2 * r.x)] = static_cast<std::uint8_t>(k++);
  }
}

void ScaleOrderedMatrix(int levels, int count, std::span<const std::uint8_t> values,
                        std::span<std::uint8_t> thresholds) {
  if (count <= 0) return;
  const std::size_t n = static_cast<std::size_t>(count);
  if (values.size() < n || thresholds.size() < n) return;
  for (std::size_t i = 0; i < n; ++i) {
    const long v = values[i];
    // With 8 levels and 16 values, 0 gives 1 and 15 gives 120 / 16 + 1 = 8, each threshold
    // occurring twice.
    long t = levels < count ? levels * v / count + 1 : (count / 2 + long{levels} * (v + 1)) / count;
    if (t > 255) t = 255;
    thresholds[i] = static_cast<std::uint8_t>(t);
  }
}

void BuildDitherTables(DitherTables& tables) {
  std::uint8_t order[16];
  BuildOrderedMatrix(2, order);
  std::uint8_t scaled[16];
  ScaleOrderedMatrix(8, 16, order, scaled);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tables.threshold[y][x] = scaled[y * 4 + x];
  // The ramp stops at 248 so that 255 gives level 31 with remainder 0, which no threshold of 1 or
  // more can raise to 32.
  for (int i = 0; i < 256; ++i) tables.ramp[i] = static_cast<std::uint8_t>((248 * i + 127) / 255);
}

}  // namespace engine
