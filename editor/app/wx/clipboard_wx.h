// The title view's clipboard and drag and drop on the toolkit: the "Edit" menu's clipboard items, the
// view's command and update handlers over the system clipboard (system_clipboard_wx.h), and the view window
// as drop target for PresetShelf thumbnails and for image and title files from a file manager.
//
// Hooks: the main frame calls InstallClipboardMenus once its menu bar exists; each view adapter calls
// BindClipboardCommands when it has created its canvas.
#pragma once

#include <wx/dataobj.h>
#include <wx/frame.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/app/wx/system_clipboard_wx.h"

namespace editor {
class CTitleForgeView;
}

namespace editor::wxui {

class TitleViewAdapter;

void InstallClipboardMenus(wxFrame& frame);
void BindClipboardCommands(TitleViewAdapter& view);

// The drag data of a PresetShelf panel registered with RegisterPresetDragSource, for its wxDropSource.
wxDataObject* PresetDragData(std::uint32_t identity);

// What a drop on the view does, one function per payload kind; true when something was taken.
bool DropPresetBlock(CTitleForgeView& view, std::span<const std::uint8_t> block);
bool DropFiles(TitleViewAdapter& view, const std::vector<std::string>& paths);

}  // namespace editor::wxui
