/*
 * Checks how two key frames are compared and blended into a working record, and how a document
 * moves between them. The interpolation tests change the first and last records, compute a mask of
 * the field groups that differ, then ask for a frame by index and read the working record. The
 * switch test follows the document's `current` pointer between its own two records, and the last
 * test copies field groups chosen by mask bits.
 */
#include "editor/document/key_frame_interpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "document_fixture.h"
#include "editor/document/title_forge_doc.h"
#include "engine/support/colour.h"

using namespace editor;
using title::TitleRecord;

namespace {

// The interpolator keeps the addresses of the sibling members, so later changes to the settings or
// records take effect, and a copy of this struct would still work on the original's records.
struct KeyFrames {
  AnimationSettings settings;
  TitleRecord first, last, working;
  KeyFrameInterpolator k{&settings, &first, &last, &working};
  KeyFrames() {
    // Ten frames have the indices 0 to 9, so the blend weights are ninths.
    settings.frameCount = 10;
    // Fields that the interpolator leaves alone therefore read as the first key frame's.
    working = first;
  }
};

// A full turn rounded to float, as records hold angles. It lies about 1.7e-7 above the double
// value, so the whole-turn check needs a tolerance.
constexpr float kTwoPiF = static_cast<float>(2.0 * std::numbers::pi);

}  // namespace

// The low bits name the groups that differ; 0x80000000 is added when the difference counts as
// unlike ends. An orientation changed by a whole turn gives 0x20 alone, because both ends show the
// same pose although the title turns in between.
TEST(KeyFrameDifference, MaskTable) {
  struct Case {
    const char* what;
    std::function<void(TitleRecord& a, TitleRecord& b)> change;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {"nothing", [](TitleRecord&, TitleRecord&) {}, 0},
      {"extrusion", [](TitleRecord&, TitleRecord& b) { b.extrusion = 1; }, 0x80000001},
      {"bevel intensity", [](TitleRecord&, TitleRecord& b) { b.bevelIntensity = 1; }, 0x80000002},
      {"transparency", [](TitleRecord&, TitleRecord& b) { b.transparency = 9; }, 0x80000004},
      {"shininess", [](TitleRecord&, TitleRecord& b) { b.shininess = 9; }, 0x80000008},
      {"specular alone keeps the ends equal", [](TitleRecord&, TitleRecord& b) { b.specularColor.hue = 9; }, 0x10},
      {"orientation by a whole turn", [](TitleRecord& a, TitleRecord&) { a.orientation[0] = -kTwoPiF; }, 0x20},
      {"orientation by half a turn", [](TitleRecord&, TitleRecord& b) { b.orientation[2] = 3.14f; }, 0x80000020},
      {"position", [](TitleRecord&, TitleRecord& b) { b.position[1] = 1; }, 0x80000040},
      {"camera z", [](TitleRecord&, TitleRecord& b) { b.cameraZ = -9; }, 0x80000080},
      {"field of view", [](TitleRecord&, TitleRecord& b) { b.fieldOfView = 30; }, 0x80000100},
      {"directional light by whole turns", [](TitleRecord&, TitleRecord& b) { b.lights[1].angles[1] += kTwoPiF; },
       0x400},
      {"directional light third angle is ignored", [](TitleRecord&, TitleRecord& b) { b.lights[1].angles[2] = 1; }, 0},
      {"point light position",
       [](TitleRecord& a, TitleRecord& b) {
         // With type 1 at both ends the light is compared by position (0x800) and not by angles
         // (0x400).
         a.lights[2].type = b.lights[2].type = 1;
         b.lights[2].position[0] = 0;
       },
       0x80000800},
      {"light colour", [](TitleRecord&, TitleRecord& b) { b.lights[0].color.brightness = 1; }, 0x80002000},
      {"light off in the first key frame", [](TitleRecord&, TitleRecord& b) { b.lights[3].color.hue = 200; }, 0},
      {"ambient", [](TitleRecord&, TitleRecord& b) { b.ambientColor.brightness = 99; }, 0x80020000},
      {"wrap without texture", [](TitleRecord&, TitleRecord& b) { b.wrapOrigin[0] = 1; }, 0},
      {"wrap origin with texture",
       [](TitleRecord& a, TitleRecord& b) {
         // State 0 means an applied texture. Setting it in the first record is enough for the wrap
         // fields to be compared.
         a.textureState = 0;
         b.wrapOrigin[0] = 1;
       },
       0x80040000},
      {"wrap angles by a whole turn",
       [](TitleRecord& a, TitleRecord& b) {
         // The wrap origin and wrap angles share bit 0x40000, but a whole turn does not set the
         // top bit.
         a.textureState = 0;
         b.wrapAngles[2] = kTwoPiF;
       },
       0x40000},
      {"background colour", [](TitleRecord&, TitleRecord& b) { b.backgroundColor.brightness = 5; }, 0x80080000},
      {"background colour under an image",
       [](TitleRecord& a, TitleRecord& b) {
         // The image in the first key frame covers the colour, so the colour difference drops out
         // of the mask.
         a.backgroundImageOn = 1;
         b.backgroundColor.brightness = 5;
       },
       0},
  };
  for (const Case& c : cases) {
    // A new pair of default records for each case keeps one change from leaking into the next
    // mask.
    KeyFrames f;
    c.change(f.first, f.last);
    EXPECT_EQ(static_cast<std::uint32_t>(f.k.ComputeDifference()), c.mask) << c.what;
    EXPECT_EQ(static_cast<std::uint32_t>(f.k.difference), c.mask) << c.what;
  }
}

