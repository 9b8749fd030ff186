// The title view's PresetShelf commands and drop target in the toolkit: Apply (32825) and Get (32818) run
// through editor/app/view_presets.h, the document's shelf commands (1130, 32813, 32815, 32817) through
// OnPresetCommand, and a thumbnail dragged from the panel ("Kestrix_3D_Preset") applies where it drops.
#pragma once

#include <functional>

#include "editor/document/preset_commands.h"

namespace editor::wxui {

class TitleViewAdapter;

// Binds the commands on the view and makes its canvas accept dropped thumbnails.
void BindPresetCommands(TitleViewAdapter& view);

// Where a document finds the PresetShelf panel: the main frame's preset bar, while it exists.
std::function<PresetShelfPanel*()> PresetShelfLocator();

// What a drop of this block on the view does (also the drop target's work): true when it named a live
// panel and its selected item was applied.
bool DropPresetOnView(TitleViewAdapter& view, const void* data, std::size_t size);

}  // namespace editor::wxui
