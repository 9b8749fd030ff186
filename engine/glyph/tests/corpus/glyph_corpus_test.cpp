// Every glyph of the installed faces, at each edge style, built through the outline, bevel and mesh stages.
// Where a bevel group is a simple polygon with holes, the triangulation must cover exactly its area with
// n + 2h - 2 triangles. Prints the number of glyphs built and failed per face and style.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "engine/glyph/triangulator.h"
#include "platform/gdi/gdi_font.h"

namespace engine::glyph {
namespace {

using namespace platform::gdi;

// Accepts each mesh and checks its face list as it arrives. A face is its corner count followed by
// that many pairs of vertex and normal index, so a triangle takes 7 numbers. The bad flag is never
// cleared, which is why the test makes a new sink for each glyph.
class CountingSink : public MeshSink {
 public:
  bool AddFaces(std::span<const MeshVector> v, std::span<const MeshVector> n,
                std::span<const std::int32_t> f) override {
    ++calls;
    // Indices within the arrays, the list ended by one 0.
    std::size_t i = 0;
    while (i < f.size() && f[i] != 0) {
      const int k = f[i++];
      for (int j = 0; j < k; ++j, i += 2)
        if (i + 1 >= f.size() || f[i] < 0 || static_cast<std::size_t>(f[i]) >= v.size() || f[i + 1] < 0 ||
            static_cast<std::size_t>(f[i + 1]) >= n.size())
          bad = true;
    }
    // The walk must stop exactly on the last element: an empty list, a missing 0 and numbers after
    // the 0 all fail this.
    if (i + 1 != f.size()) bad = true;
    return true;
  }
  int calls = 0;
  bool bad = false;
};

// True when the closed segments ab and cd share at least one point, so touching at an end counts
// as well as crossing.
bool segments_touch(const XY& a, const XY& b, const XY& c, const XY& d) {
  auto orient = [](const XY& p, const XY& q, const XY& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return (v > 0) - (v < 0);
  };
  auto on = [](const XY& p, const XY& q, const XY& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  // Each segment's ends lie on different sides of the other, where 0 (on the line) counts as a
  // side of its own. For a (0,0), b (4,0), c (2,0), d (2,3) the signs are 0, 1, 1, -1, so the
  // T-shaped contact is found here.
  if (o1 != o2 && o3 != o4) return true;
  // Collinear segments give four zeros and get past the test above; the range check then tells an
  // overlap from a gap.
  return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) || (o4 == 0 && on(c, d, b));
}

// Crossing count with the same half-open rule as point_in_polygon. The two y tests differ only on
// an edge that is not horizontal, so the division is by a nonzero height.
bool inside(const std::vector<XY>& poly, const XY& p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y))
      in = !in;
  return in;
}

