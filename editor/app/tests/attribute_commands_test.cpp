/*
 * Drives attribute edits through the view with fake controls, then checks the title record, the
 * undo history and the renderer log. An accepted edit records an undo group, changes the current
 * key frame, and asks the renderer for a rebuild or a part update followed by a redraw. Fields
 * shared by both key frames must also reach the other frame, while animated ones must not. Edits
 * that change nothing, or that arrive while the view is inactive, must leave no trace. The log
 * grows across calls, so tests clear it before checking a later step.
 */
#include <gtest/gtest.h>

#include "editor/app/tests/app_fixture.h"
#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"

namespace editor {
namespace {

using testing::Up;
using testing::ViewFixture;

// Describes the newest step only: after a size edit and then a spacing edit it equals
// kGroupSpacing, not both groups together.
std::int32_t undo_mask(const CTitleForgeDoc& doc) { return doc.undoHistory.UndoMask(); }

TEST(AttributeCommands, TitleTextRecordsTextGroupSyncsAndRebuildsFromTheText) {
  ViewFixture f;
  f.doc.settings.currentKeyFrame = 1;
  f.view.ShowSettingsKeyFrame();  // last key frame current
  // Only the calls caused by the text edit should be compared, not those from switching key
  // frames.
  f.log.calls.clear();
  f.window.controls.title = "HELLO";
  f.view.OnTitleEditDone();
  EXPECT_EQ(f.log.joined(), "rebuild 0,redraw");
  EXPECT_EQ(undo_mask(f.doc), kGroupText);
  EXPECT_EQ(f.doc.current->charCount, 5);
  EXPECT_EQ(f.doc.firstFrame.charCount, 5);  // shared with the other key frame
  EXPECT_EQ(f.doc.firstFrame.chars[4], 'O');
  EXPECT_TRUE(f.doc.IsModified());
}

TEST(AttributeCommands, SameTextDoesNothingUnlessTheBuildWasCut) {
  ViewFixture f;
  // This is the text a new title already has, and its nine characters equal the renderer's built
  // count, so there is nothing to redo.
  f.window.controls.title = "ZINNIA 3D";
  f.view.OnTitleEditDone();
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  f.renderer->builtChars = 4;  // an earlier build was cancelled
  // The text is still the same, but four built characters against nine leave the picture
  // incomplete, so the rebuild has to run.
  f.view.OnTitleEditDone();
  EXPECT_EQ(f.log.joined(), "rebuild 0,redraw");
}

TEST(AttributeCommands, FontAndStyleRebuildFromTheFont) {
  ViewFixture f;
  // A new title already uses this face, so selecting it must not rebuild or add an undo step.
  f.window.controls.face = "Arial";
  f.view.OnFontSelected();
  EXPECT_TRUE(f.log.calls.empty());
  f.window.controls.face = "DejaVu Sans";
  f.view.OnFontSelected();
  EXPECT_EQ(f.doc.current->face_name(), "DejaVu Sans");
  EXPECT_EQ(f.doc.lastFrame.face_name(), "DejaVu Sans");
  f.view.OnStyleToggle(kCmdItalic);
  // Italic is bit 2 and bold is bit 1. Toggling italic on gives 3, and toggling bold off
  // afterwards leaves 2.
  EXPECT_EQ(f.doc.current->style, 3);
  EXPECT_TRUE(f.view.UpdateCommand(kCmdItalic).checked);
  f.view.OnStyleToggle(kCmdBold);
  EXPECT_EQ(f.doc.current->style, 2);
  EXPECT_FALSE(f.view.UpdateCommand(kCmdBold).checked);
  EXPECT_EQ(f.log.joined(), "rebuild 1,redraw,rebuild 1,redraw,rebuild 1,redraw");
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 3u);
}

TEST(AttributeCommands, CharacterSizeAndSpacingSteps) {
  ViewFixture f;
  title::TitleRecord& r = *f.doc.current;
  f.view.OnCharacterSize(kCmdLargerChars);
  EXPECT_FLOAT_EQ(r.scale[0], 0.85f);
  EXPECT_FLOAT_EQ(r.scale[2], 0.85f);
  EXPECT_FLOAT_EQ(f.doc.lastFrame.scale[1], 0.85f);  // shared by both key frames
  EXPECT_EQ(undo_mask(f.doc), kGroupPlacement);
  // Size is applied through the title's orientation, so no "rebuild" entry is expected, whereas
  // spacing below needs one at level 4.
  EXPECT_EQ(f.log.joined(), Up(SceneUpdate::TitleOrientation) + ",redraw");
  r.scale = {0.8f, 0.8f, 0.8f};
  // One step is 0.05, so 0.8 becomes 0.75; all three axes move together.
  f.view.OnCharacterSize(kCmdSmallerChars);
  EXPECT_FLOAT_EQ(r.scale[1], 0.75f);
  // The lowest size is 0.1. A step from there would pass it, so the command is disabled; from 0.15
  // a step lands on 0.1 and is still allowed.
  r.scale = {0.1f, 0.1f, 0.1f};
  EXPECT_FALSE(f.view.UpdateCommand(kCmdSmallerChars).enabled);
  r.scale = {0.15f, 0.15f, 0.15f};
  EXPECT_TRUE(f.view.UpdateCommand(kCmdSmallerChars).enabled);

  f.log.calls.clear();
  f.view.OnCharacterSpacing(kCmdMoreSpacing);
  EXPECT_DOUBLE_EQ(r.spacing, 1.05);
  EXPECT_EQ(undo_mask(f.doc), kGroupSpacing);
  EXPECT_EQ(f.log.joined(), "rebuild 4,redraw");
  r.spacing = 1.0;
  f.view.OnCharacterSpacing(kCmdLessSpacing);
  EXPECT_DOUBLE_EQ(r.spacing, 0.95);
  // One more step down would bring the spacing to zero, so the command is off here.
  r.spacing = 0.05;
  EXPECT_FALSE(f.view.UpdateCommand(kCmdLessSpacing).enabled);
}

TEST(AttributeCommands, CommandsOfAnInactiveViewDoNothing) {
  ViewFixture f;
  // The view counts as active only while the application state points to it; clearing the pointer
  // is enough to make its commands return without effect.
  f.app.activeView = nullptr;
  f.window.controls.title = "OTHER";
  f.view.OnTitleEditDone();
  f.view.OnCharacterSize(kCmdLargerChars);
  f.view.OnCharacterSpacing(kCmdMoreSpacing);
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_FALSE(f.doc.IsModified());
}

TEST(AttributeCommands, ShapePageEditsAndEdgeStyle) {
  ViewFixture f;
  f.window.controls.bars.currentPage = 132;
  auto& page = f.window.controls.page;
  struct Case {
    int id;
    const char* text;
    // A member pointer lets one loop check a different field of the record in each case.
    double title::TitleRecord::*field;
    double value;
    const char* calls;
  };
  // The edits hold percentages: "150" is stored as 1.5 and "5" as 0.05. Extrusion needs rebuild
  // level 4, the bevel values level 3.
  const Case cases[] = {
      {1011, "150", &title::TitleRecord::extrusion, 1.5, "rebuild 4,redraw"},
      {1014, "20", &title::TitleRecord::bevelBorder, 0.2, "rebuild 3,redraw"},
      {1016, "300", &title::TitleRecord::bevelIntensity, 3.0, "rebuild 3,redraw"},
      {1026, "5", &title::TitleRecord::bevelDepth, 0.05, "rebuild 3,redraw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    f.log.calls.clear();
    page.edits[c.id] = c.text;
    f.view.OnPageEdit(c.id);
    EXPECT_DOUBLE_EQ(f.doc.current->*(c.field), c.value);
    EXPECT_NE(f.doc.lastFrame.*(c.field), c.value);  // animated between the key frames: not shared
    EXPECT_EQ(undo_mask(f.doc), kGroupShape);
    EXPECT_EQ(f.log.joined(), c.calls);
    f.log.calls.clear();
    f.view.OnPageEdit(c.id);  // the same value again
    EXPECT_TRUE(f.log.calls.empty());
  }
  // Index 0 is stored as plain 0 and turns the bevel edits off. Index 2 is stored as 0x102, its
  // index with 0x100 added, and turns them on again.
  page.combos[1025] = 0;
  f.view.OnPageChoice(1025);
  EXPECT_EQ(f.doc.current->edgeStyle, 0);
  EXPECT_FALSE(page.enabled[1014]);  // the page shows the bevel edits disabled
  page.combos[1025] = 2;
  f.view.OnPageChoice(1025);
  EXPECT_EQ(f.doc.current->edgeStyle, 0x102);
  EXPECT_EQ(f.doc.lastFrame.edgeStyle, 0x102);  // shared
  EXPECT_TRUE(page.enabled[1014]);
  EXPECT_EQ(page.edits[1011], "150");
}

TEST(AttributeCommands, ASliderDragIsOneUndoStep) {
  ViewFixture f;
  f.window.controls.bars.currentPage = 133;
  f.window.controls.bars.adjustedItem = kAdjustSurface;
  // Twenty scrolls arrive as unfinished movement, and the call after the loop ends the drag at the
  // last position. All of them must merge into one undo step.
  for (int pos = 10; pos <= 200; pos += 10) f.view.OnSliderScroll(1032, pos, false);
  f.view.OnSliderScroll(1032, 200, true);
  EXPECT_EQ(f.doc.current->surfaceColor.brightness, 200);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 1u);
  EXPECT_EQ(undo_mask(f.doc), kGroupLightColour);
  EXPECT_EQ(f.doc.undoEnabled, 1);
  EXPECT_EQ(f.log.calls.front(), "aa-off");
  EXPECT_EQ(f.log.calls[1], Up(SceneUpdate::TitleColour));
  EXPECT_EQ(f.window.controls.message, "Surface Color (Brightness = 200, Saturation = 60, Hue = 38)");
  // Anti-aliasing is switched off at the start of the drag and comes back only at its end,
  // followed by a final redraw.
  EXPECT_EQ(f.log.calls[f.log.calls.size() - 2], "aa-on");
  EXPECT_EQ(f.log.calls.back(), "redraw");

  // Undo returns to the value from before the drag, 255, not to the previous slider position of
  // 190.
  f.view.OnUndo();
  EXPECT_EQ(f.doc.current->surfaceColor.brightness, 255);
}

TEST(AttributeCommands, SlidersPickTheirFieldAndUpdate) {
  ViewFixture f;
  auto& bars = f.window.controls.bars;
  struct Case {
    int page, adjusted, slider, position;
    std::int32_t group;
    // Held as a string because Up returns a temporary; a pointer into it would dangle once the
    // table was built.
    std::string update;
  };
  const Case cases[] = {
      {133, kAdjustSpecular, 1033, 30, kGroupLightColour, Up(SceneUpdate::SpecularColour)},
      {133, kAdjustAmbient, 1034, 120, kGroupLightColour, Up(SceneUpdate::AmbientLight)},
      {133, kAdjustSpecular, 1037, 9, kGroupLightColour, Up(SceneUpdate::Shininess)},
      {134, kAdjustLight, 1054, 77, kGroupLightColour, Up(SceneUpdate::LightColour, 0)},
      {135, 0, 1067, 55, kGroupCamera, Up(SceneUpdate::CameraPosition)},
      {136, 0, 1068, 99, kGroupBackgroundColour, Up(SceneUpdate::BackgroundColour)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    bars.currentPage = c.page;
    // The page alone doesn't settle what a slider changes: on page 133 the same colour sliders
    // serve the surface, specular or ambient colour, depending on this item.
    bars.adjustedItem = c.adjusted;
    f.log.calls.clear();
    f.view.OnSliderScroll(c.slider, c.position, true);
    EXPECT_EQ(undo_mask(f.doc), c.group);
    ASSERT_GE(f.log.calls.size(), 2u);
    // Entry 0 is the "aa-off" that opens a drag, so the part update is entry 1.
    EXPECT_EQ(f.log.calls[1], c.update);
  }
  // Slider positions are not stored as they are: shininess at position 9 becomes 10, and the
  // camera at position 55 becomes -5.5. Brightness keeps its position unchanged.
  EXPECT_EQ(f.doc.current->shininess, 10);
  EXPECT_FLOAT_EQ(f.doc.current->cameraZ, -5.5f);
  EXPECT_EQ(f.doc.current->backgroundColor.brightness, 99);
  // The field of view: recorded and stored, and its part named to the renderer (which applies the angle at
  // every render); a changing end of a drag draws, then draws again anti-aliased.
  bars.currentPage = 135;
  f.log.calls.clear();
  f.view.OnSliderScroll(1060, 200, true);
  EXPECT_FLOAT_EQ(f.doc.current->fieldOfView, 40.0f);
  EXPECT_EQ(f.log.joined(), "aa-off," + Up(SceneUpdate::CameraAngle) + ",redraw,aa-on,redraw");
  EXPECT_EQ(f.window.controls.message, "Camera Focal Length: 48 mm (40 degree)");
}

TEST(AttributeCommands, BackgroundSlidersIgnoredWhileTheImageIsOn) {
  ViewFixture f;
  f.window.controls.bars.currentPage = 136;
  // With the image on, the sliders have no visible effect to record, so the scroll must add no
  // undo step and leave the document unmodified.
  f.doc.current->backgroundImageOn = 1;
  f.view.OnSliderScroll(1068, 50, true);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  EXPECT_FALSE(f.doc.IsModified());
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// An edited new title keeps the text in its never-shown last key frame; the stored title reads back.
TEST(AttributeCommands, EditedNewTitleReadsBack) {
  ViewFixture f;
  f.window.controls.title = "HI";
  f.view.OnTitleEditDone();
  const std::vector<std::uint8_t> bytes = f.doc.StoreContents();
  // A separate document, so the values checked below can come only from the stored bytes.
  CTitleForgeDoc reread;
  ASSERT_TRUE(reread.LoadContents(bytes));
  EXPECT_EQ(reread.current->charCount, 2);
  EXPECT_EQ(reread.current->chars[1], 'I');
  EXPECT_EQ(reread.settings.currentKeyFrame, 0);
}

}  // namespace
}  // namespace editor
