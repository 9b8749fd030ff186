// Keys of the bars' and pages' edits. While an edit has the focus the editing keys (paste, copy and cut,
// with Ctrl or with Shift and Insert/Delete) edit its text: the frame's accelerators for the title's own
// clipboard commands would otherwise take them first. The title edit also holds at most 32 bytes of the
// title's code page.
#pragma once

#include <cstddef>

class wxTextCtrl;

namespace editor::wxui {

void KeepEditingKeys(wxTextCtrl* edit);

// Text typed or pasted beyond `maxBytes` bytes of the title's code page is refused: the characters just
// before the insertion point (the new ones) go until the text fits.
void LimitTitleBytes(wxTextCtrl* edit, std::size_t maxBytes);

}  // namespace editor::wxui
