// The title view's side of the PresetShelf: "Apply" (kCmdApplyPreset, also a double-clicked or dropped
// thumbnail) and "Get" (kCmdGetFromPresetShelf) run the preset commands of editor/presets with the view as their host,
// so that undo, the renderer, the controls and the status bar are the view's own. The wx view adapter calls these.
#pragma once

#include <functional>

#include "editor/presets/thumb_wnd.h"
#include "editor/view/title_view.h"

namespace editor {

// What only the toolkit can do for the view while a preset is applied.
struct PresetViewUi {
  std::function<void()> takeFocus;       // the view's window takes the keyboard focus
  std::function<void(bool)> busyCursor;  // the wait cursor on (true) or off
};

// The PresetShelf panel of the view's document, or nullptr.
presets::CThumbWnd* PresetPanelOf(CTitleForgeView& view);

// Runs kCmdApplyPreset or kCmdGetFromPresetShelf with the document's panel; false for other commands. Nothing happens
// without a renderer or a panel.
bool OnViewPresetCommand(CTitleForgeView& view, const AppState& app, int command, const PresetViewUi& ui);
// Applies the selected item of the panel's current folder (a dropped thumbnail names its panel).
bool ApplyPresetToView(CTitleForgeView& view, const AppState& app, presets::CThumbWnd& panel, const PresetViewUi& ui);

}  // namespace editor