TEST(KeyFrameDifference, WholeTurnsCountOnBothSidesOfAFullTurn) {
  const double turn = 2.0 * std::numbers::pi;
  struct Case {
    double d;
    bool whole;
  };
  // The tolerance lies between 1e-5 and 0.001. It has to work on both sides of a multiple: an
  // angle 1e-5 short of a turn leaves a remainder near a full turn, not near zero.
  const Case cases[] = {{0, true},
                        {turn, true},
                        {-turn, true},
                        {3 * turn, true},
                        {double(-kTwoPiF), true},
                        {turn - 1e-5, true},
                        {-(turn - 1e-5), true},
                        {1e-5, true},
                        {-1e-5, true},
                        {0.5, false},
                        {-0.5, false},
                        {-3.0, false},
                        {turn - 0.001, false},
                        {-(turn - 0.001), false},
                        {turn + 0.001, false}};
  for (const Case& c : cases) EXPECT_EQ(IsWholeTurn(c.d), c.whole) << c.d;
}

TEST(KeyFrameInterpolation, IntegersTruncateTowardZero) {
  KeyFrames f;
  // Both ends have hue 38, so the components are blended directly and not through RGB.
  f.first.surfaceColor = {38, 60, 255};
  f.last.surfaceColor = {38, 0, 255};
  f.first.shininess = 32;
  f.last.shininess = 33;
  f.first.ambientColor = {0, 0, 0};
  // A negative brightness is no real colour; it is here to tell truncation from rounding down.
  f.last.ambientColor = {0, 0, -10};
  f.k.ComputeDifference();
  f.k.InterpolateFrame(3);
  EXPECT_EQ(f.working.surfaceColor.saturation, 40);  // (60 * 6 + 0 * 3) / 9
  EXPECT_EQ(f.working.surfaceColor.hue, 38);
  EXPECT_EQ(f.working.shininess, 32);                // 291 / 9 = 32.3
  EXPECT_EQ(f.working.ambientColor.brightness, -3);  // -30 / 9 = -3.33, not -4
  f.k.InterpolateFrame(9);
  EXPECT_EQ(f.working.surfaceColor.saturation, 0);
  EXPECT_EQ(f.working.shininess, 33);
}

TEST(KeyFrameInterpolation, DifferentHuesGoThroughRgb) {
  KeyFrames f;
  f.first.backgroundColor = {0, 255, 255};   // red
  f.last.backgroundColor = {240, 255, 255};  // blue
  f.k.ComputeDifference();
  f.k.InterpolateFrame(4);
  engine::RgbColour p = engine::HSBToRGB(f.first.backgroundColor);
  engine::RgbColour q = engine::HSBToRGB(f.last.backgroundColor);
  // Each channel takes 5/9 of the first colour and 4/9 of the last in integer arithmetic, so a
  // channel falling from 255 to 0 gives 1275 / 9 = 141.
  engine::RgbColour m{(p.red * 5 + q.red * 4) / 9, (p.green * 5 + q.green * 4) / 9, (p.blue * 5 + q.blue * 4) / 9};
  EXPECT_EQ(f.working.backgroundColor, engine::RGBToHSB(m));
  // Blending the hue itself would give 240 * 4 / 9 = 106.
  EXPECT_NE(f.working.backgroundColor.hue, 106);  // not a hue-wise blend
}

