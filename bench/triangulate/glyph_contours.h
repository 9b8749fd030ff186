// Inputs of the triangulation benchmarks: the flattened contour groups of every glyph of a face, and
// seeded random polygons with holes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/glyph/triangulator.h"

namespace bench {

struct PolygonInput {
  std::vector<int> counts;                      // outer contour first, then holes
  std::vector<engine::glyph::TriPoint> points;  // numbered from 1
};

// Each outer contour with its holes, as the faces of the glyph stages get them (edge style none).
std::vector<PolygonInput> face_groups(const std::string& face);
// Star-shaped outer contour of n - 4h points with h square holes of 4 points, seeded.
PolygonInput random_polygon(int n, int holes, std::uint32_t seed);

}  // namespace bench
