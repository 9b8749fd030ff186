// The mesh stage: walls, bevel strips, faces, creases and normals, as the mesh sink receives them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "glyph_fixture.h"
#include "platform/gdi/native_outline.h"

namespace engine::glyph {
namespace {

using Poly = std::vector<std::pair<double, double>>;
using testing::RecordingSink;

Poly square(double x, double y, double s) { return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}; }

struct Built {
  CD3DFont f;
  RecordingSink sink;
};

// Cell height 1000: factors of 0.001 are font units.
void build(Built& b, const std::vector<Poly>& polys, int edge, double border, double depth, double extrusion,
           int roundSteps = 3, double push = 0) {
  b.f.edgeStyle = edge;
  b.f.lineSteps = 0;
  b.f.roundSteps = roundSteps;
  b.f.bevelBorderFactor = border / 1000;
  b.f.bevelDepthFactor = depth / 1000;
  b.f.extrusionFactor = extrusion / 1000;
  b.f.outwardPushFactor = push / 1000;
  b.f.SetMetrics(1000, 800, 200);
  ASSERT_EQ(b.f.ReadOutlineBuffer(testing::native_buffer(polys)), kBuildOk);
  ASSERT_EQ(b.f.Rebuild(&b.sink, 0), kBuildOk);
  for (const auto& c : b.sink.calls) ASSERT_TRUE(c.indicesValid);
}

double triangle_area_xy(const testing::RecordedCall& c) {
  double a = 0;
  for (std::size_t i = 0; i + 7 <= c.faces.size(); i += 7) {
    const auto& p = c.vertices[static_cast<std::size_t>(c.faces[i + 1])];
    const auto& q = c.vertices[static_cast<std::size_t>(c.faces[i + 3])];
    const auto& r = c.vertices[static_cast<std::size_t>(c.faces[i + 5])];
    a += ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
  }
  return a;
}

TEST(CharacterMesh, FlatBevelWithWallsMakesFiveCallsAndCoversTheFaces) {
  crt_pin_seed(3);
  Built b;
  build(b, {square(0, 0, 10), {{3, 3}, {7, 3}, {7, 7}, {3, 7}}}, 0x101, 1, 2, 20);
  // walls, front strip, back strip, front face, back face
  ASSERT_EQ(b.sink.calls.size(), 5u);
  EXPECT_EQ(b.sink.calls[0].faceSize, 4);
  EXPECT_EQ(b.sink.calls[0].faceCount, 8);
  EXPECT_EQ(b.sink.calls[0].vertices[0].z, -10);  // half depth
  EXPECT_EQ(b.sink.calls[3].faceSize, 3);
  EXPECT_EQ(b.sink.calls[3].faceCount, 8);
  EXPECT_EQ(b.sink.calls[3].vertices[0].z, -12);  // h + d in front
  EXPECT_EQ(b.sink.calls[4].vertices[0].z, 12);
  // Front triangles are reversed (clockwise seen with y up), back ones keep their order; both cover 8x8 - 6x6.
  EXPECT_NEAR(triangle_area_xy(b.sink.calls[3]), -28, 1e-4);
  EXPECT_NEAR(triangle_area_xy(b.sink.calls[4]), 28, 1e-4);
  EXPECT_EQ(b.sink.calls[3].normals.size(), 1u);
  EXPECT_EQ(b.sink.calls[3].normals[0].z, -1);
}

TEST(CharacterMesh, BevelNormalsFaceOutwardAndTowardTheirSide) {
  for (int edge : {0x101, 0x102}) {
    Built b;
    build(b, {square(0, 0, 10)}, edge, 1, 2, 20, 2);
    const std::size_t strips = b.sink.calls.size() - 3;  // walls first, two faces last
    for (std::size_t s = 1; s <= strips; ++s) {
      const auto& call = b.sink.calls[s];
      const bool back = s > strips / 2;
      for (std::size_t i = 0; i + 8 < call.faces.size(); i += 9) {
        // Each quadrilateral's first vertex and normal: outward in x, y (from the centre 5, 5), and toward
        // the front (z < 0) or the back (z > 0), or flat at the wall.
        const auto& v = call.vertices[static_cast<std::size_t>(call.faces[i + 1])];
        const auto& n = call.normals[static_cast<std::size_t>(call.faces[i + 2])];
        EXPECT_GE((v.x - 5) * n.x + (v.y - 5) * n.y, 0) << edge << " strip " << s;
        EXPECT_TRUE(back ? n.z >= 0 : n.z <= 0) << edge << " strip " << s;
      }
    }
  }
}

TEST(CharacterMesh, NoExtrusionNoWallsAndFacesTwoDepthsApart) {
  Built b;
  build(b, {square(0, 0, 10)}, 0x101, 1, 2, 0);
  ASSERT_EQ(b.sink.calls.size(), 4u);  // strips and faces only
  EXPECT_EQ(b.sink.calls[2].vertices[0].z, -2);
  EXPECT_EQ(b.sink.calls[3].vertices[0].z, 2);
}

TEST(CharacterMesh, EdgeNoneGivesDegenerateStripsAndFacesAtTheWallEnds) {
  Built b;
  build(b, {square(0, 0, 10)}, 0, 1, 2, 20);
  ASSERT_EQ(b.sink.calls.size(), 5u);
  const auto& strip = b.sink.calls[1];
  const std::size_t v = strip.vertices.size() / 2;
  for (std::size_t i = 0; i < v; ++i) {
    EXPECT_EQ(strip.vertices[i].x, strip.vertices[v + i].x);
    EXPECT_EQ(strip.vertices[i].z, strip.vertices[v + i].z);
  }
  EXPECT_EQ(b.sink.calls[3].vertices[0].z, -10);
}

TEST(CharacterMesh, RoundProfileNormalsRunFromTheFaceToTheWall) {
  for (int steps : {0, 3}) {
    Built b;
    build(b, {square(0, 0, 10)}, 0x102, 1, 2, 20, steps);
    ASSERT_EQ(b.sink.calls.size(), static_cast<std::size_t>(1 + 2 * (steps + 1) + 2)) << steps;
    const auto& first = b.sink.calls[1];  // front strip at the face
    const std::size_t v = first.vertices.size() / 2;
    for (std::size_t i = 0; i < 2 * v; ++i) EXPECT_EQ(first.normals[i].z, -1) << steps;
    const auto& last = b.sink.calls[static_cast<std::size_t>(1 + steps)];  // front strip at the wall
    for (std::size_t i = 2 * v; i < 4 * v; ++i) EXPECT_EQ(last.normals[i].z, 0) << steps;
  }
}

TEST(CharacterMesh, CreasesFollowTheTurnAngles) {
  // A square (90 degree corners, sharp), and a corner that turns by 3 degrees (smooth although a corner).
  const double a = 3 * M_PI / 180;
  Poly shallow{{0, 0}, {0, 10}, {100, 10}, {200, 10 - 100 * std::tan(a)}, {200, 0}};
  Built sq, sh;
  build(sq, {square(0, 0, 10)}, 0x101, 0, 0, 20);
  build(sh, {shallow}, 0x101, 0, 0, 20);
  const auto& walls = sq.sink.calls[0];
  for (std::size_t i = 0; i < walls.normals.size(); i += 2) {
    // Sharp: leaving and arriving normals differ and are the sides' own.
    EXPECT_NE(walls.normals[i].x * walls.normals[i + 1].x + walls.normals[i].y * walls.normals[i + 1].y, 1.0f);
    EXPECT_EQ(std::fabs(walls.normals[i].x) + std::fabs(walls.normals[i].y), 1.0f);
  }
  const auto& w2 = sh.sink.calls[0];
  int smooth = 0;
  for (std::size_t i = 0; i < w2.normals.size(); i += 2)
    if (w2.normals[i].x == w2.normals[i + 1].x && w2.normals[i].y == w2.normals[i + 1].y) ++smooth;
  EXPECT_EQ(smooth, 1);
}

TEST(CharacterMesh, CurvePointsTurnSharpBeyondAbout23Degrees) {
  // A regular k-gon of on-curve points with a control point on each side: with no curve steps the sides are
  // straight and every vertex comes from a curve (not a corner). 20 degrees stays smooth, 24 turns sharp.
  for (const auto& [k, smoothExpected] : {std::pair{18, true}, std::pair{15, false}}) {
    std::vector<platform::gdi::ContourPoint> ring;
    for (int i = 0; i < k; ++i) {
      const double a0 = -2 * M_PI * i / k, a1 = -2 * M_PI * (i + 1) / k;  // clockwise
      ring.push_back({100 * std::cos(a0), 100 * std::sin(a0), true});
      ring.push_back({50 * (std::cos(a0) + std::cos(a1)), 50 * (std::sin(a0) + std::sin(a1)), false});
    }
    CD3DFont f;
    f.curveSteps = 0;
    f.edgeStyle = 0x101;
    f.extrusionFactor = 0.02;
    f.bevelBorderFactor = f.bevelDepthFactor = 0;
    f.SetMetrics(1000, 800, 200);
    ASSERT_EQ(f.ReadOutlineBuffer(platform::gdi::encode_native_outline({ring})), kBuildOk);
    RecordingSink sink;
    ASSERT_EQ(f.Rebuild(&sink, 0), kBuildOk);
    ASSERT_EQ(f.vertices().size(), static_cast<std::size_t>(k)) << k;
    const auto& walls = sink.calls[0];
    for (std::size_t i = 0; i < walls.normals.size(); i += 2) {
      const bool same = walls.normals[i].x == walls.normals[i + 1].x && walls.normals[i].y == walls.normals[i + 1].y;
      EXPECT_EQ(same, smoothExpected) << k << " vertex " << i / 2;
    }
  }
}

TEST(CharacterMesh, OutlineDoublingBackStillGivesValidFaces) {
  // A contour with a spike folded back on itself along one line.
  Built b;
  build(b, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}, {5, 5}, {5, 0}}}, 0, 0, 0, 20);
  for (const auto& c : b.sink.calls) EXPECT_TRUE(c.indicesValid);
  EXPECT_GE(b.sink.calls.size(), 3u);
}

}  // namespace
}  // namespace engine::glyph
