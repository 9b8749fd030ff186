// Walking native outline buffers: splitting, orientation and nesting of contours.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/d3d_font.h"
#include "glyph_fixture.h"
#include "platform/core/byte_codec.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/native_outline.h"

namespace engine::glyph {
namespace {

using Poly = std::vector<std::pair<double, double>>;

Poly square(double x, double y, double s, bool ccw) {
  Poly p{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
  if (!ccw) std::reverse(p.begin(), p.end());
  return p;
}

TEST(GlyphOutline, ContoursAreNestedAndOriented) {
  struct Case {
    const char* name;
    std::vector<Poly> polys;
    std::vector<int> holes;     // expected hole flags in order
    std::vector<double> areas;  // expected signed areas in order (clockwise negative)
  };
  const std::vector<Case> cases = {
      {"single counter-clockwise made clockwise", {square(0, 0, 10, true)}, {0}, {-100}},
      {"single clockwise stays", {square(0, 0, 10, false)}, {0}, {-100}},
      {"ring", {square(0, 0, 10, false), square(2, 2, 6, true)}, {0, 1}, {-100, 36}},
      {"ring, hole first and wrongly oriented", {square(2, 2, 6, false), square(0, 0, 10, true)}, {0, 1}, {-100, 36}},
      {"ring in a ring",
       {square(0, 0, 20, false), square(2, 2, 16, true), square(5, 5, 10, false), square(7, 7, 6, true)},
       {0, 1, 0, 1},
       {-400, 256, -100, 36}},
      {"two separate squares", {square(0, 0, 4, false), square(10, 0, 4, false)}, {0, 0}, {-16, -16}},
  };
  for (const auto& c : cases) {
    CD3DFont f;
    ASSERT_EQ(f.ReadOutlineBuffer(testing::native_buffer(c.polys)), kBuildOk) << c.name;
    ASSERT_EQ(f.contours().size(), c.holes.size()) << c.name;
    for (std::size_t i = 0; i < c.holes.size(); ++i) {
      EXPECT_EQ(f.contours()[i].hole, c.holes[i]) << c.name << " contour " << i;
      EXPECT_DOUBLE_EQ(testing::contour_area(f, f.contours()[i]), c.areas[i]) << c.name << " contour " << i;
    }
  }
}

TEST(GlyphOutline, SelfTouchingContourSplitsButClosingPointDoesNot) {
  // Two squares joined in the on-curve point (10, 10), as one polygon.
  Poly eight{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}};
  CD3DFont f;
  ASSERT_EQ(f.ReadOutlineBuffer(testing::native_buffer({eight})), kBuildOk);
  EXPECT_EQ(f.contours().size(), 2u);
  // A polygon that repeats its start point at the end stays one contour.
  Poly closed{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  ASSERT_EQ(f.ReadOutlineBuffer(testing::native_buffer({closed})), kBuildOk);
  EXPECT_EQ(f.contours().size(), 1u);
  EXPECT_EQ(f.contours()[0].pointCount, 5);
}

TEST(GlyphOutline, QuadraticSplinesGetMidpoints) {
  // Start (0,0), line to (10,0), spline with controls (10,10), (0,10) ending at (0,0)... written by hand.
  std::vector<std::uint8_t> buf;
  platform::core::ByteWriter w(buf);
  auto fx = [](double v) { return static_cast<std::int32_t>(v * 65536); };
  w.u32(16 + 4 + 8 + 4 + 3 * 8);
  w.u32(platform::gdi::TT_POLYGON_TYPE);
  w.i32(fx(0));
  w.i32(fx(0));
  w.u16(platform::gdi::TT_PRIM_LINE);
  w.u16(1);
  w.i32(fx(10));
  w.i32(fx(0));
  w.u16(platform::gdi::TT_PRIM_QSPLINE);
  w.u16(3);
  w.i32(fx(10));
  w.i32(fx(10));
  w.i32(fx(0));
  w.i32(fx(10));
  w.i32(fx(0));
  w.i32(fx(0));
  CD3DFont f;
  ASSERT_EQ(f.ReadOutlineBuffer(buf), kBuildOk);
  ASSERT_EQ(f.contours().size(), 1u);
  const auto& c = f.contours()[0];
  EXPECT_EQ(c.pointCount, 6);
  EXPECT_EQ(c.controlCount, 2);
  EXPECT_EQ(c.onCurveCount, 4);
  // The midpoint (5, 10) between the two controls is an on-curve point.
  bool midpoint = false;
  for (const auto& p : f.points()) midpoint = midpoint || (p.kind == 0 && p.x == 5 && p.y == 10);
  EXPECT_TRUE(midpoint);
}

TEST(GlyphOutline, MalformedBuffersGiveStatusThreeOrAreSkipped) {
  auto good = testing::native_buffer({square(0, 0, 10, false)});
  CD3DFont f;
  auto overrun = good;
  platform::core::store_le32(overrun.data(), 4000);  // polygon longer than the buffer
  EXPECT_EQ(f.ReadOutlineBuffer(overrun), kBuildNoOutline);
  auto tiny = good;
  platform::core::store_le32(tiny.data(), 3);  // shorter than its own header
  EXPECT_EQ(f.ReadOutlineBuffer(tiny), kBuildNoOutline);
  auto curve = good;
  platform::core::store_le16(curve.data() + 18, 900);  // line record with more points than the polygon holds
  EXPECT_EQ(f.ReadOutlineBuffer(curve), kBuildNoOutline);
  auto other = good;
  platform::core::store_le32(other.data() + 4, 25);  // not a polygon record: passed over
  EXPECT_EQ(f.ReadOutlineBuffer(other), kBuildOk);
  EXPECT_TRUE(f.contours().empty());
  // Degenerate points: a contour of fewer than three points is dropped.
  EXPECT_EQ(f.ReadOutlineBuffer(testing::native_buffer({{{0, 0}, {5, 5}}})), kBuildOk);
  EXPECT_TRUE(f.contours().empty());
}

TEST(GlyphOutline, FixedPointConversions) {
  EXPECT_EQ(DoubleToFixed(1.5), 98304);
  EXPECT_EQ(DoubleToFixed(-1.00001), -65536);  // truncated toward zero
  EXPECT_DOUBLE_EQ(FixedToDouble(-98304), -1.5);
}

}  // namespace
}  // namespace engine::glyph
