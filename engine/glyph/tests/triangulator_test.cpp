/*
 * Runs polygons through triangulate_contours and judges the triangles by count, index range,
 * winding and summed area. Each test builds a Poly, and run() flattens it into the arrays the
 * triangulator takes, then measures the output against the polygon's own signed area. Segments are
 * inserted in a random order, so tests pin the seed, several of them looping over many seeds. The
 * triangulator's tables outlive a call, so the fixture frees them after each test.
 */
#include "engine/glyph/triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/glyph/crt_random.h"

namespace engine::glyph {
namespace {

// The opposite windings let run() simply add signed contour areas: a hole's area is negative and
// subtracts itself.
struct Poly {
  std::vector<std::vector<TriPoint>> contours;  // outer counter-clockwise, holes clockwise
};

// Shoelace sum, positive for a counter-clockwise ring. The modulo closes the ring from the last
// point to the first. For the unit square the terms are 0, 1, 1 and 0, giving 2 / 2 = 1.
double signed_area(const std::vector<TriPoint>& c) {
  double a = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto& p = c[i];
    const auto& q = c[(i + 1) % c.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a / 2;
}

// Both flags start true and stay true when no triangle comes back, so they mean something only
// beside a check of count.
struct Result {
  int count = 0;
  double area = 0;
  double poly_area = 0;
  bool all_ccw = true;
  bool in_range = true;
};

// A negative max_override selects the exact triangle count of a sound polygon as the limit; zero
// or more is passed on as given.
Result run(const Poly& poly, int max_override = -1) {
  // Point indices start at 1, so entry 0 is a filler and contour points follow from there.
  std::vector<TriPoint> pts(1);
  std::vector<int> counts;
  Result r;
  for (const auto& c : poly.contours) {
    counts.push_back(static_cast<int>(c.size()));
    pts.insert(pts.end(), c.begin(), c.end());
    r.poly_area += signed_area(c);
  }
  const int n = static_cast<int>(pts.size()) - 1;
  // With c contours, c - 1 of them holes, n points give n + 2(c - 1) - 2 triangles. A square with
  // a square hole gives 8 + 4 - 4 = 8.
  const int max = max_override >= 0 ? max_override : n + 2 * static_cast<int>(counts.size()) - 4;
  // A lone contour of two points gives a maximum of 2 + 2 - 4 = 0; one entry is kept so that
  // data() still points at storage.
  std::vector<Triangle> tris(static_cast<std::size_t>(std::max(max, 1)));
  r.count = triangulate_contours(static_cast<int>(counts.size()), counts.data(), pts.data(), max, tris.data());
  for (int i = 0; i < r.count; ++i) {
    const auto& t = tris[static_cast<std::size_t>(i)];
    for (int k : t) r.in_range = r.in_range && k >= 1 && k <= n;
    // Stops before a bad index is used to read pts; the area is then only a partial sum.
    if (!r.in_range) break;
    const auto& a = pts[static_cast<std::size_t>(t[0])];
    const auto& b = pts[static_cast<std::size_t>(t[1])];
    const auto& c = pts[static_cast<std::size_t>(t[2])];
    // Half the cross product of two edges: negative for a clockwise triangle and zero for a flat
    // one, so either clears all_ccw.
    const double area = ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    r.all_ccw = r.all_ccw && area > 0;
    r.area += area;
  }
  return r;
}

std::vector<TriPoint> square(double x0, double y0, double s, bool ccw) {
  std::vector<TriPoint> c{{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
  if (!ccw) std::reverse(c.begin(), c.end());
  return c;
}

// Gives 2k points, even ones at r0 and odd ones at r1; equal radii make a regular polygon, so
// star(6, 5, 5) is a convex 12-gon. The default phase keeps points of equal radius from sharing a
// y value.
std::vector<TriPoint> star(int k, double r0, double r1, double phase = 0.1) {
  std::vector<TriPoint> c;
  for (int i = 0; i < 2 * k; ++i) {
    const double a = phase + M_PI * i / k, r = i % 2 ? r1 : r0;
    c.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return c;
}

class TriangulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { crt_pin_seed(12345); }
  void TearDown() override {
    // Unpins the seed and empties the tables, so neither carries over into the next test.
    crt_pin_seed(std::nullopt);
    free_triangulator();
  }
};

TEST_F(TriangulatorTest, FixturesGiveTheExpectedCountAndArea) {
  struct Case {
    const char* name;
    Poly poly;
    int expected;
  };
  std::vector<TriPoint> hole = square(2, 2, 2, false);
  const std::vector<Case> cases = {
      {"triangle", {{{{0, 0}, {1, 0}, {0, 1}}}}, 1},
      {"square", {{square(0, 0, 1, true)}}, 2},
      {"square with square hole", {{square(0, 0, 6, true), hole}}, 8},
      {"convex 12-gon", {{star(6, 5, 5)}}, 10},
      {"star", {{star(7, 10, 4)}}, 12},
      {"star with two holes", {{star(9, 20, 14), square(-3, -3, 2, false), square(1, 1, 2, false)}}, 18 + 4 + 4 + 2},
      {"equal y values", {{{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}}, 4},
  };
  for (const auto& c : cases) {
    // The seed changes the insertion order and perhaps the diagonals chosen, but the count and
    // total area must stay the same.
    for (std::uint32_t seed : {1u, 7u, 99u, 2024u}) {
      crt_pin_seed(seed);
      Result r = run(c.poly);
      EXPECT_EQ(r.count, c.expected) << c.name << " seed " << seed;
      EXPECT_TRUE(r.in_range) << c.name;
      EXPECT_TRUE(r.all_ccw) << c.name;
      EXPECT_NEAR(r.area, r.poly_area, 1e-9 * std::fabs(r.poly_area)) << c.name << " seed " << seed;
    }
  }
}

// The 16-point star would take 14 triangles. run() sizes its buffer to the limit of 5, so a sixth
// triangle would be written past its end.
TEST_F(TriangulatorTest, MaximumBoundsTheOutput) {
  Poly p{{star(8, 10, 3)}};
  Result r = run(p, 5);
  EXPECT_EQ(r.count, 5);
}

// A small polygon still gets 200 entries; 300 points need 301, as index 0 is unused. The larger
// run comes without a free in between, so it exercises growth of live tables.
TEST_F(TriangulatorTest, TablesSizeOnFirstUseGrowAndFree) {
  Poly small{{star(25, 10, 4)}};  // 50 points
  ASSERT_GT(run(small).count, 0);
  EXPECT_EQ(triangulator_table_size(), 200);
  Poly big{{star(150, 10, 9)}};  // 300 points
  ASSERT_EQ(run(big).count, 298);
  EXPECT_EQ(triangulator_table_size(), 301);
  free_triangulator();
  EXPECT_EQ(triangulator_table_size(), 0);
  ASSERT_GT(run(small).count, 0);
  EXPECT_EQ(triangulator_table_size(), 200);
}

TEST_F(TriangulatorTest, PointsCloserThanToleranceInYAreOrderedByX) {
  // The bottom edge is a hair off horizontal: within 1e-12 it counts as level.
  Poly p{{{{0, 0}, {4, 1e-13}, {4, 3}, {0, 3}}}};
  // The tilt takes only 2e-13 off the area of 12, far inside the tolerance below.
  Result r = run(p);
  EXPECT_EQ(r.count, 2);
  EXPECT_NEAR(r.area, 12, 1e-9);
}

// For broken outlines the count and area are not predictable, so beyond the two-point contour only
// the index range is checked.
TEST_F(TriangulatorTest, BadInputGivesNoTrianglesWithoutCrashing) {
  EXPECT_EQ(run(Poly{{{{0, 0}, {1, 1}}}}).count, 0);  // contour of two points
  Poly bow{{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}};       // self-intersecting bow tie
  for (std::uint32_t seed = 1; seed < 50; ++seed) {
    crt_pin_seed(seed);
    Result r = run(bow);
    EXPECT_TRUE(r.in_range);
  }
  Poly dup{{{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}}};  // repeated point
  for (std::uint32_t seed = 1; seed < 50; ++seed) {
    crt_pin_seed(seed);
    EXPECT_TRUE(run(dup).in_range);
  }
  // Rings snapped to a coarse grid: repeated points, level and collinear runs, a hole touching or crossing
  // the outline. Their broken structures follow empty links into the tables' scratch entries.
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::uint32_t state = seed;
    // Draws from the shared state by reference, so the hole continues the outline's number
    // sequence. The negative angle step makes a hole clockwise without reversing it.
    auto snapped = [&](int n, double cx, double cy, double r0, double r1, bool hole) {
      std::vector<TriPoint> c;
      for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double a = (hole ? -2 : 2) * M_PI * i / n, r = r0 + (r1 - r0) * ((state >> 8) / 16777216.0);
        c.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))});
      }
      return c;
    };
    crt_pin_seed(seed);
    // Braced initialisers are evaluated left to right, so the outline draws its numbers first and
    // each seed always gives the same pair of rings.
    Poly p{{snapped(8 + static_cast<int>(seed % 40), 0, 0, 2, 12, false),
            snapped(3 + static_cast<int>(seed % 5), 3, 1, 1, 4, true)}};
    EXPECT_TRUE(run(p).in_range) << "seed " << seed;
  }
}

}  // namespace
}  // namespace engine::glyph

