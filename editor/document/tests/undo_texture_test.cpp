// Undoing a texture picture's arrival: the renderer applies a picture when it reloads it, so the state
// restored from before decides whether it stays shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/document/tests/document_fixture.h"
#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"

namespace editor {
namespace {

// A scene whose reload applies the record's picture, as the renderer does.
struct ApplyingScene : doctest::RecordingScene {
  explicit ApplyingScene(CTitleForgeDoc& d) : doc(d) {}
  void ReloadTexture() override {
    RecordingScene::ReloadTexture();
    if (doc.current->texture.filled()) doc.current->textureState &= ~title::kTextureNotApplied;
  }
  void ShowTexture(bool shown) override {
    RecordingScene::ShowTexture(shown);
    if (!shown) doc.current->textureState |= title::kTextureNotApplied;
  }
  CTitleForgeDoc& doc;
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
  EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "texture-off"), scene.calls.end());

  // A picture that showed before shows again.
  doc.current->textureState = title::kWrapFlat;
  doc.PushUndo(kGroupTexture | kGroupTextureImage);
  doc.current->texture = doctest::make_image(24, 8, 8, 4);
  scene.calls.clear();
  UndoCommand(doc, scene);
  EXPECT_TRUE(doc.current->texture_applied());
  EXPECT_EQ(std::find(scene.calls.begin(), scene.calls.end(), "texture-off"), scene.calls.end());
}

}  // namespace
}  // namespace editor
