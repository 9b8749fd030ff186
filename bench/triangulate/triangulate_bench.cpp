// The face triangulator against the GLU tessellator: every flattened glyph contour group of Liberation Sans,
// and seeded random polygons with holes of 10 to 10,000 points. Last line: ratio (GLU time / ours).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/glyph/crt_random.h"
#include "glu_peer.h"
#include "glyph_contours.h"

using namespace bench;
using Clock = std::chrono::steady_clock;

namespace {

double ours(const std::vector<PolygonInput>& inputs, long& triangles) {
  std::vector<engine::glyph::Triangle> out;
  triangles = 0;
  const auto t0 = Clock::now();
  for (const auto& in : inputs) {
    const int n = static_cast<int>(in.points.size()) - 1;
    const int room = n + 2 * static_cast<int>(in.counts.size()) - 4;
    if (room <= 0) continue;
    if (out.size() < static_cast<std::size_t>(room)) out.resize(static_cast<std::size_t>(room));
    triangles += engine::glyph::triangulate_contours(static_cast<int>(in.counts.size()), in.counts.data(),
                                                     in.points.data(), room, out.data());
  }
  const auto t1 = Clock::now();
  engine::glyph::free_triangulator();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double glu(const std::vector<PolygonInput>& inputs, long& triangles) {
  GluTessellator tess;
  triangles = 0;
  const auto t0 = Clock::now();
  for (const auto& in : inputs) triangles += tess.triangulate(in.counts, in.points);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Best of several runs of each.
void measure(const char* name, const std::vector<PolygonInput>& inputs, double& total_ours, double& total_glu) {
  double best_ours = 1e300, best_glu = 1e300;
  long tri_ours = 0, tri_glu = 0;
  for (int r = 0; r < 5; ++r) {
    best_ours = std::min(best_ours, ours(inputs, tri_ours));
    best_glu = std::min(best_glu, glu(inputs, tri_glu));
  }
  std::printf("%-28s %8zu %12.3f %12.3f %9ld %9ld %7.2f\n", name, inputs.size(), best_ours, best_glu, tri_ours,
              tri_glu, best_glu / best_ours);
  total_ours += best_ours;
  total_glu += best_glu;
}

}  // namespace

int main() {
  engine::glyph::crt_pin_seed(1);
  std::printf("%-28s %8s %12s %12s %9s %9s %7s\n", "input", "polygons", "ours ms", "GLU ms", "ours tri", "GLU tri", "ratio");
  double total_ours = 0, total_glu = 0;
  const auto glyphs = face_groups("Liberation Sans");
  measure("Liberation Sans glyphs", glyphs, total_ours, total_glu);
  for (int n : {10, 100, 1000, 10000}) {
    std::vector<PolygonInput> set;
    const int count = std::max(1, 20000 / n);
    for (int i = 0; i < count; ++i) set.push_back(random_polygon(n, n >= 100 ? n / 50 : 1, 1000u + static_cast<unsigned>(i)));
    char name[64];
    std::snprintf(name, sizeof name, "random, %d points", n);
    measure(name, set, total_ours, total_glu);
  }
  std::printf("ratio: %.2f\n", total_glu / total_ours);
  return 0;
}
