// The 4 by 4 ordered-dither tables that spread the rounding error of 8-bit channels over the 5-bit channels
// of a 16-bit picture. The application builds them once at start-up (BuildDitherTables) and the renderer's
// 16-bit conversion reads them:
//   engine::DitherTables t; engine::BuildDitherTables(t);
//   int level5 = engine::DitherLevel(t, value8, x, y);   // 0..31
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace engine {

struct DitherTables {
  std::array<std::array<std::uint8_t, 4>, 4> threshold{};  // [y & 3][x & 3], thresholds 1..8
  std::array<std::uint8_t, 256> ramp{};                    // 8-bit value scaled to 0..248
};

// Fills both tables: the order-2 matrix scaled to 8 levels, and the ramp (248 x i + 127) / 255.
void BuildDitherTables(DitherTables& tables);

// Order 2: a 4 by 4 matrix of the order values 0..15; order 3: an 8 by 8 matrix of 0..63; stored row by row
// ([y * side + x]). Other orders, or an output too small for the matrix, leave the output untouched.
void BuildOrderedMatrix(int order, std::span<std::uint8_t> out);

// Scales count order values to levels thresholds (capped at 255). The program uses levels 8, count 16.
void ScaleOrderedMatrix(int levels, int count, std::span<const std::uint8_t> values,
                        std::span<std::uint8_t> thresholds);

// The 5-bit level of an 8-bit channel value at pixel (x, y): ramp >> 3, one more where the remainder reaches
// the pixel's threshold. Never above 31.
inline int DitherLevel(const DitherTables& tables, std::uint8_t value, int x, int y) {
  const int r = tables.ramp[value];
  return (r >> 3) + ((r & 7) >= tables.threshold[y & 3][x & 3] ? 1 : 0);
}

}  // namespace engine
