// The GLU tessellator as the peer of the face triangulator: contours in, triangles (as point indices) out.
#pragma once

#include <vector>

#include "engine/glyph/triangulator.h"

namespace bench {

class GluTessellator {
 public:
  GluTessellator();
  ~GluTessellator();
  // Same input as triangulate_contours (points numbered from 1); gives the number of triangles. With
  // `triangles`, also their point numbers (negative for points GLU made where edges cross).
  int triangulate(const std::vector<int>& counts, const std::vector<engine::glyph::TriPoint>& points,
                  std::vector<int>* triangles = nullptr);

 private:
  void* tess_;
  // Kept across calls, as the triangulator keeps its tables: neither side allocates its buffers per polygon.
  std::vector<double> coords_;
  std::vector<int> indices_;
};

}  // namespace bench
