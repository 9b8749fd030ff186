/*
 * Builds the help button for a dialog to place in its own sizer; the click handler captures the
 * context by value, so it outlives this call.
 */
#include "gallery/treasure/help_button_wx.h"

#include <wx/button.h>

#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/tw_settings.h"
#include "gallery/treasure/ui_services.h"
#include "platform/win/k32comm/help_button_wx.h"

namespace treasure {

wxButton* HelpButton(wxWindow* dialog, int context) {
  auto* b = new wxButton(dialog, kHelpButtonId, wxString::FromUTF8(text::kHelpButton));
  b->Bind(wxEVT_BUTTON, [context](wxCommandEvent&) { ShowHelp(context); });
  OfferHelpButton(*b, help_file());
  return b;
}

}  // namespace treasure
