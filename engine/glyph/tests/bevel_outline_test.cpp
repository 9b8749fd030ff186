// Flattening, inset limits, bevel outline and extrusion on hand-made outlines.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/glyph/d3d_font.h"
#include "glyph_fixture.h"

namespace engine::glyph {
namespace {

using Poly = std::vector<std::pair<double, double>>;

Poly square(double x, double y, double s) { return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}; }  // clockwise
Poly rect(double x, double y, double w, double h) { return {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}; }

// An outline on a cell height of 1000: factors of 0.001 are font units.
CD3DFont shape(const std::vector<Poly>& polys, double border, int edge = 0x101, int lineSteps = 0, double push = 0) {
  CD3DFont f;
  f.lineSteps = lineSteps;
  f.edgeStyle = edge;
  f.bevelBorderFactor = border / 1000;
  f.outwardPushFactor = push / 1000;
  f.extrusionFactor = 0.1;
  f.SetMetrics(1000, 800, 200);
  EXPECT_EQ(f.ReadOutlineBuffer(testing::native_buffer(polys)), kBuildOk);
  testing::RecordingSink sink;
  EXPECT_EQ(f.Rebuild(&sink, 0), kBuildOk);
  return f;
}

TEST(BevelOutline, SquareHasFourCornerVerticesWithDiagonalNormals) {
  CD3DFont f = shape({square(0, 0, 10)}, 0);
  ASSERT_EQ(f.vertices().size(), 4u);
  for (const auto& v : f.vertices()) {
    EXPECT_EQ(v.corner, 1);
    EXPECT_NEAR(std::fabs(v.vnx), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::fabs(v.vny), std::sqrt(0.5), 1e-12);
    EXPECT_GT((v.x - 5) * v.vnx + (v.y - 5) * v.vny, 0);  // outward
    EXPECT_NEAR(v.miter, std::sqrt(2.0), 1e-12);
    // Moving along the diagonal, the corner is as far from the opposite sides as it has moved here.
    EXPECT_NEAR(v.insetLimit, 10 / (1 + std::sqrt(0.5)), 1e-9);
  }
  EXPECT_GT(testing::vertex_area(f, f.contours()[0]), 0);  // flattening reversed it
}

TEST(BevelOutline, LineStepsAddPointsAndSharpCornersCapTheMiter) {
  EXPECT_EQ(shape({square(0, 0, 10)}, 0, 0x101, 3).vertices().size(), 16u);
  CD3DFont w = shape({{{0, 0}, {100, 5}, {100, -5}}}, 0);  // a tip far sharper than 77.4 degrees
  double maxMiter = 0;
  for (const auto& v : w.vertices()) maxMiter = std::max(maxMiter, v.miter);
  EXPECT_DOUBLE_EQ(maxMiter, 1.6);
}

TEST(BevelOutline, EdgeStyleNoneKeepsTheFlattenedContours) {
  CD3DFont f = shape({square(0, 0, 10), {{3, 3}, {7, 3}, {7, 7}, {3, 7}}}, 2, 0);
  for (const auto& v : f.vertices()) {
    EXPECT_EQ(v.insetX, v.x);
    EXPECT_EQ(v.insetY, v.y);
  }
  ASSERT_EQ(f.bevelContours().size(), 2u);
  EXPECT_EQ(f.bevelContours()[0].hole, 0);
  EXPECT_EQ(f.bevelContours()[1].hole, 1);
  EXPECT_DOUBLE_EQ(testing::bevel_area(f, f.bevelContours()[0]), 100);
  EXPECT_DOUBLE_EQ(testing::bevel_area(f, f.bevelContours()[1]), -16);
}

TEST(BevelOutline, BorderInsetsOuterAndHoleAlike) {
  CD3DFont f = shape({square(0, 0, 10), {{3, 3}, {7, 3}, {7, 7}, {3, 7}}}, 1);
  ASSERT_EQ(f.bevelContours().size(), 2u);
  EXPECT_NEAR(testing::bevel_area(f, f.bevelContours()[0]), 64, 1e-9);   // 8 x 8
  EXPECT_NEAR(testing::bevel_area(f, f.bevelContours()[1]), -36, 1e-9);  // the hole grows to 6 x 6
}

TEST(BevelOutline, InsetFractionHoldsBackABorderOnAThinStroke) {
  CD3DFont f = shape({rect(0, 0, 100, 4)}, 10);
  ASSERT_EQ(f.bevelContours().size(), 1u);
  EXPECT_GT(testing::bevel_area(f, f.bevelContours()[0]), 0);  // still counter-clockwise, not folded over
  for (const auto& p : f.bevelPoints()) {
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 4);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 100);
  }
}

TEST(BevelOutline, CrossingInsetIsTracedIntoCleanLoops) {
  // A wide bar with a deep, narrow notch: without limits the insets of the notch sides would cross.
  CD3DFont f = shape({{{0, 0}, {0, 50}, {49, 50}, {49, 10}, {51, 10}, {51, 50}, {100, 50}, {100, 0}}}, 8);
  f.insetFraction = 50;  // let the border overrun its limits so the inset crosses itself
  testing::RecordingSink sink;
  ASSERT_EQ(f.Rebuild(&sink, 1), kBuildOk);
  ASSERT_GE(f.bevelContours().size(), 2u);
  for (const auto& c : f.bevelContours()) {
    EXPECT_GE(c.pointCount, 3);
    EXPECT_EQ(c.hole == 0, testing::bevel_area(f, c) > 0);
  }
}

TEST(BevelOutline, OutsetMovesStraightEdgesOutByThePush) {
  CD3DFont f = shape({square(0, 0, 10)}, 0, 0x101, 1, 2);  // midpoints of the sides have miter 1
  int checked = 0;
  for (const auto& v : f.vertices()) {
    if (v.corner && std::fabs(v.miter - 1) < 1e-12) {
      EXPECT_NEAR(std::hypot(v.outsetX - v.x, v.outsetY - v.y), 2, 1e-12);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 0);  // the side midpoints are line points, not corners
  for (const auto& v : f.vertices())
    if (std::fabs(v.miter - 1) < 1e-12) {
      EXPECT_NEAR(std::hypot(v.outsetX - v.x, v.outsetY - v.y), 2, 1e-12);
      ++checked;
    }
  EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace engine::glyph