TEST(KeyFrameInterpolation, FloatsUseDoublesAndEndsAreExact) {
  KeyFrames f;
  // Seven frames give a divisor of 6, so frame 2 is one third of the way: 6 becomes 2 and 3
  // becomes 1.
  f.settings.frameCount = 7;
  f.last.position = {6.0f, -3.0f, 0.1f};
  f.last.extrusion = 3.0;
  f.last.orientation = {1.0f, 2.0f, 3.0f};
  f.last.lights[0].angles = {9.0f, 9.0f, 9.0f};
  f.k.ComputeDifference();
  f.k.InterpolateFrame(2);
  EXPECT_FLOAT_EQ(f.working.position[0], 2.0f);
  EXPECT_FLOAT_EQ(f.working.position[2], static_cast<float>(0.1f * 2.0 / 6.0));
  EXPECT_DOUBLE_EQ(f.working.extrusion, 1.0);
  EXPECT_FLOAT_EQ(f.working.lights[0].angles[2], f.first.lights[0].angles[2]);  // third angle untouched
  f.k.InterpolateFrame(0);
  // Comparing stored bytes shows a rounding error in any stored field, not just in those that were
  // changed.
  EXPECT_EQ(doctest::stored(f.working), doctest::stored(f.first));
  f.k.InterpolateFrame(6);
  EXPECT_EQ(f.working.position, f.last.position);
  EXPECT_EQ(f.working.orientation, f.last.orientation);
}

TEST(KeyFrameInterpolation, FieldOfViewFollowsTheFocalLength) {
  KeyFrames f;
  f.settings.frameCount = 3;
  f.first.fieldOfView = 30;
  f.last.fieldOfView = 60;
  f.k.ComputeDifference();
  f.k.InterpolateFrame(1);
  // The focal length that gives a view of v degrees; v * pi / 360 is half the angle in radians.
  // Views of 30 and 60 give about 65.3 and 30.3, whose mean 47.8 is a view of about 40.2 degrees.
  auto focal = [](double v) { return 17.5 / std::tan(v * std::numbers::pi / 360); };
  double mean = (focal(30) + focal(60)) / 2;
  EXPECT_FLOAT_EQ(f.working.fieldOfView, static_cast<float>(std::atan(17.5 / mean) * 360 / std::numbers::pi));
  // A plain mean of the angles would be 45, which this bound rules out.
  EXPECT_LT(f.working.fieldOfView, 44.0f);
  // Equal views are left alone; a view of 0 degrees gives no NaN.
  f.first.fieldOfView = 0;
  f.k.ComputeDifference();
  for (int a = 0; a < 3; ++a) {
    f.k.InterpolateFrame(a);
    EXPECT_FALSE(std::isnan(f.working.fieldOfView)) << a;
  }
  EXPECT_FLOAT_EQ(f.working.fieldOfView, 60.0f);
}

TEST(KeyFrameInterpolation, TwoFramesAndBadFrameCountsNeverDivideByZero) {
  // Taken as they are, these counts would give the divisors 1, 0, -1 and -6. All four must act as
  // two frames: index 0 is the first key frame and index 1 the last.
  for (std::int32_t n : {2, 1, 0, -5}) {
    KeyFrames f;
    f.settings.frameCount = n;
    f.last.extrusion = 4.0;
    f.last.shininess = 10;
    f.k.ComputeDifference();
    f.k.InterpolateFrame(0);
    EXPECT_DOUBLE_EQ(f.working.extrusion, 0.0) << n;
    f.k.InterpolateFrame(1);
    EXPECT_DOUBLE_EQ(f.working.extrusion, 4.0) << n;
    EXPECT_EQ(f.working.shininess, 10) << n;
  }
}