// A polygon with holes: edges meet only where neighbours share a point, every hole lies in the outer
// contour and in no other hole.
bool simple_with_holes(const std::vector<std::vector<XY>>& contours) {
  // One vertex per hole is enough, because the edge test further down rejects contours that touch
  // or cross: a hole with one vertex inside then lies inside as a whole.
  for (std::size_t h = 1; h < contours.size(); ++h) {
    if (!inside(contours[0], contours[h][0])) return false;
    for (std::size_t k = 1; k < contours.size(); ++k)
      if (k != h && inside(contours[k], contours[h][0])) return false;
  }
  // An edge with its contour c, its index i there and the contour's edge count n, which lets the
  // neighbour test wrap from the last edge to the first.
  struct E {
    XY a, b;
    int c, i, n;
  };
  std::vector<E> edges;
  for (int c = 0; c < static_cast<int>(contours.size()); ++c) {
    const auto& k = contours[static_cast<std::size_t>(c)];
    const int n = static_cast<int>(k.size());
    for (int i = 0; i < n; ++i)
      edges.push_back({k[static_cast<std::size_t>(i)], k[static_cast<std::size_t>((i + 1) % n)], c, i, n});
  }
  for (std::size_t x = 0; x < edges.size(); ++x)
    for (std::size_t y = x + 1; y < edges.size(); ++y) {
      const E& p = edges[x];
      const E& q = edges[y];
      // Cheap box test before the exact one, as the pairs grow with the square of the edge count.
      // The comparisons are strict, so boxes that merely touch go on to the exact test.
      if (std::max(p.a.x, p.b.x) < std::min(q.a.x, q.b.x) || std::max(q.a.x, q.b.x) < std::min(p.a.x, p.b.x) ||
          std::max(p.a.y, p.b.y) < std::min(q.a.y, q.b.y) || std::max(q.a.y, q.b.y) < std::min(p.a.y, p.b.y))
        continue;
      const bool neighbours = p.c == q.c && ((p.i + 1) % p.n == q.i || (q.i + 1) % q.n == p.i);
      if (neighbours) {
        // Neighbours may only share their common point: a fold back along the same line is not simple.
        const XY& shared = (p.i + 1) % p.n == q.i ? p.b : p.a;
        const XY& pf = (p.i + 1) % p.n == q.i ? p.a : p.b;
        const XY& qf = (p.i + 1) % p.n == q.i ? q.b : q.a;
        const double cr = (pf.x - shared.x) * (qf.y - shared.y) - (pf.y - shared.y) * (qf.x - shared.x);
        const double dt = (pf.x - shared.x) * (qf.x - shared.x) + (pf.y - shared.y) * (qf.y - shared.y);
        // Zero cross product with a positive dot product means both edges leave the shared point
        // in the same direction. Far ends at (4,0) and (2,0) from a shared (0,0) give 8 and are
        // refused; (4,0) and (-2,0) give -8, a straight run, and pass.
        if (cr == 0 && dt > 0) return false;
        continue;
      }
      if (segments_touch(p.a, p.b, q.a, q.b)) return false;
    }
  return true;
}

struct Tally {
  long glyphs = 0, failed = 0, simpleGroups = 0, badGroups = 0;
};

// Splits the bevel contours into groups of an outer contour and the holes listed after it,
// triangulates each simple group again on its own and compares triangle count and area. Groups
// that are not simple are skipped without being counted.
void check_groups(const CD3DFont& f, Tally& t, int glyph) {
  const auto& bc = f.bevelContours();
  const auto& bp = f.bevelPoints();
  for (std::size_t g = 0; g < bc.size();) {
    std::size_t end = g + 1;
    while (end < bc.size() && bc[end].hole) ++end;
    std::vector<std::vector<XY>> contours;
    for (std::size_t c = g; c < end; ++c)
      contours.emplace_back(bp.begin() + bc[c].firstPoint, bp.begin() + bc[c].firstPoint + bc[c].pointCount);
    g = end;
    if (!simple_with_holes(contours)) continue;
    // Areas in long double about the group's first point, so that tiny pieces far from the origin keep
    // their digits in both sums.
    const XY o = contours[0][0];
    long double area = 0;
    // Element 0 is a placeholder: the points start at 1, and the triangles' indices are used on
    // this array as they come.
    std::vector<TriPoint> pts(1);
    std::vector<int> counts;
    bool holes_inside = true;
    for (std::size_t c = 0; c < contours.size(); ++c) {
      const auto& k = contours[c];
      long double a = 0;
      for (std::size_t i = 0; i < k.size(); ++i) {
        const long double x0 = k[i].x - o.x, y0 = k[i].y - o.y;
        const long double x1 = k[(i + 1) % k.size()].x - o.x, y1 = k[(i + 1) % k.size()].y - o.y;
        a += x0 * y1 - x1 * y0;
      }
      area += a / 2;
      // The outer contour must have positive area and a hole must not. With these signs the
      // running sum already has the holes subtracted.
      if ((c == 0) != (a > 0)) holes_inside = false;
      counts.push_back(static_cast<int>(k.size()));
      for (const auto& p : k) pts.push_back({p.x, p.y});
    }
    if (!holes_inside || area <= 0) continue;
    ++t.simpleGroups;
    const int n = static_cast<int>(pts.size()) - 1, h = static_cast<int>(contours.size()) - 1;
    // A square with a square hole has n = 8 and h = 1, which gives 8 triangles.
    const int expect = n + 2 * h - 2;
    std::vector<Triangle> tris(static_cast<std::size_t>(expect));
    const int got =
        triangulate_contours(static_cast<int>(counts.size()), counts.data(), pts.data(), expect, tris.data());
    long double sum = 0;
    for (int i = 0; i < got; ++i) {
      const auto& a = pts[static_cast<std::size_t>(tris[static_cast<std::size_t>(i)][0])];
      const auto& b = pts[static_cast<std::size_t>(tris[static_cast<std::size_t>(i)][1])];
      const auto& c = pts[static_cast<std::size_t>(tris[static_cast<std::size_t>(i)][2])];
      const long double ax = a[0] - o.x, ay = a[1] - o.y, bx = b[0] - o.x, by = b[1] - o.y, cx = c[0] - o.x,
                        cy = c[1] - o.y;
      // The area is signed, so a triangle wound the wrong way lowers the sum instead of passing
      // unnoticed.
      sum += ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2;
    }
    // The tolerance is relative to the group's area, which the check above has already shown to be
    // positive.
    if (got != expect || std::fabs(static_cast<double>(sum - area)) > 1e-9 * static_cast<double>(area)) {
      ++t.badGroups;
      if (t.badGroups <= 5)
        std::printf("  glyph %d: %d triangles of %d, area %.12Lg of %.12Lg\n", glyph, got, expect, sum, area);
    }
  }
}

