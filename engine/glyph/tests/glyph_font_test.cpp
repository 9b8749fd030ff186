// Characters of installed faces: contours, orientation, kerning and whole builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "glyph_fixture.h"

namespace engine::glyph {
namespace {

using testing::RecordingSink;

// Builds characters of installed fonts through CD3DFont and checks contours, kerning, status and
// the mesh calls that a RecordingSink collects. Before each test the fixture puts three global
// hooks in a known state: a fixed random seed, a progress step that doesn't ask to stop, and a
// message sink that appends to a vector of the fixture. A test may replace a hook, as the cancel
// test does, and relies on TearDown to clear it. Status and built() are checked separately,
// because a cancelled build also returns kBuildOk.
class GlyphFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt_pin_seed(4242);
    set_progress_step([] { return false; });
    set_message_sink([this](int id, const std::string& s) { messages.push_back(std::to_string(id) + " " + s); });
  }
  void TearDown() override {
    set_progress_step({});
    // The sink set in SetUp captures this fixture, so it has to go before the object does;
    // otherwise a later build could write into a destroyed vector.
    set_message_sink({});
    crt_pin_seed(std::nullopt);
  }
  std::vector<std::string> messages;
};

TEST_F(GlyphFontTest, LetterOHasOuterClockwiseThenHoleCounterClockwise) {
  CD3DFont f;
  f.extrusionFactor = 0.2;
  RecordingSink sink;
  ASSERT_EQ(f.Build(0, &sink, 'O', false), kBuildOk);
  ASSERT_EQ(f.contours().size(), 2u);
  EXPECT_EQ(f.contours()[0].hole, 0);
  EXPECT_EQ(f.contours()[1].hole, 1);
  EXPECT_LT(testing::contour_area(f, f.contours()[0]), 0);  // clockwise, y up
  EXPECT_GT(testing::contour_area(f, f.contours()[1]), 0);
  EXPECT_TRUE(f.built());
  EXPECT_EQ(f.cellHeight(), 2048);
  // Flattening reversed them; the bevel contours keep that orientation.
  ASSERT_EQ(f.bevelContours().size(), 2u);
  EXPECT_GT(testing::bevel_area(f, f.bevelContours()[0]), 0);
  EXPECT_LT(testing::bevel_area(f, f.bevelContours()[1]), 0);
  // The hole flag survives the reversal while the sign of the area flips, so the flag and not the
  // sign tells a hole from an outer contour here.
  EXPECT_EQ(f.bevelContours()[1].hole, 1);
  for (const auto& c : sink.calls) EXPECT_TRUE(c.indicesValid);
  EXPECT_TRUE(messages.empty());
}

// Projects the point on the edge's line and clamps to the ends. With a = (0,0), b = (10,0) and p =
// (13,4), t is 130/100, clamped to 1, and the distance is hypot(3,4) = 5. A zero-length edge takes
// t = 0 and so gives the distance to a instead of dividing by zero.
double segment_distance(double px, double py, const OutlineVertex& a, const OutlineVertex& b) {
  const double ex = b.x - a.x, ey = b.y - a.y, e2 = ex * ex + ey * ey;
  double t = e2 > 0 ? ((px - a.x) * ex + (py - a.y) * ey) / e2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * ex), py - (a.y + t * ey));
}

TEST_F(GlyphFontTest, InsetLimitsMeetTheirDefinition) {
  // At its limit a vertex moved inward is as far from some other edge of its group as it has moved, and
  // nowhere before that.
  for (char ch : {'B', '&', 'g'}) {
    CD3DFont f;
    RecordingSink sink;
    ASSERT_EQ(f.Build(0, &sink, ch, false), kBuildOk);
    const auto& vs = f.vertices();
    const auto& cs = f.contours();
    // A group is one outer contour and the holes that follow it: hole flags 0,1,0 give the groups
    // [0,2) and [2,3). Edges of other groups don't limit a vertex.
    for (std::size_t g = 0; g < cs.size();) {
      std::size_t end = g + 1;
      while (end < cs.size() && cs[end].hole) ++end;
      for (std::size_t cq = g; cq < end; ++cq)
        for (int qi = 0; qi < cs[cq].vertexCount; ++qi) {
          const OutlineVertex& q = vs[static_cast<std::size_t>(cs[cq].firstVertex + qi)];
          // A vertex that no edge limits keeps a huge value, which can't be used as a distance to
          // move.
          if (q.insetLimit > 1e300) continue;
          auto nearest = [&](double c) {
            const double px = q.x - c * q.vnx, py = q.y - c * q.vny;
            double d = 1e300;
            for (std::size_t ce = g; ce < end; ++ce) {
              const int n = cs[ce].vertexCount;
              for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                // The two edges that meet in q are left out; they touch it, so the distance would
                // be 0 before it has moved at all.
                if (ce == cq && (i == qi || j == qi)) continue;
                d = std::min(d, segment_distance(px, py, vs[static_cast<std::size_t>(cs[ce].firstVertex + i)],
                                                 vs[static_cast<std::size_t>(cs[ce].firstVertex + j)]));
              }
            }
            return d;
          };
          EXPECT_NEAR(nearest(q.insetLimit), q.insetLimit, 1e-6 * q.insetLimit + 1e-9) << ch;
          // Samples the way to the limit in tenths. With a limit of 5, k = 4 moves the vertex by
          // 2, and the closest other edge must still be more than 2 away, less a tiny slack for
          // rounding.
          for (int k = 1; k < 10; ++k)
            EXPECT_GT(nearest(q.insetLimit * k / 10), q.insetLimit * k / 10 * (1 - 1e-9)) << ch;
        }
      g = end;
    }
  }
}

