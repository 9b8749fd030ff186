/*
 * Checks that undo and redo of title edits restore the right record fields, pictures, settings and
 * modified flag, and ask the scene for the right work in the right order. Each undo test follows
 * the order an edit must keep: PushUndo takes the state first, then the fields change, then
 * UndoCommand puts the old state back and leaves a redo entry for RedoCommand. Records are mostly
 * compared through their stored bytes, so a stray change to a stored field fails too.
 * RecordingScene stands in for the renderer and lists its calls as text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "document_fixture.h"
#include "editor/document/title_forge_doc.h"
#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"
#include "platform/testing/test_support.h"

using namespace editor;
using doctest::RecordingScene;
using doctest::scene_call;
using doctest::stored;
using title::rebuild;
using title::SceneUpdate;
using title::TitleRecord;
using title::update;

namespace {

// One undo group with an edit that belongs to it. The edit must touch only fields its mask covers,
// because undo by group puts back nothing else and the byte comparisons would fail.
struct Group {
  std::int32_t mask;
  std::function<void(TitleRecord&)> edit;
};

const Group kGroups[] = {
    {kGroupShape, [](TitleRecord& r) { r.extrusion = 3.5, r.edgeStyle = title::kEdgeFlat; }},
    {kGroupLightColour,
     [](TitleRecord& r) {
       r.lights[1].color = {1, 2, 3}, r.shininess = 7, r.currentLight = 2;
     }},
    {kGroupTexture, [](TitleRecord& r) { r.textureState = 2, r.wrapAngles[1] = 0.5f; }},
    {kGroupCamera, [](TitleRecord& r) { r.fieldOfView = 20, r.cameraParamA = 9; }},
    {kGroupBackgroundColour,
     [](TitleRecord& r) {
       r.backgroundColor = {10, 20, 30};
     }},
    {kGroupText, [](TitleRecord& r) { r.set_text("HELLO"), r.set_face_name("Liberation Serif"); }},
    {kGroupSpacing, [](TitleRecord& r) { r.spacing = 1.6; }},
    {kGroupPlacement,
     [](TitleRecord& r) {
       r.position[0] = 4, r.scale = {1.2f, 1.2f, 1.2f};
     }},
    {kGroupDimensions, [](TitleRecord& r) { r.extentX = 999; }},
};

// A document with both key frames set up and the last one current.
void two_key_frames(CTitleForgeDoc& doc) {
  // The order matters: currentKeyFrame is only the request, and SwitchKeyFrame acts on it to make
  // the last frame current. The extrusion is set after that, so the switch cannot overwrite it.
  doc.OnNewDocument();
  doc.settings.currentKeyFrame = 1;
  doc.SwitchKeyFrame();
  doc.lastFrame.extrusion = 1.25;
}

}  // namespace

TEST(Undo, EveryGroupOnTheCurrentRecordUndoesAndRedoes) {
  for (const Group& g : kGroups) {
    CTitleForgeDoc doc;
    RecordingScene scene;
    two_key_frames(doc);
    auto first = stored(doc.firstFrame), last = stored(doc.lastFrame);
    doc.PushUndo(g.mask);
    g.edit(*doc.current);
    // Carries attributes shared by the key frames into the first frame, as a real edit does. The
    // undo below must therefore restore both records although the mask names groups of the current
    // one only.
    doc.SyncOtherKeyFrame();
    // Set after PushUndo, so the snapshot holds the unmodified state and undo is expected to bring
    // the flag back to false, redo to true.
    doc.SetModifiedFlag(true);
    auto editedFirst = stored(doc.firstFrame), editedLast = stored(doc.lastFrame);
    // An edit that changed nothing would let the undo checks pass without proving anything.
    ASSERT_NE(editedLast, last) << g.mask;
    UndoCommand(doc, scene);
    EXPECT_EQ(stored(doc.lastFrame), last) << g.mask;
    EXPECT_EQ(stored(doc.firstFrame), first) << g.mask;
    EXPECT_FALSE(doc.IsModified()) << g.mask;
    RedoCommand(doc, scene);
    EXPECT_EQ(stored(doc.lastFrame), editedLast) << g.mask;
    EXPECT_EQ(stored(doc.firstFrame), editedFirst) << g.mask;
    EXPECT_TRUE(doc.IsModified()) << g.mask;
  }
}

TEST(Undo, GroupsOfBothKeyFramesRestoreAtOnce) {
  for (const Group& g : kGroups) {
    if (g.mask == kGroupDimensions) continue;  // the extent is the current record's only
    CTitleForgeDoc doc;
    RecordingScene scene;
    two_key_frames(doc);
    auto first = stored(doc.firstFrame), last = stored(doc.lastFrame);
    // The low 16 bits name groups of the current record, and the same bits shifted up by 16 name
    // them for the other key frame. Both records are edited directly below, without a sync, so
    // each half has to restore its own.
    doc.PushUndo(g.mask | (g.mask << 16));
    g.edit(doc.firstFrame);
    g.edit(doc.lastFrame);
    doc.firstFrame.extrusion += 0.5;  // outside the group when the group is not the shape
    // The edit gave 3.5 and the line above made it 4.0; this puts the shape group's own value
    // back.
    if (g.mask == kGroupShape) doc.firstFrame.extrusion = 3.5;
    UndoCommand(doc, scene);
    TitleRecord expectFirst = doc.firstFrame;  // check field by field through stored bytes
    EXPECT_EQ(stored(doc.lastFrame), last) << g.mask;
    if (g.mask == kGroupShape) {
      EXPECT_EQ(stored(doc.firstFrame), first) << g.mask;
    } else {
      // Undo must have left the extra 0.5 alone, since extrusion lies outside this group. Taking
      // it off by hand has to give the first frame's old bytes exactly.
      doc.firstFrame.extrusion -= 0.5;
      EXPECT_EQ(stored(doc.firstFrame), first) << g.mask;
    }
  }
}

TEST(Undo, WholeTitleAndImagesRestoreWithoutCopyingPixels) {
  CTitleForgeDoc doc;
  RecordingScene scene;
  doc.OnNewDocument();
  doc.current->texture = doctest::make_image(24, 64, 64, 1);
  doc.current->textureState = 0;
  doc.current->backgroundImage = doctest::make_image(24, 32, 16, 2);
  doc.current->backgroundImageOn = 1;
  auto before = stored(*doc.current);
  title::ImageBuffer tex = doc.current->texture;
  // Mask 0 takes the whole title rather than chosen groups, which is why the scene is later asked
  // for AllSettings.
  doc.PushUndo(0);
  EXPECT_TRUE(doc.undoHistory.undo_list().front()->texture().shares_pixels_with(tex));
  doc.current->texture.mutable_pixels()[0] ^= 0xFF;  // unshares: the snapshot keeps the old pixels
  doc.current->backgroundImage.release();
  doc.current->set_text("X");
  UndoCommand(doc, scene);
  EXPECT_EQ(stored(*doc.current), before);
  EXPECT_EQ(doc.current->texture.pixels()[0], tex.pixels()[0]);
  EXPECT_TRUE(doc.current->backgroundImage.filled());
  EXPECT_EQ(scene.calls, (std::vector<std::string>{"stop", "refresh", scene_call(update(SceneUpdate::AllSettings)),
                                                   "redraw", "idle"}));
}

TEST(Undo, ImageGroupsKeepTheRecordsImageWhenTheSnapshotHadNone) {
  CTitleForgeDoc doc;
  RecordingScene scene;
  doc.OnNewDocument();
  doc.PushUndo(kGroupTexture | kGroupTextureImage);
  doc.current->texture = doctest::make_image(24, 16, 16, 3);  // loading a texture where there was none
  doc.current->textureState = 0;
  UndoCommand(doc, scene);
  EXPECT_FALSE(doc.current->texture_applied());  // its state is restored...
  EXPECT_TRUE(doc.current->texture.filled());    // ...while the loaded pixels stay
  doc.PushUndo(kGroupTextureImage);
  title::ImageBuffer old = doc.current->texture;
  doc.current->texture = doctest::make_image(24, 8, 8, 4);
  UndoCommand(doc, scene);
  EXPECT_TRUE(doc.current->texture.shares_pixels_with(old));
  // The picture is the 16x16 one loaded earlier, not the 8x8 one that replaced it: this time the
  // snapshot did hold an image.
  EXPECT_EQ(doc.current->texture.width, 16);
}

TEST(Undo, HistoryLimitsAndRedoRules) {
  CTitleForgeDoc doc;
  RecordingScene scene;
  doc.OnNewDocument();
  for (int i = 0; i < 100; ++i) {
    doc.PushUndo(kGroupShape);
    doc.current->extrusion = i + 1;
  }
  // The push in round i stores extrusion i, left by the round before. The hundredth push drops the
  // oldest entry, the new title's own value, so the oldest one left holds 1.0.
  EXPECT_EQ(doc.undoHistory.undo_size(), 99u);
  // 99 of these undo something; the other 21 find an empty list and must change nothing.
  for (int i = 0; i < 120; ++i) UndoCommand(doc, scene);
  EXPECT_DOUBLE_EQ(doc.current->extrusion, 1.0);  // the first edit can no longer be undone
  EXPECT_EQ(doc.undoHistory.redo_size(), 99u);
  EXPECT_FALSE(CanUndo(doc));
  RedoCommand(doc, scene);
  EXPECT_DOUBLE_EQ(doc.current->extrusion, 2.0);
  doc.PushUndo(kGroupSpacing);  // a new edit empties the redo list
  EXPECT_FALSE(CanRedo(doc));
  EXPECT_EQ(doc.undoHistory.RedoMask(), -1);
  EXPECT_EQ(doc.undoHistory.UndoMask(), kGroupSpacing);
  // With undo disabled PushUndo adds no entry, so the spacing entry stays on top.
  doc.undoEnabled = 0;
  doc.PushUndo(kGroupShape);
  EXPECT_EQ(doc.undoHistory.UndoMask(), kGroupSpacing);
}

TEST(Undo, UndoAfterASaveLeavesTheTitleModified) {
  CTitleForgeDoc doc;
  RecordingScene scene;
  doc.OnNewDocument();
  doc.PushUndo(kGroupShape);
  doc.current->extrusion = 2;
  doc.PushUndo(kGroupSpacing);
  doc.current->spacing = 2;
  doc.SetModifiedFlag(true);
  // Saving marks the snapshots already in the history as modified, through StoreContents, and then
  // clears the document's own flag. Going back to a state from before the save thus differs from
  // the file and must show as modified.
  ASSERT_EQ(doc.OnSaveDocument(kx::testing::output_path("saved.z3d")), TitleFileStatus::Ok);
  EXPECT_FALSE(doc.IsModified());
  UndoCommand(doc, scene);
  EXPECT_TRUE(doc.IsModified());
  UndoCommand(doc, scene);
  EXPECT_TRUE(doc.IsModified());
  RedoCommand(doc, scene);
  EXPECT_TRUE(doc.IsModified());
  RedoCommand(doc, scene);  // the redo snapshot was taken in the saved state
  EXPECT_FALSE(doc.IsModified());
  EXPECT_DOUBLE_EQ(doc.current->spacing, 2);
}

TEST(Undo, ReapplyingGroupsCallsTheSceneInOrder) {
  struct Case {
    std::int32_t mask;
    std::vector<std::string> calls;
  };
  // Expected calls for each mask on a new title. Groups given together share one call: text with
  // shape makes a single rebuild from kBuildNewCells, not a second one from the bevel. The
  // animation group asks for a key frame and no redraw.
  const Case cases[] = {
      {kGroupShape, {"refresh", scene_call(rebuild(title::kBuildFromBevel)), "redraw"}},
      {kGroupText | kGroupShape, {"refresh", scene_call(rebuild(title::kBuildNewCells)), "redraw"}},
      {kGroupSpacing, {"refresh", scene_call(rebuild(title::kBuildFromExtrusion)), "redraw"}},
      {kGroupLightColour,
       {"refresh",
        scene_call(update(SceneUpdate::TitleColour) | update(SceneUpdate::Shininess) |
                   update(SceneUpdate::SpecularColour) | update(SceneUpdate::Lights) |
                   update(SceneUpdate::AmbientLight)),
        "redraw"}},
      // A new title's texture is not applied: it stays hidden.
      {kGroupTexture,
       {"refresh", scene_call(update(SceneUpdate::TextureWrap) | update(SceneUpdate::HideTexture)), "redraw"}},
      {kGroupTextureImage,
       {"refresh",
        scene_call(update(SceneUpdate::TextureWrap) | update(SceneUpdate::Texture) | update(SceneUpdate::HideTexture)),
        "redraw"}},
      {kGroupCamera,
       {"refresh",
        scene_call(update(SceneUpdate::Camera) | update(SceneUpdate::CameraPosition) |
                   update(SceneUpdate::CameraAngle)),
        "redraw"}},
      {kGroupBackgroundColour,
       {"refresh", scene_call(update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundSwitch)),
        "redraw"}},
      // Its background image is off: the loaded picture is switched off again.
      {kGroupBackgroundImage,
       {"refresh",
        scene_call(update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundImage) |
                   update(SceneUpdate::BackgroundSwitch)),
        "redraw"}},
      {kGroupPlacement | kGroupCamera,
       {"refresh",
        scene_call(update(SceneUpdate::Camera) | update(SceneUpdate::CameraPosition) |
                   update(SceneUpdate::CameraAngle) | update(SceneUpdate::TitlePosition) |
                   update(SceneUpdate::TitleOrientation)),
        "redraw"}},
      {kGroupDimensions, {"refresh", "picture 15240x5080", "redraw"}},
      {kGroupAnimation, {"refresh", "keyframe"}},
      {kGroupShape << 16, {"refresh", scene_call(rebuild(title::kBuildFromBevel)), "redraw"}},
  };
  for (const Case& c : cases) {
    CTitleForgeDoc doc;
    RecordingScene scene;
    doc.OnNewDocument();
    // Called directly, not through UndoCommand, so the lists lack the "stop" and "idle" that frame
    // an undo.
    ApplyGroupChanges(doc, scene, c.mask, true, 0, 0);
    EXPECT_EQ(scene.calls, c.calls) << c.mask;
    EXPECT_EQ(doc.undoEnabled, 1);
  }
  CTitleForgeDoc doc;
  RecordingScene scene;
  // With inPlace set, a change of dimensions asks for a resize instead of a new picture and a
  // redraw. The record still ends with the extent passed in, 100.
  scene.inPlace = true;
  doc.OnNewDocument();
  ApplyGroupChanges(doc, scene, kGroupDimensions, false, 100, 200);
  EXPECT_EQ(scene.calls, (std::vector<std::string>{"refresh", "resize 15240x5080"}));
  EXPECT_EQ(doc.current->extentX, 100);
}

TEST(Undo, AnimationSettingsAndBackgroundImageRestore) {
  CTitleForgeDoc doc;
  RecordingScene scene;
  doc.OnNewDocument();
  doc.current->backgroundImage = doctest::make_image(24, 8, 4, 1);
  // With the image on, the undo below expects no BackgroundSwitch update, unlike the new title in
  // the table above, whose image is off.
  doc.current->backgroundImageOn = 1;
  title::ImageBuffer before = doc.current->backgroundImage;
  AnimationSettings settings = doc.settings;
  // One entry holds both groups, so a single undo must restore the settings and the picture
  // together.
  doc.PushUndo(kGroupAnimation | kGroupBackgroundImage);
  doc.settings.frameCount = 50;
  doc.settings.bounce = 1;
  doc.current->backgroundImage = doctest::make_image(24, 2, 2, 9);
  UndoCommand(doc, scene);
  EXPECT_EQ(doc.settings, settings);
  EXPECT_TRUE(doc.current->backgroundImage.shares_pixels_with(before));
  EXPECT_EQ(scene.calls, (std::vector<std::string>{
                             "stop", "refresh", "keyframe",
                             scene_call(update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundImage)),
                             "redraw", "idle"}));
  RedoCommand(doc, scene);
  EXPECT_EQ(doc.settings.frameCount, 50);
  EXPECT_EQ(doc.current->backgroundImage.width, 2);
}
