// The "&Aide" button (id 9) of the Treasure window's dialogs: opens the library's help at the dialog's
// context; disabled when the help has no viewer here.
#pragma once

class wxButton;
class wxWindow;

namespace treasure {

constexpr int kHelpButtonId = 9;
wxButton* HelpButton(wxWindow* dialog, int context);

}  // namespace treasure