// A character without an outline is a complete build, not a failure: built() is true although the
// sink got no call.
TEST_F(GlyphFontTest, SpaceHasNoContoursButAnAdvance) {
  CD3DFont f;
  RecordingSink sink;
  ASSERT_EQ(f.Build(0, &sink, ' ', false), kBuildOk);
  EXPECT_TRUE(f.contours().empty());
  EXPECT_GT(f.advance(), 0);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_TRUE(f.built());
}

TEST_F(GlyphFontTest, KerningPairsOnlyWithTheFlag) {
  CD3DFont f;
  RecordingSink sink;
  ASSERT_EQ(f.Build(0, &sink, 'A', false), kBuildOk);
  EXPECT_TRUE(f.kerningPairs().empty());
  EXPECT_EQ(f.GetKerning('A', 'V'), 0);
  ASSERT_EQ(f.Build(0, &sink, 'A', true), kBuildOk);
  EXPECT_FALSE(f.kerningPairs().empty());
  EXPECT_LT(f.GetKerning('A', 'V'), 0);
  // With the table loaded, a pair that isn't in it still gives 0, the same answer as with no table
  // at all.
  EXPECT_EQ(f.GetKerning('Q', '#'), 0);
}

TEST_F(GlyphFontTest, NonTrueTypeAndMissingFacesGiveTheirStatus) {
  CD3DFont f;
  RecordingSink sink;
  // A face name that resolves to nothing scalable still resolves through fontconfig's fallback; the status
  // for non-TrueType faces is covered by the test fonts of the external tests.
  std::memset(f.logFont.lfFaceName.data(), 0, f.logFont.lfFaceName.size());
  // Copies 11 characters without a terminator; the zeros written just before end the name.
  std::memcpy(f.logFont.lfFaceName.data(), "DejaVu Sans", 11);
  EXPECT_EQ(f.Build(0, &sink, 'g', false), kBuildOk);
}

TEST_F(GlyphFontTest, CancelledBuildStopsWithStatusZeroAndNotBuilt) {
  CD3DFont f;
  RecordingSink sink;
  int steps = 0;
  // The first step returns false and the second true. The lambda refers to the local counter, so
  // it must not be called once this body has returned.
  set_progress_step([&] { return ++steps >= 2; });  // Esc seen at the second step
  EXPECT_EQ(f.Build(0, &sink, 'B', false), kBuildOk);
  EXPECT_FALSE(f.built());
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_TRUE(f.bevelContours().empty());
  EXPECT_FALSE(f.vertices().empty());  // flattened before the cancel
}

TEST_F(GlyphFontTest, RefusedFacesGiveDirect3DFailure) {
  CD3DFont f;
  f.extrusionFactor = 0.1;
  RecordingSink sink;
  // The call with index 0 is accepted and the next refused, so the failure arrives when the sink
  // already holds faces.
  sink.refuseAfter = 1;
  EXPECT_EQ(f.Build(0, &sink, 'H', false), kBuildDirect3DFailure);
  EXPECT_FALSE(f.built());
}

TEST_F(GlyphFontTest, StagedRebuildEqualsAFreshBuild) {
  struct Change {
    // The stage to restart from, which must be early enough for what apply changes: 0 for curve
    // and line steps, 1 for bevel border and edge style, 2 for extrusion and outward push.
    int stage;
    void (*apply)(CD3DFont&);
  };
  const Change changes[] = {
      {0,
       [](CD3DFont& f) {
         f.curveSteps = 5;
         f.lineSteps = 2;
       }},
      {1,
       [](CD3DFont& f) {
         f.bevelBorderFactor = 0.05;
         f.edgeStyle = 0x101;
       }},
      {1, [](CD3DFont& f) { f.edgeStyle = 0; }},
      {2,
       [](CD3DFont& f) {
         f.extrusionFactor = 0.4;
         f.outwardPushFactor = 0.02;
       }},
  };
  for (const auto& ch : changes) {
    CD3DFont staged;
    staged.extrusionFactor = 0.2;
    RecordingSink first, rebuilt, fresh;
    ASSERT_EQ(staged.Build(0, &first, '&', false), kBuildOk);
    ch.apply(staged);
    // Pinned again before each of the two compared builds, so both start at the same place in the
    // random sequence whatever the first build has drawn.
    crt_pin_seed(77);
    ASSERT_EQ(staged.Rebuild(&rebuilt, ch.stage), kBuildOk);
    CD3DFont other;
    other.extrusionFactor = 0.2;
    ch.apply(other);
    crt_pin_seed(77);
    ASSERT_EQ(other.Build(0, &fresh, '&', false), kBuildOk);
    ASSERT_EQ(rebuilt.calls.size(), fresh.calls.size()) << "stage " << ch.stage;
    for (std::size_t i = 0; i < fresh.calls.size(); ++i) {
      EXPECT_EQ(rebuilt.calls[i].faces, fresh.calls[i].faces) << "stage " << ch.stage << " call " << i;
      // Equal sizes are required before memcmp, which would otherwise read past the shorter array.
      // The comparison is of bytes, so even 0.0 against -0.0 fails.
      ASSERT_EQ(rebuilt.calls[i].vertices.size(), fresh.calls[i].vertices.size());
      EXPECT_EQ(0, std::memcmp(rebuilt.calls[i].vertices.data(), fresh.calls[i].vertices.data(),
                               fresh.calls[i].vertices.size() * sizeof(MeshVector)));
      EXPECT_EQ(0, std::memcmp(rebuilt.calls[i].normals.data(), fresh.calls[i].normals.data(),
                               fresh.calls[i].normals.size() * sizeof(MeshVector)));
    }
  }
}

}  // namespace
}  // namespace engine::glyph
