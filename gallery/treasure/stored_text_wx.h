// The text edits of the Treasure window and its dialogs: each holds at most kEditCharacters characters of
// what the user types, pastes or drops, and takes the rest of a long paste (platform/win/edit_limit_wx.h).
// An edit whose text the gallery stores as it is typed (the editor view's annotation edits, committed on
// every scroll, size and folder change) also leaves out a character the gallery cannot store, and a box
// names it once the edit has taken the rest; typing then goes on where it stopped.
#pragma once

#include "gallery/treasure/ui_services.h"

class wxTextCtrl;

namespace treasure {

void LimitTextEdit(wxTextCtrl& edit);
void LimitStoredAsTyped(wxTextCtrl& edit, UiServices& ui);

}  // namespace treasure
