// The face triangulator against the GLU tessellator, per size class: every flattened glyph contour group of
// Liberation Sans (what title builds triangulate), and seeded random polygons with holes of 10 to 10,000
// points. Both sides triangulate the same polygons from memory, and both sides' triangles are checked alike:
// their absolute areas add up to the polygon's area, and on a grid of sample points every point inside the
// polygon lies in exactly one triangle and every point outside in none (no gap, no overlap, nothing
// outside); ours are also counter-clockwise as promised, n + 2h - 2 of them for n points and h holes. Each
// class is timed in balanced interleaved runs; a class's ratio is the median GLU time over our median time.
// Our time is also split by the triangulator's stages (contours into the tables, trapezoidation, monotone
// polygons, their triangles) in a third contender that runs them one by one. The last line, "ratio: X", is
// the glyph-contour class, the one users meet.
#include <chrono>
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

bool area_matches(double want, double got) { return std::fabs(want - got) <= 1e-6 * std::max(1.0, std::fabs(want)); }

// Even-odd rule over every contour.
bool inside(const PolygonInput& in, double x, double y) {
  bool in_ = false;
  std::size_t first = 1;
  for (int n : in.counts) {
    for (int i = 0; i < n; ++i) {
      const TriPoint& a = in.points[first + std::size_t(i)];
      const TriPoint& b = in.points[first + std::size_t((i + 1) % n)];
      if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) in_ = !in_;
    }
    first += std::size_t(n);
  }
  return in_;
}

// What the triangles of one polygon do with the sample points: 0 where they cover each point inside once and
// none outside, else the number of points covered wrongly.
long wrong_coverage(const PolygonInput& in, const std::vector<std::array<int, 3>>& tris) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (std::size_t i = 1; i < in.points.size(); ++i) {
    x0 = std::min(x0, in.points[i][0]), x1 = std::max(x1, in.points[i][0]);
    y0 = std::min(y0, in.points[i][1]), y1 = std::max(y1, in.points[i][1]);
  }
  constexpr int kGrid = 24;
  const double tiny = 1e-9 * std::max({1.0, x1 - x0, y1 - y0}) * std::max({1.0, x1 - x0, y1 - y0});
  long wrong = 0;
  for (int gy = 0; gy < kGrid; ++gy)
    for (int gx = 0; gx < kGrid; ++gx) {
      // Offsets no glyph or random coordinate shares, so that no sample lies on an edge but by accident.
      const double x = x0 + (gx + 0.3819660113) / kGrid * (x1 - x0), y = y0 + (gy + 0.6180339887) / kGrid * (y1 - y0);
      int covered = 0;
      bool on_edge = false;
      for (const auto& t : tris) {
        const TriPoint &a = in.points[std::size_t(t[0])], &b = in.points[std::size_t(t[1])],
                       &c = in.points[std::size_t(t[2])];
        const double d0 = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        const double d1 = (c[0] - b[0]) * (y - b[1]) - (c[1] - b[1]) * (x - b[0]);
        const double d2 = (a[0] - c[0]) * (y - c[1]) - (a[1] - c[1]) * (x - c[0]);
        const bool neg = d0 < -tiny || d1 < -tiny || d2<-tiny, pos = d0> tiny || d1 > tiny || d2 > tiny;
        if (neg && pos) continue;  // outside this triangle
        if (std::fabs(d0) <= tiny || std::fabs(d1) <= tiny || std::fabs(d2) <= tiny) on_edge = true;
        ++covered;
      }
      if (on_edge) continue;
      if (covered != (inside(in, x, y) ? 1 : 0)) ++wrong;
    }
  return wrong;
}

struct Check {
  long triangles = 0;
  long wrong_counts = 0;    // polygons whose triangle count is not n + 2h - 2
  long inverted = 0;        // polygons with a clockwise triangle (ours promise counter-clockwise)
  long wrong_areas = 0;     // polygons whose triangles' absolute areas do not add up to their area
  long wrong_coverage = 0;  // polygons with a sample point covered other than once inside, never outside
  long crossing = 0;        // polygons left out of the checks
  long wrong() const { return wrong_counts + inverted + wrong_areas + wrong_coverage; }
};

// The checks both sides' triangles get.
void check_triangles(const PolygonInput& in, const std::vector<std::array<int, 3>>& tris, Check& c) {
  double sum = 0;
  for (const auto& t : tris) sum += std::fabs(triangle_area(in, t[0], t[1], t[2]));
  if (!area_matches(std::fabs(polygon_area(in)), sum)) ++c.wrong_areas;
  if (wrong_coverage(in, tris) != 0) ++c.wrong_coverage;
}

