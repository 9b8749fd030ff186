// The handler tables of the pages and the mouse: every drag of the six modes with both buttons, every
// status text, and the light, texture and background page handlers (control, field, undo group, renderer
// update; an equal value does nothing); the page comes back with the title after undo and key-frame moves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "editor/app/tests/app_fixture.h"
#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"
#include "editor/export/image_loading.h"

namespace editor {
namespace {

using testing::Up;
using testing::ViewFixture;

// Runs each row on its own: press at (10, 10), one move to (110, 110), release. It then compares
// how far the two fields moved, the undo step and its group, the renderer update and the start of
// the status text.
TEST(DragTable, SixModesAndBothButtons) {
  struct Case {
    int mode;
    bool right;
    int lightType;                                    // for the light mode
    // Both return references into the record, so the same accessor reads the field before and
    // after the drag. A null x marks a row whose sideways motion has no field to check; y is set
    // in every row.
    std::function<float&(title::TitleRecord&)> x, y;  // targets of +100 pixels right and down
    // The sign carries the direction. With 75 pixels to a unit, 100 pixels right give +1.333, and
    // 100 pixels down give -1.333 because screen y grows downwards.
    float dx, dy;                                     // their change for that motion
    std::int32_t group;
    std::string update;
    const char* status;
  };
  // The lambda returned captures i and pos by value, since it outlives this call. Its float&
  // return type must stay, because otherwise it would hand back a copy that cannot serve as the
  // reference the table needs.
  auto light = [](int i, bool pos) {
    return [i, pos](title::TitleRecord& r) -> float& { return pos ? r.lights[0].position[i] : r.lights[0].angles[i]; };
  };
  using R = title::TitleRecord;
  // The rates differ by kind: positions move 1/75 a pixel, object and light angles -0.02, texture
  // fields 1/300. The right button drives the third component, except in texture size mode, where
  // it moves textureOrigin in both directions. Texture rotation crosses the axes: sideways motion
  // turns wrapAngles[1], vertical motion wrapAngles[0].
  const Case cases[] = {
      {kModeMoveObject, false, 0, [](R& r) -> float& { return r.position[0]; },
       [](R& r) -> float& { return r.position[1]; }, 100 / 75.0f, -100 / 75.0f, kGroupPlacement,
       Up(SceneUpdate::TitlePosition), "Title Position"},
      {kModeMoveObject, true, 0, nullptr, [](R& r) -> float& { return r.position[2]; }, 0, -100 / 75.0f,
       kGroupPlacement, Up(SceneUpdate::TitlePosition), "Title Position"},
      {kModeRotateObject, false, 0, [](R& r) -> float& { return r.orientation[0]; },
       [](R& r) -> float& { return r.orientation[1]; }, -2.0f, -2.0f, kGroupPlacement,
       Up(SceneUpdate::TitleOrientation), "Title Orientation"},
      {kModeRotateObject, true, 0, nullptr, [](R& r) -> float& { return r.orientation[2]; }, 0, -2.0f, kGroupPlacement,
       Up(SceneUpdate::TitleOrientation), "Title Orientation"},
      {kModeLight, false, 1, light(0, true), light(1, true), 100 / 75.0f, -100 / 75.0f, kGroupLightColour,
       Up(SceneUpdate::LightPosition, 0), "Light 1 Position"},
      {kModeLight, true, 1, nullptr, light(2, true), 0, -100 / 75.0f, kGroupLightColour,
       Up(SceneUpdate::LightPosition, 0), "Light 1 Position"},
      {kModeLight, false, 0, light(0, false), light(1, false), -2.0f, -2.0f, kGroupLightColour,
       Up(SceneUpdate::LightPlacement, 0), "Light 1 Direction"},
      {kModeLight, true, 0, nullptr, light(2, false), 0, -2.0f, kGroupLightColour, Up(SceneUpdate::LightPlacement, 0),
       "Light 1 Direction"},
      {kModeTexturePosition, false, 0, [](R& r) -> float& { return r.wrapOrigin[0]; },
       [](R& r) -> float& { return r.wrapOrigin[1]; }, 1 / 3.0f, -1 / 3.0f, kGroupTexture, Up(SceneUpdate::TextureWrap),
       "Texture Image Position"},
      {kModeTexturePosition, true, 0, nullptr, [](R& r) -> float& { return r.wrapOrigin[2]; }, 0, -1 / 3.0f,
       kGroupTexture, Up(SceneUpdate::TextureWrap), "Texture Image Position"},
      {kModeTextureRotation, false, 0, [](R& r) -> float& { return r.wrapAngles[1]; },
       [](R& r) -> float& { return r.wrapAngles[0]; }, -1 / 3.0f, -1 / 3.0f, kGroupTexture,
       Up(SceneUpdate::TextureWrap), "Texture Image Orientation"},
      {kModeTextureRotation, true, 0, nullptr, [](R& r) -> float& { return r.wrapAngles[2]; }, 0, -1 / 3.0f,
       kGroupTexture, Up(SceneUpdate::TextureWrap), "Texture Image Orientation"},
      {kModeTextureSize, false, 0, [](R& r) -> float& { return r.textureScale[0]; },
       [](R& r) -> float& { return r.textureScale[1]; }, -1 / 3.0f, -1 / 3.0f, kGroupTexture,
       Up(SceneUpdate::TextureWrap), "Texture Image Mapping Scale"},
      {kModeTextureSize, true, 0, [](R& r) -> float& { return r.textureOrigin[0]; },
       [](R& r) -> float& { return r.textureOrigin[1]; }, 1 / 3.0f, -1 / 3.0f, kGroupTexture,
       Up(SceneUpdate::TextureWrap), "Texture Image Origin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.right ? " right" : " left") + " type " + std::to_string(c.lightType));
    // A fresh fixture per row keeps the undo history empty at the start, so the single step
    // counted below belongs to this drag.
    ViewFixture f;
    title::TitleRecord& r = *f.doc.current;
    r.lights[0].on = 1;
    r.lights[0].type = c.lightType;
    f.window.controls.bars.mouseMode = c.mode;
    // The start values are taken before the press and the checks compare differences, so the rows
    // hold whatever title the fixture starts with.
    const float x0 = c.x ? c.x(r) : 0, y0 = c.y(r);
    // Emptied just before the press, because the update is looked up below by its place in the
    // log, as the second entry of this drag.
    f.log.calls.clear();
    f.view.OnButtonDown(c.right, 10, 10);
    ASSERT_TRUE(f.view.Dragging());
    f.view.OnMouseMove(110, 110);
    f.view.OnButtonUp(110, 110);
    if (c.x) {
      EXPECT_NEAR(c.x(r) - x0, c.dx, 1e-5);
    }
    EXPECT_NEAR(c.y(r) - y0, c.dy, 1e-5);
    EXPECT_EQ(f.doc.undoHistory.undo_size(), 1u);
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), c.group);
    EXPECT_EQ(f.log.calls[1], c.update);
    // rfind with position 0 matches at the very start or not at all, which makes this a prefix
    // test. The values after the name are left to the StatusTexts test.
    EXPECT_EQ(f.window.controls.message.rfind(c.status, 0), 0u) << f.window.controls.message;
  }
}

TEST(StatusTexts, EveryIdFilledFromTheRecord) {
  ViewFixture f;
  title::TitleRecord& r = *f.doc.current;
  // Positions are shown in hundredths as whole numbers: 1.234 becomes 123, -0.5 becomes -50 and
  // 0.02 becomes 2.
  r.position = {1.234f, -0.5f, 0.02f};
  // The text crosses the first two angles and negates them: X shows -0.25 rad as -14 degrees and Y
  // shows -0.5 rad as -29. Z keeps its sign, -1 rad being -57.
  r.orientation = {0.5f, 0.25f, -1.0f};
  r.currentLight = 1;
  r.lights[1].position = {1.0f, 2.0f, 3.0f};
  // A light direction is crossed and negated in the same way, -0.2 rad giving -11 and -0.1 giving
  // -6. The third angle is set here but does not appear in the text.
  r.lights[1].angles = {0.1f, 0.2f, 0.3f};
  // Colours are stored as hue, saturation, brightness and listed in the opposite order, so 10, 20,
  // 30 reads as brightness 30, saturation 20, hue 10.
  r.lights[1].color = {10, 20, 30};
  r.ambientColor = {40, 50, 60};
  r.wrapOrigin = {0.1f, 0.2f, 0.3f};
  r.wrapAngles = {3.14159265f, 0.0f, 1.0f};
  r.textureScale = {2.0f, 0.5f};
  r.textureOrigin = {-0.25f, 0.75f};
  r.fieldOfView = 45.0f;
  // The distance is the camera's z times -10, so -8 is shown as 80.
  r.cameraZ = -8.0f;
  r.surfaceColor = {1, 2, 3};
  r.specularColor = {4, 5, 6};
  r.shininess = 25;
  r.backgroundColor = {7, 8, 9};
  const std::pair<std::uint32_t, const char*> cases[] = {
      {9107, "Title Position (X, Y, Z) = (123, -50, 2)"},
      {9108, "Title Orientation (X, Y, Z) = (-14, -29, -57) degree"},
      {9109, "Light 2 Position (X, Y, Z) = (100, 200, 300)"},
      {9110, "Light 2 Direction (X, Y) = (-11, -6) degree"},
      {9111, "Light 2 Color (Brightness = 30, Saturation = 20, Hue = 10)"},
      {9112, "Ambient Light Color (Brightness = 60, Saturation = 50, Hue = 40)"},
      {9113, "Texture Image Position (X, Y, Z) = (10, 20, 30)"},
      {9114, "Texture Image Orientation (X, Y, Z) = (0, -180, 57) degree"},
      {9115, "Texture Image Mapping Scale (X, Y) = (200, 50)"},
      {9116, "Camera Focal Length: 42 mm (45 degree)"},
      {9117, "Camera Distance: 80"},
      {9118, "Surface Color (Brightness = 3, Saturation = 2, Hue = 1)"},
      {9119, "Specular Color (Brightness = 6, Saturation = 5, Hue = 4)"},
      {9120, "Shininess 25"},
      {9121, "Background Color (Brightness = 9, Saturation = 8, Hue = 7)"},
      {9122, "Texture Image Origin (X, Y) = (-25, 75)"},
      {9200, ""},  // any other id clears the pane
  };
  // All ids are formatted from the one record. The unknown id has to stay last: the pane then
  // still holds the text of 9122, so an empty message proves that it was cleared.
  for (const auto& [id, text] : cases) {
    f.view.UpdateStatusText(id);
    EXPECT_EQ(f.window.controls.message, text) << id;
  }
}

TEST(PageCommands, LightsPage) {
  ViewFixture f;
  auto& bars = f.window.controls.bars;
  bars.currentPage = 134;
  title::TitleRecord& r = *f.doc.current;
  // Lights 1 and 2 start on, 3 and 4 off; the steps below depend on that pattern and on light 1
  // being current.
  for (int i = 0; i < 4; ++i) r.lights[i].on = i < 2;
  r.currentLight = 0;
  auto& page = f.window.controls.page;
  // Light type: entries 0 and 1 only; the same type does nothing.
  page.combos[1053] = r.lights[0].type != 0 ? 1 : 0;
  f.view.OnPageChoice(1053);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  page.combos[1053] = r.lights[0].type != 0 ? 0 : 1;
  f.log.calls.clear();
  f.view.OnPageChoice(1053);
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupLightColour);
  EXPECT_EQ(f.log.calls[0], Up(SceneUpdate::LightType, 0));
  // Entry 2 lies outside the two light types, so the choice must leave the undo history at the
  // count taken next.
  page.combos[1053] = 2;
  const std::size_t steps = f.doc.undoHistory.undo_size();
  f.view.OnPageChoice(1053);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), steps);
  // The radio of light 2 makes it current without an undo step.
  f.view.OnPageSwitch(1102, true);
  // The radios run from 1101 and the check boxes from 1093, one for each light, so 1102 stands for
  // index 1 and 1095 for index 2.
  EXPECT_EQ(r.currentLight, 1);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), steps);
  EXPECT_TRUE(page.checks[1102]);
  // Switching on light 3 from its check box makes it current; off again, the first light on is current.
  f.view.OnPageSwitch(1095, true);
  EXPECT_EQ(r.lights[2].on, 1);
  EXPECT_EQ(r.currentLight, 2);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), steps + 1);
  f.view.OnPageSwitch(1095, false);
  EXPECT_EQ(r.lights[2].on, 0);
  EXPECT_EQ(r.currentLight, 0);
  EXPECT_TRUE(page.checks[1101]);
  EXPECT_FALSE(page.enabled[1103]);
  // All lights off: the current light stays.
  f.view.OnPageSwitch(1094, false);
  // Light 2 went off just before, so this switches off the last one lit. No other light can take
  // over, and index 0 remains current with its colour slider 1054 disabled.
  f.view.OnPageSwitch(1093, false);
  EXPECT_EQ(r.currentLight, 0);
  EXPECT_FALSE(page.enabled[1054]);
  EXPECT_EQ(r.lights[0].on, f.doc.lastFrame.lights[0].on);  // shared by both key frames
}

