// Encodes TrueType contours (on- and off-curve points) as the platform's native outline buffer
// (gdi_types.h). Used by GetGlyphOutlineA; kept apart so tests can feed it hand-made contours.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gdi {

struct ContourPoint {
  double x = 0;  // logical units, y upward
  double y = 0;
  bool on_curve = true;
};

// One polygon per contour of at least one point. Lines become line records, runs of off-curve points
// quadratic splines; the closing line back to the start is implied, a closing curve ends on the start point.
std::vector<std::uint8_t> encode_native_outline(const std::vector<std::vector<ContourPoint>>& contours);

// 16.16 fixed point, rounded to nearest and saturated to the 32-bit range.
std::int32_t to_fixed_16_16(double v);

}  // namespace platform::gdi
