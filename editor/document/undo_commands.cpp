#include "editor/document/undo_commands.h"

#include "editor/document/title_groups.h"
#include "title/title_field_groups.h"

namespace editor {

bool CanUndo(const CTitleForgeDoc& doc) { return doc.undoHistory.UndoMask() != -1; }
bool CanRedo(const CTitleForgeDoc& doc) { return doc.undoHistory.RedoMask() != -1; }

namespace {

void step(CTitleForgeDoc& doc, TitleScene& scene, bool undo) {
  scene.StopAnimation();
  std::int32_t keptX = doc.current->extentX;
  std::int32_t keptY = doc.current->extentY;
  std::int32_t mask = undo ? doc.undoHistory.UndoMask() : doc.undoHistory.RedoMask();
  if (mask == -1) return;
  // The present state of the same groups goes to the other list; a redo does not clear the redo list.
  if (undo) {
    doc.undoHistory.PushRedo(doc, mask);
    doc.undoHistory.PopUndo(doc);
  } else {
    doc.undoHistory.PushUndo(doc, mask);
    doc.undoHistory.PopRedo(doc);
  }
  bool modified = doc.IsModified();
  ApplyGroupChanges(doc, scene, mask, true, keptX, keptY);
  doc.SetModifiedFlag(modified);
  scene.ShowIdleText();
}

}  // namespace

void UndoCommand(CTitleForgeDoc& doc, TitleScene& scene) { step(doc, scene, true); }
void RedoCommand(CTitleForgeDoc& doc, TitleScene& scene) { step(doc, scene, false); }

void ApplyGroupChanges(CTitleForgeDoc& doc, TitleScene& scene, std::int32_t mask, bool redraw,
                       std::int32_t rememberedExtentX, std::int32_t rememberedExtentY) {
  doc.undoEnabled = 0;
  scene.RefreshControls();
  if (mask & kGroupAnimation) scene.ShowSettingsKeyFrame();
  title::TitleRecord& c = *doc.current;
  using title::SceneUpdate;
  using title::update;
  title::SceneUpdates u = 0;
  if (mask == 0) {
    u = update(SceneUpdate::AllSettings);
  } else {
    // Groups of either key-frame row count; the image, extent and settings groups are in the low half only.
    const std::int32_t groups = mask | ((static_cast<std::uint32_t>(mask) >> 16) & kFieldGroups);
    u = title::undo_updates(groups);
    if (groups & (kGroupTexture | kGroupTextureImage)) {
      u |= update(SceneUpdate::TextureWrap);
      // Reloading a picture applies it: the restored state decides whether it shows.
      if (mask & kGroupTextureImage) u |= update(SceneUpdate::Texture);
      if (!c.texture_applied()) u |= update(SceneUpdate::HideTexture);
      else if (!(mask & kGroupTextureImage)) u |= update(SceneUpdate::ShowTexture);
    }
    if (groups & (kGroupBackgroundColour | kGroupBackgroundImage)) {
      u |= update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundSwitch);
      // Loading the picture switches it on; a switch that was on stays as the load leaves it.
      if (mask & kGroupBackgroundImage) {
        u |= update(SceneUpdate::BackgroundImage);
        if (c.backgroundImageOn != 0) u &= ~update(SceneUpdate::BackgroundSwitch);
      }
    }
  }
  bool applied = u != 0;
  if (applied) scene.ApplySceneUpdates(u);
  if (mask & kGroupDimensions) {
    if (scene.EditedInPlace()) {
      std::int32_t restoredX = c.extentX, restoredY = c.extentY;
      c.extentX = rememberedExtentX;
      c.extentY = rememberedExtentY;
      scene.ResizeInPlaceItem(restoredX, restoredY);
    } else {
      scene.SetPictureSizeFromExtent(c.extentX, c.extentY);
    }
    applied = true;
  }
  if (applied && redraw) scene.Redraw();
  doc.undoEnabled = 1;
}

}  // namespace editor
