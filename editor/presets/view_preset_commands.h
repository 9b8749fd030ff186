// The title view's preset commands: "Apply" (32825, also a double click or a dropped thumbnail) puts the
// selected item of the PresetShelf panel's current folder into the current key frame, and "Get" (32818)
// replaces the title with the folder's sample first. Undo, key-frame sync and the modified flag go through
// the document; the renderer, the controls and the status bar through PresetViewHost, which the view
// implements.
#pragma once

#include <cstdint>

#include "editor/presets/preset_apply.h"
#include "editor/presets/preset_folder.h"
#include "engine/support/app_strings.h"

namespace editor {
class CTitleForgeDoc;
}

namespace editor::presets {

// The view's Play command (the title view's ViewCommand kCmdPlay), run after an animation preset.
constexpr int kCmdPlay = 32848;
// The idle prompt "For Help, press F1".
constexpr std::uint32_t kIdleStatusText = engine::kIdsIdlePrompt;

class PresetViewHost {
 public:
  virtual ~PresetViewHost() = default;
  // The view takes the keyboard focus, so that text still being typed into a tool bar is committed.
  virtual void TakeFocus() = 0;
  // The wait cursor, unless an animation plays.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // Checks the face name of the current record (no message, "Arial" when missing).
  virtual void CheckFontFace() = 0;
  // What the renderer takes again after an attribute preset.
  virtual void UpdateScene(title::SceneUpdates sceneUpdates) = 0;
  // Re-applies attribute groups after an animation preset (the groups of the undo history).
  virtual void ApplyGroupChanges(std::uint32_t groups) = 0;
  virtual void ApplyAllSettings() = 0;
  virtual void RefreshPage() = 0;
  virtual void RefreshTitleControls() = 0;
  virtual void RefreshLocationBar() = 0;
  virtual void Redraw() = 0;
  virtual bool IsActiveView() const = 0;
  virtual void RunCommand(int command) = 0;
  virtual void ShowStatusText(std::uint32_t stringId) = 0;
};

// Applies the folder's selected item; false when nothing happened (no item, or one of the wrong size).
bool ApplyPreset(editor::CTitleForgeDoc& doc, const CPresetFolder& folder, PresetViewHost& host);
// Get: the folder's sample becomes the whole title, then the selected item is applied without undo.
// False when the folder has no sample.
bool GetFromPresetShelf(editor::CTitleForgeDoc& doc, const CPresetFolder& folder, PresetViewHost& host);

}  // namespace editor::presets
