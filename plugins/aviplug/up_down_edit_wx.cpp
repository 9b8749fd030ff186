/*
 * Links a text field and a spin button both ways: text events move the button's position, spin
 * events rewrite the text, and the field's client data leads sync_up_down to the button.
 */
#include "plugins/aviplug/up_down_edit_wx.h"

#include <algorithm>

namespace aviplug {

void sync_up_down(wxTextCtrl* edit) {
  auto* spin = edit ? static_cast<wxSpinButton*>(edit->GetClientData()) : nullptr;
  long v = 0;
  // Text that is no whole number leaves the position alone; with a range of 0 to 100, 250 gives
  // position 100.
  if (spin && edit->GetValue().ToLong(&v)) spin->SetValue(int(std::clamp<long>(v, spin->GetMin(), spin->GetMax())));
}

wxSpinButton* attach_up_down(wxWindow* parent, wxTextCtrl* edit, int spin_id, int low, int high) {
  auto* spin = new wxSpinButton(parent, spin_id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  spin->SetRange(low, high);
  edit->SetClientData(spin);
  edit->Bind(wxEVT_TEXT, [edit](wxCommandEvent& e) {
    sync_up_down(edit);
    e.Skip();
  });
  spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& e) { edit->SetValue(wxString::Format("%d", e.GetPosition())); });
  sync_up_down(edit);
  return spin;
}

}  // namespace aviplug
