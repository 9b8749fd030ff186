#include "editor/document/undo_commands.h"

#include <optional>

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
  bool applied = false;
  if (mask & kGroupAnimation) scene.ShowSettingsKeyFrame();
  if (mask == 0) {
    scene.ApplyAllSettings();
    applied = true;
  } else {
    title::TitleRecord& c = *doc.current;
    // Groups of either key-frame row count; the image, extent and settings groups are in the low half only.
    std::int32_t groups = mask | ((static_cast<std::uint32_t>(mask) >> 16) & kFieldGroups);
    if (groups & kGroupLightColour) {
      scene.UpdateColoursAndLights();
      applied = true;
    }
    if (groups & (kGroupTexture | kGroupTextureImage)) {
      scene.UpdateTextureWrap();
      if (mask & kGroupTextureImage) {
        // Reloading a picture applies it: the restored state decides whether it shows.
        const bool applied = c.texture_applied();
        scene.ReloadTexture();
        if (!applied) scene.ShowTexture(false);
      } else {
        scene.ShowTexture(c.texture_applied());
      }
      applied = true;
    }
    if (groups & kGroupCamera) {
      scene.UpdateCamera();
      applied = true;
    }
    if (groups & (kGroupBackgroundColour | kGroupBackgroundImage)) {
      bool wasOff = c.backgroundImageOn == 0;
      scene.UpdateBackgroundColour();
      if (mask & kGroupBackgroundImage) {
        scene.ReloadBackgroundImage();
        if (wasOff) {
          c.backgroundImageOn = 0;
          scene.UpdateBackgroundSwitch();
        }
      } else {
        scene.UpdateBackgroundSwitch();
      }
      applied = true;
    }
    if (groups & kGroupPlacement) {
      scene.UpdateOrientation();
      applied = true;
    }
    if (const std::optional<engine::BuildLevel> level = title::rebuild_level(title::undo_updates(groups))) {
      scene.RebuildMesh(*level);
      applied = true;
    }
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
  }
  if (applied && redraw) scene.Redraw();
  doc.undoEnabled = 1;
}

}  // namespace editor
