// The title view's PresetShelf commands in the toolkit: Apply (kCmdApplyPreset) and Get
// (kCmdGetFromPresetShelf) run through editor/app/view_presets.h, the document's shelf commands
// (kCmdAddToPresetShelf, kCmdInsertPreset, kCmdApplyToPresetShelf, kCmdSavePresetShelf) through
// OnPresetCommand. (A thumbnail dropped on the view arrives through the view's drop target, clipboard_wx.h.)
#pragma once

#include <functional>

#include "editor/app/presets/view_presets.h"
#include "editor/document/preset_commands.h"

namespace editor::wxui {

class TitleViewAdapter;

// What the toolkit does for a view while a preset is applied: its canvas takes the focus (none without a
// view), the wait cursor shows.
PresetViewUi PresetUiFor(TitleViewAdapter* view);

// Binds the commands on the view.
void BindPresetCommands(TitleViewAdapter& view);

// Where a document finds the PresetShelf panel: the main frame's preset bar, while it exists.
std::function<PresetShelfPanel*()> PresetShelfLocator();

}  // namespace editor::wxui
