#include "gallery/treasure/help_button_wx.h"

#include <wx/button.h>

#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/ui_services.h"

namespace treasure {

wxButton* HelpButton(wxWindow* dialog, int context) {
  auto* b = new wxButton(dialog, kHelpButtonId, wxString::FromUTF8(text::kHelpButton));
  b->Bind(wxEVT_BUTTON, [context](wxCommandEvent&) { ShowHelp(context); });
  // Without a help file to show the button is there, greyed, rather than doing nothing.
  b->Enable(HelpAvailable());
  return b;
}

}  // namespace treasure