TEST(KeyFrameInterpolation, LightsOffInTheFirstKeyFrameStayAsTheyAre) {
  KeyFrames f;
  // Light 3 is off in a default record and light 0 is on. The first key frame decides, so even at
  // the last frame light 3 keeps its old colour.
  f.last.lights[3].color = {100, 100, 100};
  f.last.lights[0].color = {38, 43, 41};
  f.k.ComputeDifference();
  f.k.InterpolateFrame(9);
  EXPECT_EQ(f.working.lights[3].color, f.first.lights[3].color);
  EXPECT_EQ(f.working.lights[0].color, f.last.lights[0].color);
}

TEST(KeyFrameSwitch, FirstSwitchCopiesAndMovesImagesAndBackMovesThemBack) {
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  doc.current->texture = doctest::make_image(24, 8, 8, 1);
  doc.current->textureState = 0;
  doc.current->extrusion = 2.5;
  // A record size of 0 marks a last key frame that was never set up.
  EXPECT_EQ(doc.lastFrame.recordSize, 0u);
  // The wanted key frame goes into the settings first; SwitchKeyFrame then brings `current` into
  // line with it.
  doc.settings.currentKeyFrame = 1;
  doc.SwitchKeyFrame();
  EXPECT_EQ(doc.current, &doc.lastFrame);
  EXPECT_EQ(doc.settings.lastFrameUnset, 0);
  EXPECT_DOUBLE_EQ(doc.lastFrame.extrusion, 2.5);
  EXPECT_TRUE(doc.lastFrame.texture.filled());
  // The image is moved and not copied, and its header is cleared as well, so one key frame at a
  // time owns the pixels.
  EXPECT_FALSE(doc.firstFrame.texture.filled());
  EXPECT_EQ(doc.firstFrame.texture.tag, 0u);

  doc.lastFrame.extrusion = 5.0;  // not shared
  doc.lastFrame.set_text("ABC");  // shared
  doc.settings.currentKeyFrame = 0;
  doc.SwitchKeyFrame();
  EXPECT_EQ(doc.current, &doc.firstFrame);
  EXPECT_TRUE(doc.firstFrame.texture.filled());
  EXPECT_FALSE(doc.lastFrame.texture.filled());
  EXPECT_EQ(doc.firstFrame.charCount, 3);
  EXPECT_DOUBLE_EQ(doc.firstFrame.extrusion, 2.5);
  // Extrusion is the one difference left: the text was carried over by the switch, and the image
  // that now sits in one record does not count.
  EXPECT_EQ(doc.UpdateDifference(), static_cast<std::int32_t>(0x80000001u));
  // The working record refers to the same pixels as the first key frame and holds no copy of them.
  EXPECT_TRUE(doc.working.texture.shares_pixels_with(doc.firstFrame.texture));
}

TEST(KeyFrameGroups, AnimationPresetGroupsCopyTheirFieldSets) {
  TitleRecord a, b;
  b.extrusion = 3;
  b.edgeStyle = title::kEdgeFlat;
  b.lights[2].on = 0;
  b.fieldOfView = 20;
  b.wrapOrigin[1] = 2;
  b.backgroundColor.hue = 7;
  TitleRecord t = a;
  // Bit 0x1 stands for extrusion in the difference mask, but here it brings the edge style along
  // too. The lights stay as they were.
  KeyFrameInterpolator::CopyAttributeGroups(t, b, 0x1);
  EXPECT_DOUBLE_EQ(t.extrusion, 3);
  EXPECT_EQ(t.edgeStyle, title::kEdgeFlat);
  EXPECT_EQ(t.lights[2].on, 1);
  // Groups can be combined in one call. The on switch of a light, which 0x1 left alone, arrives
  // with this set.
  KeyFrameInterpolator::CopyAttributeGroups(t, b, 0x2000 | 0x100 | 0x40000 | 0x80000);
  EXPECT_EQ(t.lights[2].on, 0);
  EXPECT_FLOAT_EQ(t.fieldOfView, 20);
  EXPECT_FLOAT_EQ(t.wrapOrigin[1], 2);
  EXPECT_EQ(t.backgroundColor.hue, 7);
}