Check check_ours(const std::vector<PolygonInput>& set) {
  Check c;
  std::vector<engine::glyph::Triangle> out;
  GluTessellator tess;
  for (const auto& in : set) {
    if (!simple(in, tess)) {
      ++c.crossing;
      continue;
    }
    const int n = int(in.points.size()) - 1, h = int(in.counts.size()) - 1;
    const int room = n + 2 * h + 2;
    out.resize(std::size_t(room));
    const int got = engine::glyph::triangulate_contours(int(in.counts.size()), in.counts.data(), in.points.data(), room,
                                                        out.data());
    c.triangles += got;
    if (got != n + 2 * h - 2) ++c.wrong_counts;
    std::vector<std::array<int, 3>> tris;
    bool clockwise = false;
    for (int t = 0; t < got; ++t) {
      const auto& tr = out[std::size_t(t)];
      tris.push_back({tr[0], tr[1], tr[2]});
      clockwise = clockwise || triangle_area(in, tr[0], tr[1], tr[2]) <= 0;
    }
    if (clockwise) ++c.inverted;
    check_triangles(in, tris, c);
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
    std::vector<std::array<int, 3>> tris;
    bool crossing = false;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      if (idx[t] < 0 || idx[t + 1] < 0 || idx[t + 2] < 0) crossing = true;
      else tris.push_back({idx[t], idx[t + 1], idx[t + 2]});
    }
    if (crossing) ++c.crossing;
    else check_triangles(in, tris, c);
  }
  return c;
}

struct Row {
  double ours_ms, glu_ms;
};

// Our triangulator's time per stage over one pass of a set (ms), summed over its polygons.
struct Stages {
  enum { kLoad, kTrapezoids, kMonotone, kTriangles, kCount };
  std::vector<double> ms[kCount];
};
constexpr const char* kStageNames[Stages::kCount] = {"contours in", "trapezoidation", "monotone polygons", "triangles"};

void ours_by_stages(const std::vector<PolygonInput>& set, std::vector<engine::glyph::Triangle>& out, Stages& st) {
  using Clock = std::chrono::steady_clock;
  double sum[Stages::kCount] = {};
  auto lap = [](Clock::time_point& t) {
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
  };
  for (const auto& in : set) {
    const int room = int(in.points.size()) - 1 + 2 * int(in.counts.size()) + 2;
    if (out.size() < std::size_t(room)) out.resize(std::size_t(room));
    auto t = Clock::now();
    const int n = engine::glyph::load_contours(int(in.counts.size()), in.counts.data(), in.points.data());
    sum[Stages::kLoad] += lap(t);
    if (n == 0 || !engine::glyph::trapezoidate_contours(n)) continue;
    sum[Stages::kTrapezoids] += lap(t);
    const int polygons = engine::glyph::split_into_monotone(n);
    sum[Stages::kMonotone] += lap(t);
    if (polygons > 0) engine::glyph::triangulate_monotone(n, polygons, room, out.data());
    sum[Stages::kTriangles] += lap(t);
  }
  engine::glyph::free_triangulator();
  for (int k = 0; k < Stages::kCount; ++k) st.ms[k].push_back(sum[k]);
}

Row measure(const char* name, const std::vector<PolygonInput>& set, int rounds) {
  const Check co = check_ours(set), cg = check_glu(set);
  std::vector<engine::glyph::Triangle> out;
  GluTessellator tess;
  Stages stages;
  Interleaved t(3);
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
      },
      [&] { ours_by_stages(set, out, stages); });
  const Row r{t.median(0), t.median(1)};
  std::printf("%-24s %8zu %8ld %11.3f %11.3f %9ld %9ld %4ld/%ld/%ld/%-4ld %4ld/%-4ld %7.2f\n", name, set.size(),
              cg.crossing, r.ours_ms, r.glu_ms, co.triangles, cg.triangles, co.wrong_counts, co.inverted,
              co.wrong_areas, co.wrong_coverage, cg.wrong_areas, cg.wrong_coverage, r.glu_ms / r.ours_ms);
  double total = 0;
  for (const auto& v : stages.ms) total += median_of(v);
  std::printf("%-24s   our stages:", "");
  for (int k = 0; k < Stages::kCount; ++k)
    std::printf(" %s %.3f ms (%.0f%%)%s", kStageNames[k], median_of(stages.ms[k]),
                total > 0 ? 100 * median_of(stages.ms[k]) / total : 0.0, k + 1 < Stages::kCount ? "," : "\n");
  if (co.wrong() || cg.wrong_areas || cg.wrong_coverage) {
    std::fprintf(stderr, "%s: %s triangles are wrong\n", name, co.wrong() ? "our" : "GLU's");
    std::exit(1);
  }
  return r;
}

}  // namespace

int main() {
  engine::glyph::crt_pin_seed(1);
  std::printf("triangulator vs GLU: median of interleaved runs per size class; ratio = GLU ms / ours ms\n");
  std::printf("both sides triangulate the same polygons; both are checked by absolute areas and sampled coverage\n");
  std::printf("%-24s %8s %8s %11s %11s %9s %9s %14s %9s %7s\n", "class", "polygons", "crossing", "ours ms", "GLU ms",
              "ours tri", "GLU tri", "bad n/cw/a/cov", "GLU a/cov", "ratio");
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
