// Small plane geometry shared by the glyph stages: normalising, turning-angle orientation of a closed
// polygon and the crossing-number point-in-polygon test.
#pragma once

#include <cmath>
#include <span>

#include "engine/glyph/glyph_types.h"

namespace engine::glyph {

// Scales (x, y) to unit length; the zero vector stays. Inline: the flattening calls it twice per vertex.
inline void normalize2(double& x, double& y) {
  const double len = std::sqrt(x * x + y * y);
  if (len > 0) {
    x /= len;
    y /= len;
  }
}
// Signed angle from edge direction a to edge direction b (both unit or zero); 0 when the cross product is 0.
double turning_angle(double ax, double ay, double bx, double by);
// Sum of the signed turning angles around the closed polygon.
double turning_sum(std::span<const XY> poly);
// +1 counter-clockwise (sum above 0), else -1.
int polygon_orientation(std::span<const XY> poly);
// Horizontal ray toward +x: an edge counts when one end is at or below p.y and the other strictly above,
// and the crossing lies strictly to the right of p.
bool point_in_polygon(std::span<const XY> poly, XY p);

}  // namespace engine::glyph