TEST(PageCommands, TextureAndBackgroundPages) {
  ViewFixture f;
  auto& bars = f.window.controls.bars;
  auto& page = f.window.controls.page;
  title::TitleRecord& r = *f.doc.current;
  bars.currentPage = 137;
  // "Use Image" without pixels: nothing recorded, the file command follows.
  EXPECT_EQ(f.view.OnPageSwitch(1064, true), exporting::kIdLoadTexture);
  // OnPageSwitch returns the command the caller should run next, or 0 when the switch was carried
  // out. Asking for a file is not an edit, hence no undo step.
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  ASSERT_TRUE(r.texture.allocate(24, 8, 8));
  f.log.calls.clear();
  EXPECT_EQ(f.view.OnPageSwitch(1064, true), 0);
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupTexture);
  EXPECT_EQ(f.log.calls[0], Up(SceneUpdate::ShowTexture));
  r.textureState &= ~title::kTextureNotApplied;  // as the renderer writes it
  page.combos[1049] = 2;
  f.view.OnPageChoice(1049);
  EXPECT_EQ(r.texture_wrap(), 2u);
  EXPECT_EQ(r.textureState & title::kTextureNotApplied, 0u);
  // Clear Tint: enabled while a texture is applied and some saturation is not 0.
  r.surfaceColor.saturation = 50;
  // The saturation was written straight into the record, which the page does not notice, so it is
  // refreshed before its button state is read.
  f.view.RefreshAttributePage();
  EXPECT_TRUE(page.enabled[1109]);
  f.view.OnClearTint();
  EXPECT_EQ(r.surfaceColor.saturation, 0);
  // This fails when clearing is still offered although the specular colour and light 1 have no
  // saturation either. If one of those two keeps a tint, the check passes whatever CanClearTint
  // says.
  EXPECT_FALSE(f.view.CanClearTint() && r.specularColor.saturation == 0 && r.lights[0].color.saturation == 0);
  // Background "Use Image" and the colour dialog of page 136.
  bars.currentPage = 136;
  EXPECT_EQ(f.view.OnPageSwitch(1065, true), exporting::kIdLoadBackground);
  ASSERT_NE(f.view.ColourTarget(), nullptr);
  f.view.OnColourChosen({255, 0, 0});
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupBackgroundColour);
  EXPECT_EQ(r.backgroundColor.hue, 0);
  EXPECT_EQ(r.backgroundColor.saturation, 255);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(page.swatch, (engine::RgbColour{255, 0, 0}));
  const std::size_t steps = f.doc.undoHistory.undo_size();
  f.view.OnColourChosen({255, 0, 0});  // the same colour again changes nothing
  EXPECT_EQ(f.doc.undoHistory.undo_size(), steps);
  r.backgroundImageOn = 1;
  EXPECT_EQ(f.view.ColourTarget(), nullptr);  // no colour while the image is on
}

TEST(PageCommands, UndoAndKeyFramesRefreshThePage) {
  ViewFixture f;
  auto& bars = f.window.controls.bars;
  auto& page = f.window.controls.page;
  bars.currentPage = 133;
  const int before = f.doc.current->surfaceColor.brightness;
  // A slider set to the value it already has records nothing, and the undo below would then have
  // no step to take back. The start value must therefore differ from 17.
  ASSERT_NE(before, 17);
  f.view.OnSliderScroll(1032, 17, true);
  f.view.OnUndo();
  EXPECT_EQ(page.sliders[1032], before);
  f.view.OnRedo();
  EXPECT_EQ(page.sliders[1032], 17);
  // The last key frame gets its own brightness; going back shows the first one's.
  f.view.OnGoToKeyFrame(1);
  f.view.OnSliderScroll(1032, 90, true);
  f.view.OnGoToKeyFrame(0);
  EXPECT_EQ(page.sliders[1032], 17);
  f.view.OnGoToKeyFrame(1);
  EXPECT_EQ(page.sliders[1032], 90);
}

}  // namespace
}  // namespace editor
