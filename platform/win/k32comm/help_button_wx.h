// The rule for every Help button of the libraries ("&Aide", "&Hilfe"): the button is offered only where a
// request for its help file shows something here (an HTML file beside it, win_help.h), and is greyed
// otherwise, so that a click never does nothing. The help itself is asked for as before, with WinHelpA.
#pragma once

#include <wx/window.h>

#include <string>

#include "platform/win/k32comm/win_help.h"

// `help_file` as the library passes it to WinHelpA, with its folder.
inline void OfferHelpButton(wxWindow& button, const std::string& help_file) {
  button.Enable(help_has_viewer(help_file.c_str()));
}
