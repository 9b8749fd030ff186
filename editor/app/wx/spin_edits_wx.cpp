#include "editor/app/wx/spin_edits_wx.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "editor/view/edit_values.h"

namespace editor::wxui {
namespace {

// Text that is no number leaves the spin where it is: its next step overwrites the text.
void follow_edit(wxSpinButton* spin, const wxTextCtrl* edit) {
  if (const std::optional<std::int32_t> v = ParseDialogInt(edit->GetValue().utf8_string()))
    spin->SetValue(std::clamp(*v, spin->GetMin(), spin->GetMax()));
}

}  // namespace

void AttachSpin(wxSpinButton* spin, wxTextCtrl* edit, int low, int high, std::function<void()> reread) {
  spin->SetRange(low, high);
  follow_edit(spin, edit);
  // The toolkit's spin event is its scroll-track event: handled here, before a parent's scroll handler.
  spin->Bind(wxEVT_SPIN, [spin, edit, reread = std::move(reread)](wxSpinEvent&) {
    edit->ChangeValue(wxString::Format("%d", spin->GetValue()));
    reread();
  });
  edit->Bind(wxEVT_TEXT, [spin, edit](wxCommandEvent& e) {
    follow_edit(spin, edit);
    e.Skip();
  });
}

void ShowSpinEditInt(wxTextCtrl* edit, wxSpinButton* spin, std::int32_t value) {
  edit->ChangeValue(wxString::Format("%d", value));
  if (spin != nullptr) follow_edit(spin, edit);
}

}  // namespace editor::wxui