namespace engine::glyph {
namespace {

// Star-shaped polygon with random radii around (cx, cy); reversed for a hole.
std::vector<TriPoint> random_ring(std::uint32_t& state, int n, double cx, double cy, double rmin, double rmax,
                                  bool hole) {
  std::vector<TriPoint> c;
  for (int i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the state divided by 2^24 give a fraction from 0 up to but not including
    // 1, so r stays below rmax.
    const double r = rmin + (rmax - rmin) * ((state >> 8) / 16777216.0);
    const double a = 2 * M_PI * i / n;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  if (hole) std::reverse(c.begin(), c.end());
  return c;
}

TEST_F(TriangulatorTest, RandomPolygonsWithHolesCoverTheirArea) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    std::uint32_t state = seed;
    crt_pin_seed(seed);
    Poly p;
    const int n = 10 + static_cast<int>(seed * 37 % 400);
    p.contours.push_back(random_ring(state, n, 0, 0, 60, 100, false));
    const int holes = static_cast<int>(seed % 4);
    for (int h = 0; h < holes; ++h) {
      // Hole centres lie 35 from the origin, a quarter turn apart, and radii stay below 15. Holes
      // thus reach less than 50 out, inside an outline whose radii start at 60, and centres about
      // 49 apart keep them from touching.
      const double a = 2 * M_PI * h / 4 + 0.3;
      p.contours.push_back(random_ring(state, 5 + h * 7, 35 * std::cos(a), 35 * std::sin(a), 5, 15, true));
    }
    const int total = [&] {
      int t = 0;
      for (auto& c : p.contours) t += static_cast<int>(c.size());
      return t;
    }();
    Result r = run(p);
    // Seed 1 has 47 outline points and one hole of 5, so 52 + 2 - 2 = 52 triangles.
    EXPECT_EQ(r.count, total + 2 * holes - 2) << "seed " << seed;
    EXPECT_TRUE(r.in_range && r.all_ccw) << "seed " << seed;
    EXPECT_NEAR(r.area, r.poly_area, 1e-9 * r.poly_area) << "seed " << seed;
  }
}

}  // namespace
}  // namespace engine::glyph

