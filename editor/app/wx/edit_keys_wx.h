// Keys of the bars' and pages' edits. While an edit has the focus the editing keys (paste, copy and cut,
// with Ctrl or with Shift and Insert/Delete) edit its text: the frame's accelerators for the title's own
// clipboard commands would otherwise take them first. The title edit also holds at most 32 bytes of the
// title's code page.
#pragma once

#include <cstddef>

class wxTextCtrl;

namespace editor::wxui {

void KeepEditingKeys(wxTextCtrl* edit);

// Text typed, pasted or dropped beyond `maxBytes` bytes of the title's code page is refused: the new text
// goes in as far as it fits, with a beep, and the text already there stays.
void LimitTitleBytes(wxTextCtrl* edit, std::size_t maxBytes);

}  // namespace editor::wxui
