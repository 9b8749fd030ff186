#include "gallery/treasure/stored_text_wx.h"

#include <wx/textctrl.h>

#include "gallery/store/ansi_codepage.h"
#include "gallery/treasure/stored_text.h"

namespace treasure {

void RefuseUnstorableCharacters(wxTextCtrl& edit, UiServices& ui) {
  edit.Bind(wxEVT_TEXT, [&edit, &ui](wxCommandEvent& e) {
    e.Skip();
    const wxString text = edit.GetValue();
    const long insertion = edit.GetInsertionPoint();
    wxString kept, refused;
    long at = insertion, position = 0;
    for (wxUniChar c : text) {
      if (gallery::storable_character(c.GetValue())) kept += c;
      else {
        if (refused.empty()) refused = c;
        if (position < insertion) --at;
      }
      ++position;
    }
    if (refused.empty()) return;
    edit.ChangeValue(kept);
    BracketedBox(ui, UnstorableCharacterMessage(refused.utf8_string()), BoxKind::Ok);
    // The box took the focus: typing goes on where it stopped.
    edit.SetFocus();
    edit.SetInsertionPoint(at);
  });
}

}  // namespace treasure