struct Corpus {
  const char* face;
  int edgeStyle;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Corpus.
void PrintTo(const Corpus& c, std::ostream* os) { *os << c.face << ", edge style " << c.edgeStyle; }

class GlyphCorpus : public ::testing::TestWithParam<Corpus> {
 protected:
  void SetUp() override {
    crt_pin_seed(20261218);
    set_progress_step([] { return false; });
    set_message_sink([](int, const std::string&) {});
  }
  // The hooks and the seed are set through free functions, not on a font object, so they are reset
  // here rather than left for the next test.
  void TearDown() override {
    set_progress_step({});
    set_message_sink({});
    crt_pin_seed(std::nullopt);
    free_triangulator();
  }
};

TEST_P(GlyphCorpus, EveryGlyphBuilds) {
  const Corpus& c = GetParam();
  CD3DFont proto;
  LOGFONTA lf = proto.logFont;
  // memcpy takes the name without its terminator; the zero fill supplies it, provided the name is
  // shorter than the field.
  lf.lfFaceName.fill(0);
  std::memcpy(lf.lfFaceName.data(), c.face, std::strlen(c.face));
  // The em square first, as a build does, then the font at that size.
  HDC dc = GetDC(0);
  HFONT probe = CreateFontIndirectA(&lf);
  ASSERT_NE(probe, nullptr);
  SelectObject(dc, probe);
  OUTLINETEXTMETRICA otm;
  ASSERT_NE(GetOutlineTextMetricsA(dc, sizeof otm, &otm), 0u);
  std::uint8_t maxp[6] = {};
  ASSERT_EQ(GetFontData(dc, 0x6D617870 /* maxp */, 0, maxp, 6), 6u);
  // The glyph count is big-endian in bytes 4 and 5 of the table: 0x0A, 0x3C would be 2620.
  const int glyphs = (maxp[4] << 8) | maxp[5];
  SelectObject(dc, nullptr);
  DeleteObject(probe);
  // GDI reads a positive lfHeight as a cell height, so SetMetrics is given the metrics of the
  // created font and not this number.
  lf.lfHeight = static_cast<LONG>(otm.otmEMSquare);
  HFONT font = CreateFontIndirectA(&lf);
  SelectObject(dc, font);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  const MAT2 id{fixed_from_int(1), fixed_from_int(0), fixed_from_int(0), fixed_from_int(1)};

  Tally t;
  // One font object takes the glyphs in turn, so reading and rebuilding must replace whatever the
  // previous glyph left behind.
  CD3DFont f;
  f.edgeStyle = c.edgeStyle;
  f.extrusionFactor = 0.2;
  f.insetFraction = 0.97;
  f.lineSteps = 0;
  f.SetMetrics(tm.tmHeight, tm.tmAscent, tm.tmDescent);
  std::vector<std::uint8_t> buf;
  for (int g = 0; g < glyphs; ++g) {
    GLYPHMETRICS gm;
    const DWORD size = GetGlyphOutlineA(dc, static_cast<UINT>(g), GGO_NATIVE | GGO_GLYPH_INDEX, &gm, 0, nullptr, &id);
    ++t.glyphs;
    if (size == GDI_ERROR) {
      ++t.failed;
      continue;
    }
    buf.resize(size);
    // A size of 0 is a glyph without an outline, such as a space. It needs no second call, but its
    // empty buffer still has to build.
    if (size > 0 &&
        GetGlyphOutlineA(dc, static_cast<UINT>(g), GGO_NATIVE | GGO_GLYPH_INDEX, &gm, size, buf.data(), &id) != size) {
      ++t.failed;
      continue;
    }
    CountingSink sink;
    // The order matters: Rebuild works on the outline just read, and sink.bad says something about
    // this glyph only once Rebuild has run.
    if (f.ReadOutlineBuffer(buf) != kBuildOk || f.Rebuild(&sink, 0) != kBuildOk || !f.built() || sink.bad) {
      ++t.failed;
      continue;
    }
    check_groups(f, t, g);
  }
  SelectObject(dc, nullptr);
  DeleteObject(font);
  ReleaseDC(0, dc);
  std::printf("%s, edge style 0x%x: %ld glyphs built, %ld failed; %ld simple groups, %ld triangulated wrongly\n",
              c.face, static_cast<unsigned>(c.edgeStyle), t.glyphs - t.failed, t.failed, t.simpleGroups, t.badGroups);
  RecordProperty("glyphs", static_cast<int>(t.glyphs));
  RecordProperty("failed", static_cast<int>(t.failed));
  RecordProperty("bad_groups", static_cast<int>(t.badGroups));
  EXPECT_EQ(t.failed, 0);
  EXPECT_EQ(t.badGroups, 0);
}

// GoogleTest allows no spaces in these names, and they must be unique within the suite:
// "Liberation Sans" with 0x101 becomes LiberationSans_flat. Any style other than 0 and 0x101 is
// named _round, so a further style needs its own suffix.
std::string name(const ::testing::TestParamInfo<Corpus>& info) {
  std::string s = info.param.face;
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s + (info.param.edgeStyle == 0 ? "_none" : info.param.edgeStyle == 0x101 ? "_flat" : "_round");
}

INSTANTIATE_TEST_SUITE_P(Faces, GlyphCorpus,
                         ::testing::Values(Corpus{"Liberation Sans", 0}, Corpus{"Liberation Sans", 0x101},
                                           Corpus{"Liberation Sans", 0x102}, Corpus{"Liberation Serif", 0},
                                           Corpus{"Liberation Serif", 0x101}, Corpus{"Liberation Serif", 0x102},
                                           Corpus{"DejaVu Sans", 0}, Corpus{"DejaVu Sans", 0x101},
                                           Corpus{"DejaVu Sans", 0x102}, Corpus{"Droid Sans Fallback", 0},
                                           Corpus{"Droid Sans Fallback", 0x101}, Corpus{"Droid Sans Fallback", 0x102}),
                         name);

}  // namespace
}  // namespace engine::glyph
