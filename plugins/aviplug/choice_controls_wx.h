// The combo boxes of the AVI plug-in's wx pages and dialogs, found by id inside their window.
#pragma once

#include <wx/choice.h>

#include <string>
#include <vector>

namespace aviplug {

inline void set_choice_items(wxWindow* in, int id, const std::vector<std::string>& items) {
  if (auto* c = dynamic_cast<wxChoice*>(in->FindWindow(id))) {
    c->Clear();
    for (const auto& s : items) c->Append(wxString::FromUTF8(s));
  }
}
inline void select_choice(wxWindow* in, int id, int index) {
  if (auto* c = dynamic_cast<wxChoice*>(in->FindWindow(id))) c->SetSelection(index);
}
inline int choice_selection(const wxWindow* in, int id) {
  auto* c = dynamic_cast<wxChoice*>(in->FindWindow(id));
  return c ? c->GetSelection() : -1;
}

}  // namespace aviplug
