// The window system's message box on the toolkit, with the icon the caller asks for: the native dialog of
// the desktop draws none (GTK dropped the image from its message dialogs), so the toolkit's own is used.
//   platform::win::ShowMessageDialog(owner, text, caption, wxOK | wxICON_WARNING);  // wxID_OK, ...
#pragma once

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace platform::win {

inline int ShowMessageDialog(wxWindow* owner, const wxString& text, const wxString& caption, long style) {
  wxGenericMessageDialog box(owner, text, caption, style | wxCENTRE);
  return box.ShowModal();
}

}  // namespace platform::win
