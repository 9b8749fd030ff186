/*
 * Finds a closed polygon's winding from the sign of its summed turns, one pair of neighbouring
 * edges at a time, and tests a point by counting edge crossings.
 */
#include "engine/glyph/outline_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::glyph {

double turning_angle(double ax, double ay, double bx, double by) {
  const double c = ax * by - ay * bx;
  // An exact reversal has a zero cross product too, so a spike folded back by 180 degrees adds
  // nothing to the sum.
  if (c == 0) return 0;
  // A rounded dot product of unit vectors can leave [-1, 1]; acos would give NaN.
  const double a = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0));
  return c < 0 ? -a : a;
}

double turning_sum(std::span<const XY> poly) {
  const std::size_t n = poly.size();
  if (n < 2) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const XY& p0 = poly[(i + n - 1) % n];
    const XY& p1 = poly[i];
    const XY& p2 = poly[(i + 1) % n];
    double ax = p1.x - p0.x, ay = p1.y - p0.y, bx = p2.x - p1.x, by = p2.y - p1.y;
    normalize2(ax, ay);
    normalize2(bx, by);
    sum += turning_angle(ax, ay, bx, by);
  }
  return sum;
}

int polygon_orientation(std::span<const XY> poly) { return turning_sum(poly) > 0 ? 1 : -1; }

bool point_in_polygon(std::span<const XY> poly, XY p) {
  bool inside = false;
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const XY& a = poly[j];
    const XY& b = poly[i];
    const bool a_below = a.y <= p.y, b_below = b.y <= p.y;
    // Horizontal edges are dropped here as well, so the division below has a nonzero b.y - a.y.
    if (a_below == b_below) continue;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > p.x) inside = !inside;
  }
  return inside;
}

}  // namespace engine::glyph
