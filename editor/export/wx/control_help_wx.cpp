#include "editor/export/wx/control_help_wx.h"

#include "editor/export/context_help.h"

namespace editor::exporting {

int HelpIdOf(const wxWindow* w) {
  if (!w) return 0;
  const int id = w->GetId();
  return id >= wxID_LOWEST && id <= wxID_HIGHEST ? 0 : id;
}

void BindControlHelp(wxWindow* dialog) {
  dialog->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    if (e.GetKeyCode() != WXK_F1 || e.HasAnyModifiers()) {
      e.Skip();
      return;
    }
    // A spin control's text part has no id of its own: take its parent's.
    const wxWindow* w = wxWindow::FindFocus();
    int id = HelpIdOf(w);
    if (id <= 0 && w) id = HelpIdOf(w->GetParent());
    ShowControlHelp(id);
  });
}

}  // namespace editor::exporting
