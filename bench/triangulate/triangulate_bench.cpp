// The face triangulator against the GLU tessellator, per size class: every flattened glyph contour group of
// Liberation Sans (what title builds triangulate), and seeded random polygons with holes of 10 to 10,000
// points. Both sides' triangles are checked: our count is n + 2h - 2 for n points and h holes, and both
// sides' triangle areas add up to the polygon's area. Each class is timed in interleaved rounds; a class's
// ratio is the median GLU time over our median time. The last line, "ratio: X", is the glyph-contour class,
// the one users meet.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/common/interleaved.h"
#include "engine/glyph/crt_random.h"
#include "glu_peer.h"
#include "glyph_contours.h"

using namespace bench;

namespace {

using engine::glyph::TriPoint;

double polygon_area(const PolygonInput& in) {
  double area = 0;
  std::size_t first = 1;
  for (int n : in.counts) {
    for (int i = 0; i < n; ++i) {
      const TriPoint& a = in.points[first + std::size_t(i)];
      const TriPoint& b = in.points[first + std::size_t((i + 1) % n)];
      area += a[0] * b[1] - b[0] * a[1];
    }
    first += std::size_t(n);
  }
  return area / 2;  // holes run clockwise and subtract themselves
}

double triangle_area(const PolygonInput& in, int a, int b, int c) {
  const TriPoint &p = in.points[std::size_t(a)], &q = in.points[std::size_t(b)], &r = in.points[std::size_t(c)];
  return ((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1])) / 2;
}

// Polygons whose contours cross or touch (a face has a few) have no single right answer: GLU makes points
// where edges cross there. They are counted apart and left out of the checks.
bool simple(const PolygonInput& in, GluTessellator& tess) {
  std::vector<int> idx;
  tess.triangulate(in.counts, in.points, &idx);
  for (int i : idx)
    if (i < 0) return false;
  return true;
}

struct Check {
  long triangles = 0;
  long wrong_counts = 0;  // polygons whose triangle count is not n + 2h - 2
  long wrong_areas = 0;   // polygons whose triangles do not add up to their area
  long crossing = 0;      // polygons left out of the checks
};

bool area_matches(double want, double got) { return std::fabs(want - got) <= 1e-6 * std::max(1.0, std::fabs(want)); }

Check check_ours(const std::vector<PolygonInput>& set) {
  Check c;
  std::vector<engine::glyph::Triangle> out;
  GluTessellator tess;
  for (const auto& in : set) {
    if (!simple(in, tess)) continue;
    const int n = int(in.points.size()) - 1, h = int(in.counts.size()) - 1;
    const int room = n + 2 * h + 2;
    out.resize(std::size_t(room));
    const int got = engine::glyph::triangulate_contours(int(in.counts.size()), in.counts.data(), in.points.data(), room,
                                                        out.data());
    c.triangles += got;
    if (got != n + 2 * h - 2) ++c.wrong_counts;
    double sum = 0;
    for (int t = 0; t < got; ++t)
      sum += triangle_area(in, out[std::size_t(t)][0], out[std::size_t(t)][1], out[std::size_t(t)][2]);
    if (!area_matches(polygon_area(in), sum)) ++c.wrong_areas;
  }
  engine::glyph::free_triangulator();
  return c;
}

Check check_glu(const std::vector<PolygonInput>& set) {
  Check c;
  GluTessellator tess;
  std::vector<int> idx;
  for (const auto& in : set) {
    c.triangles += tess.triangulate(in.counts, in.points, &idx);
    double sum = 0;
    bool crossing = false;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      if (idx[t] < 0 || idx[t + 1] < 0 || idx[t + 2] < 0) crossing = true;
      else sum += std::fabs(triangle_area(in, idx[t], idx[t + 1], idx[t + 2]));
    }
    if (crossing) ++c.crossing;
    else if (!area_matches(std::fabs(polygon_area(in)), sum)) ++c.wrong_areas;
  }
  return c;
}

struct Row {
  double ours_ms, glu_ms;
};

Row measure(const char* name, const std::vector<PolygonInput>& set, int rounds) {
  const Check co = check_ours(set), cg = check_glu(set);
  std::vector<engine::glyph::Triangle> out;
  GluTessellator tess;
  Interleaved t(2);
  t.run(
      rounds,
      [&] {
        for (const auto& in : set) {
          const int room = int(in.points.size()) - 1 + 2 * int(in.counts.size()) + 2;
          if (out.size() < std::size_t(room)) out.resize(std::size_t(room));
          engine::glyph::triangulate_contours(int(in.counts.size()), in.counts.data(), in.points.data(), room,
                                              out.data());
        }
        engine::glyph::free_triangulator();
      },
      [&] {
        for (const auto& in : set) tess.triangulate(in.counts, in.points);
      });
  const Row r{t.median(0), t.median(1)};
  std::printf("%-24s %8zu %8ld %11.3f %11.3f %9ld %9ld %6ld/%-6ld %6ld %7.2f\n", name, set.size(), cg.crossing,
              r.ours_ms, r.glu_ms, co.triangles, cg.triangles, co.wrong_counts, co.wrong_areas, cg.wrong_areas,
              r.glu_ms / r.ours_ms);
  if (co.wrong_counts || co.wrong_areas) {
    std::fprintf(stderr, "%s: our triangles are wrong\n", name);
    std::exit(1);
  }
  return r;
}

}  // namespace

int main() {
  engine::glyph::crt_pin_seed(1);
  std::printf("triangulator vs GLU: median of interleaved rounds per size class; ratio = GLU ms / ours ms\n");
  std::printf("%-24s %8s %8s %11s %11s %9s %9s %13s %6s %7s\n", "class", "polygons", "crossing", "ours ms", "GLU ms",
              "ours tri", "GLU tri", "bad cnt/area", "GLU bad", "ratio");
  const Row glyphs = measure("glyph contours", face_groups("Liberation Sans"), 31);
  for (int n : {10, 100, 1000, 10000}) {
    std::vector<PolygonInput> set;
    const int count = std::max(1, 20000 / n);
    for (int i = 0; i < count; ++i)
      set.push_back(random_polygon(n, n >= 100 ? n / 50 : 1, 1000u + static_cast<unsigned>(i)));
    char name[64];
    std::snprintf(name, sizeof name, "random, %d points", n);
    measure(name, set, n >= 10000 ? 5 : 15);
  }
  std::printf("ratio: %.2f\n", glyphs.glu_ms / glyphs.ours_ms);
  return 0;
}