namespace engine::glyph {
namespace {

// A cross-shaped glyph face (a fallback CJK glyph) whose diagonals at one vertex are nearly collinear:
// telling them apart by the cosine of their angle linked the monotone chains wrongly.
TEST_F(TriangulatorTest, NearlyCollinearDiagonalsKeepTheChainsApart) {
  Poly p;
  p.contours.push_back({{100.28487934529198, 132.38039936482323}, {138.87426864624024, 133.52501022338868},
                        {138.87426864624024, 107.19140518188476}, {105.25038623810019, 107.19140148162637},
                        {105.25038623810019, 47.936955451967385}, {138.87426864624024, 47.936951751708982},
                        {138.87426864624024, 20.839171295166018}, {101.04906089111651, 21.983776022945996},
                        {101.04906089111651, 19.281894753421192}, {138.87426864624024, 20.426499481201169},
                        {137.7296577876748, -13.577806811934575}, {140.43153605998145, -13.577806811934575},
                        {139.28692520141601, 20.426499481201169}, {179.40467446044599, 19.281894753421192},
                        {179.40467446044599, 21.983776022945996}, {139.28692520141601, 20.839171295166018},
                        {139.28692520141601, 47.936951751708982}, {172.146632194517, 47.936955451967385},
                        {172.146632194517, 107.19140148162637},   {139.28692520141601, 107.19140518188476},
                        {139.28692520141601, 133.52501022338868}, {177.1121390873252, 132.38039936482323},
                        {177.1121390873252, 135.08227763712989},  {139.28692520141601, 133.93766677856445},
                        {140.43153605998145, 151.13005290568458}, {137.7296577876748, 151.13005290568458},
                        {138.87426864624024, 133.93766677856445}, {100.28487934529198, 135.08227763712989}});
  p.contours.push_back({{106.80765907958661, 77.359516213382136},
                        {138.13301849365234, 77.762870788574219},
                        {138.87426864624024, 48.349608306884768},
                        {106.80766521037208, 49.494219165450197}});
  p.contours.push_back({{170.58935935303057, 77.359516213382136},
                        {170.58935322224511, 49.494219165450197},
                        {139.28692520141601, 48.349608306884768},
                        {140.02817535400391, 77.762870788574219}});
  p.contours.push_back({{106.80766521037208, 105.63413776814355},
                        {138.87426864624024, 106.77874862670899},
                        {138.13301849365234, 78.129676818847656},
                        {106.80765907958661, 78.533031394039739}});
  p.contours.push_back({{170.58935322224511, 105.63413776814355},
                        {170.58935935303057, 78.533031394039739},
                        {140.02817535400391, 78.129676818847656},
                        {139.28692520141601, 106.77874862670899}});
  for (std::uint32_t seed : {1u, 20261218u}) {
    crt_pin_seed(seed);
    Result r = run(p);
    // 28 outline points and four holes of 4 make 44 points, so 44 + 8 - 2 = 50.
    EXPECT_EQ(r.count, 50);
    EXPECT_NEAR(r.area, r.poly_area, 1e-9 * r.poly_area);
  }
}

}  // namespace
}  // namespace engine::glyph
