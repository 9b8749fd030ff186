// The inset-limit search against the plain least limit over every edge of each vertex's group: random
// outlines (lattice points give many equal limits, repeated points zero-length edges), hand-made
// degenerate contours, and the glyphs of the default face.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "engine/glyph/inset_limits.h"
#include "engine/glyph/outline_geometry.h"
#include "engine/glyph/triangulator.h"
#include "glyph_fixture.h"

namespace engine::glyph {
namespace {

using Contour = std::vector<XY>;

// Checks the insetLimit that the search stores in each vertex against a slow reference that tries
// every edge of the vertex's group. Test shapes are groups of contours, which are turned into flat
// vertex and contour arrays with normals, run through compute_inset_limits and then compared.
// Glyphs skip the search step, because Build has already filled in their limits. The comparison is
// of bit patterns, so a difference in the last digit counts as a mismatch.
struct Outline {
  std::vector<OutlineVertex> vertices;
  std::vector<OutlineContour> contours;
};

// Contours as the flattening leaves them: the first of each group outer, the rest holes; normals as the
// flattening computes them.
Outline outline_of(const std::vector<std::vector<Contour>>& groups) {
  Outline o;
  for (const auto& group : groups)
    for (std::size_t k = 0; k < group.size(); ++k) {
      OutlineContour c;
      c.firstVertex = static_cast<int>(o.vertices.size());
      c.vertexCount = static_cast<int>(group[k].size());
      // This flag is the only mark of a group's bounds: later loops start a new group at each
      // contour that isn't a hole.
      c.hole = k > 0;
      o.contours.push_back(c);
      const int n = c.vertexCount;
      for (const XY& p : group[k]) {
        OutlineVertex v;
        v.x = p.x;
        v.y = p.y;
        o.vertices.push_back(v);
      }
      // Taken only after all points of the contour are in, since push_back may move the storage
      // and leave an earlier pointer dangling.
      OutlineVertex* v = o.vertices.data() + c.firstVertex;
      for (int i = 0; i < n; ++i) {
        // The edge direction turned right, (dy, -dx). A counter-clockwise bottom edge from (0,0)
        // to (10,0) gives (0,-10), normalized to (0,-1), which points out of the shape.
        v[i].enx = v[(i + 1) % n].y - v[i].y;
        v[i].eny = v[i].x - v[(i + 1) % n].x;
        normalize2(v[i].enx, v[i].eny);
      }
      // A second pass, because vertex 0 needs the normal of the last edge. At the corner (0,0) of
      // a counter-clockwise square the edges give (0,-1) and (-1,0), so the vertex normal is about
      // (-0.707,-0.707).
      for (int i = 0; i < n; ++i) {
        v[i].vnx = v[i].enx + v[(i + n - 1) % n].enx;
        v[i].vny = v[i].eny + v[(i + n - 1) % n].eny;
        normalize2(v[i].vnx, v[i].vny);
      }
    }
  return o;
}

// The definition: the least limit to any edge of the group but the two ending at the vertex.
std::vector<double> limits_over_every_edge(const std::vector<OutlineVertex>& vs,
                                           const std::vector<OutlineContour>& cs) {
  std::vector<double> want(vs.size(), std::numeric_limits<double>::max());
  for (std::size_t g = 0; g < cs.size();) {
    std::size_t end = g + 1;
    while (end < cs.size() && cs[end].hole) ++end;
    for (std::size_t cq = g; cq < end; ++cq)
      for (int qi = 0; qi < cs[cq].vertexCount; ++qi) {
        const int n = cs[cq].vertexCount;
        // An edge goes by the index of its start vertex, so the edge arriving at the vertex is the
        // one before it: with four vertices, vertex 0 has edges 0 and 3. Adding n keeps the index
        // from going negative.
        const int qv = cs[cq].firstVertex + qi, own = cs[cq].firstVertex + (qi + n - 1) % n;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t ce = g; ce < end; ++ce)
          for (int i = 0; i < cs[ce].vertexCount; ++i) {
            const int e = cs[ce].firstVertex + i, r = cs[ce].firstVertex + (i + 1) % cs[ce].vertexCount;
            if (e == qv || e == own) continue;
            best = std::min(best, inset_limit_to_edge(vs[static_cast<std::size_t>(qv)], vs[static_cast<std::size_t>(e)],
                                                      vs[static_cast<std::size_t>(r)]));
          }
        // Infinity means that no edge limits the vertex; it then keeps the largest double from the
        // initial fill, which is also what the search has to leave there.
        if (!std::isinf(best)) want[static_cast<std::size_t>(qv)] = best;
      }
    g = end;
  }
  return want;
}

// Bit for bit: equally near edges give one value, whichever the search meets first.
int count_mismatches(const std::vector<OutlineVertex>& vs, const std::vector<OutlineContour>& cs,
                     const std::string& what) {
  const std::vector<double> want = limits_over_every_edge(vs, cs);
  int bad = 0;
  for (std::size_t i = 0; i < vs.size(); ++i)
    if (std::bit_cast<std::uint64_t>(vs[i].insetLimit) != std::bit_cast<std::uint64_t>(want[i])) {
      // Reports only the first three mismatches of an outline but counts them all.
      if (++bad <= 3)
        ADD_FAILURE() << what << ": vertex " << i << " has " << vs[i].insetLimit << ", every edge gives " << want[i];
    }
  return bad;
}

// Takes the outline by value, so the limits are written to its own copy.
int search_mismatches(Outline o, const std::string& what) {
  compute_inset_limits(o.vertices, o.contours);
  return count_mismatches(o.vertices, o.contours, what);
}

Contour regular(int n, double cx, double cy, double r, bool clockwise) {
  Contour c;
  for (int i = 0; i < n; ++i) {
    // Clockwise runs the angles backwards from the same starting point: for n = 4 they are 2π,
    // 3π/2, π and π/2.
    const double a = 2 * M_PI * (clockwise ? n - i : i) / n;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

TEST(InsetLimitSearch, MatchesEveryEdgeOnRandomOutlines) {
  // A fixed seed makes a failing round repeatable with the same standard library; the
  // distributions may give other numbers with another.
  std::mt19937 rng(20261218);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int vertices = 0;
  for (int round = 0; round < 400; ++round) {
    const int kind = round % 4;  // 0 lattice, 1 star-shaped, 2 random walk, 3 star-shaped with random normals
    std::vector<std::vector<Contour>> groups(static_cast<std::size_t>(pick(1, 3)));
    for (auto& group : groups) {
      const int contours = pick(1, 4);
      for (int k = 0; k < contours; ++k) {
        // Starts at 1 on purpose: contours of one or two points have no other edges of their own
        // and are limited only by the rest of the group, if at all.
        const int n = pick(1, 120);
        Contour c;
        const double cx = uniform(0, 1000), cy = uniform(0, 1000), r = uniform(1, 400);
        XY walk{cx, cy};
        for (int i = 0; i < n; ++i) {
          if (kind == 0) {
            // Only 13 × 13 places for up to 120 points, so repeated points and equal distances are
            // common.
            c.push_back({static_cast<double>(pick(0, 12)), static_cast<double>(pick(0, 12))});
          } else if (kind == 2) {
            walk = {walk.x + uniform(-50, 50), walk.y + uniform(-50, 50)};
            c.push_back(walk);
          } else {
            // The jitter stays below one angular step, so the angles keep rising and the points go
            // round the centre in order.
            const double a = 2 * M_PI * (i + uniform(0, 0.9)) / n, rr = r * uniform(0.2, 1);
            c.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
          }
        }
        group.push_back(c);
      }
    }
    Outline o = outline_of(groups);
    if (kind == 3)
      for (auto& v : o.vertices) {
        const double a = uniform(0, 2 * M_PI);
        // About one vertex in ten gets a zero normal and so doesn't move at all; the others get a
        // unit normal unrelated to their edges.
        v.vnx = pick(0, 9) == 0 ? 0.0 : std::cos(a);
        v.vny = v.vnx == 0 ? 0.0 : std::sin(a);
      }
    vertices += static_cast<int>(o.vertices.size());
    EXPECT_EQ(search_mismatches(o, "round " + std::to_string(round)), 0);
  }
  // Guards against passing on hardly any input; the ranges above average about 300 vertices a
  // round.
  EXPECT_GT(vertices, 40000);
}

// Each case is a list of groups, so the braces decide which edges count. In the one-point and
// two-point case both groups stand alone: every edge ends at the vertex being tested, and the
// limit stays at the largest double.
TEST(InsetLimitSearch, MatchesEveryEdgeOnDegenerateAndSymmetricContours) {
  const Contour square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const struct {
    const char* what;
    std::vector<std::vector<Contour>> groups;
  } cases[] = {
      {"square, four equal limits", {{square}}},
      {"square with a repeated corner", {{{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}}}},
      {"all points in one place", {{{{3, 3}, {3, 3}, {3, 3}, {3, 3}}}}},
      {"one point and two points", {{{{1, 1}}}, {{{1, 1}, {5, 1}}}}},
      {"collinear points", {{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}}},
      {"slit doubling back", {{{{0, 0}, {0, 10}, {5, 10}, {5, 2}, {5, 10}, {10, 10}, {10, 0}}}}},
      {"regular 64-gon", {{regular(64, 0, 0, 100, false)}}},
      {"ring: 48-gon round a 48-gon hole", {{regular(48, 0, 0, 100, false), regular(48, 0, 0, 60, true)}}},
      {"two equal holes side by side",
       {{{{0, 0}, {0, 10}, {30, 10}, {30, 0}}, regular(4, 10, 5, 3, true), regular(4, 20, 5, 3, true)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(search_mismatches(outline_of(c.groups), c.what), 0) << c.what;
}

TEST(InsetLimitSearch, MatchesEveryEdgeOnTheGlyphsOfTheDefaultFace) {
  // There is no fixture here, so the hooks are set by hand and cleared at the end of the test.
  set_progress_step([] { return false; });
  crt_pin_seed(7);
  int vertices = 0;
  // Three step settings over the characters 33 to 255, so 669 builds in all, giving the same
  // shapes with different numbers of vertices.
  for (const auto& [curve, line] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{12, 1}})
    for (int ch = 33; ch < 256; ++ch) {
      CD3DFont f;
      f.curveSteps = curve;
      f.lineSteps = line;
      testing::RecordingSink sink;
      ASSERT_EQ(f.Build(0, &sink, ch, false), kBuildOk) << ch;
      vertices += static_cast<int>(f.vertices().size());
      EXPECT_EQ(count_mismatches(f.vertices(), f.contours(), "character " + std::to_string(ch)), 0);
    }
  EXPECT_GT(vertices, 50000);
  free_triangulator();
  set_progress_step({});
  crt_pin_seed(std::nullopt);
}

}  // namespace
}  // namespace engine::glyph
