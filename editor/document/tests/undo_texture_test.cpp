// Undoing a texture picture's arrival: the renderer applies a picture when it reloads it, so the state
// restored from before decides whether it stays shown.
#include <gtest/gtest.h>

#include "editor/document/tests/document_fixture.h"
#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"

namespace editor {
namespace {

// A scene whose reload applies the record's picture, as the renderer does.
struct ApplyingScene : doctest::RecordingScene {
  explicit ApplyingScene(CTitleForgeDoc& d) : doc(d) {}
  void ApplySceneUpdates(title::SceneUpdates u) override {
    RecordingScene::ApplySceneUpdates(u);
    if (title::has(u, title::SceneUpdate::Texture) && doc.current->texture.filled())
      doc.current->textureState &= ~title::kTextureNotApplied;
    if (title::has(u, title::SceneUpdate::HideTexture)) doc.current->textureState |= title::kTextureNotApplied;
    hidden = hidden || title::has(u, title::SceneUpdate::HideTexture);
  }
  CTitleForgeDoc& doc;
  bool hidden = false;
};

TEST(UndoTexture, APictureThatWasNotShownBeforeIsHiddenAgain) {
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  ApplyingScene scene(doc);
  ASSERT_FALSE(doc.current->texture_applied());
  doc.PushUndo(kGroupTexture | kGroupTextureImage);
  doc.current->texture = doctest::make_image(24, 16, 16, 3);
  doc.current->textureState = title::kWrapFlat;
  UndoCommand(doc, scene);
  EXPECT_FALSE(doc.current->texture_applied());
  EXPECT_TRUE(scene.hidden);

  // A picture that showed before shows again.
  doc.current->textureState = title::kWrapFlat;
  doc.PushUndo(kGroupTexture | kGroupTextureImage);
  doc.current->texture = doctest::make_image(24, 8, 8, 4);
  scene.hidden = false;
  UndoCommand(doc, scene);
  EXPECT_TRUE(doc.current->texture_applied());
  EXPECT_FALSE(scene.hidden);
}

}  // namespace
}  // namespace editor
