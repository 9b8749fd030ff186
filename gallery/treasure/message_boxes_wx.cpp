/*
 * Runs the modal boxes: one function maps a BoxKind to a wx dialog and the button pressed back to
 * a BoxAnswer, the other reports a file that failed to open through the UiServices it is given.
 */
#include "gallery/treasure/message_boxes_wx.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/intl.h>

#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/treasure_strings.h"

namespace treasure {

BoxAnswer ShowMessageBox(wxWindow* owner, const std::string& text, BoxKind kind, const std::string& caption) {
  const long style = kind == BoxKind::Ok ? wxOK : kind == BoxKind::OkCancel ? (wxOK | wxCANCEL) : wxYES_NO;
  wxGenericMessageDialog box(owner, wxString::FromUTF8(text.c_str()),
                             wxString::FromUTF8(caption.empty() ? "Galerie" : caption.c_str()), style | wxCENTRE);
  // The library's language, not the toolkit's.
  box.SetOKCancelLabels(wxString::FromUTF8(text::kOkButton), wxString::FromUTF8(text::kCancelButton));
  // Both pairs of labels are set whatever the kind, and before ShowModal. The parameter text does
  // not hide text:: here, as lookup before :: skips variables.
  box.SetYesNoLabels(wxString::FromUTF8(text::kYesButton), wxString::FromUTF8(text::kNoButton));
  switch (box.ShowModal()) {
    case wxID_OK: return BoxAnswer::Ok;
    case wxID_YES: return BoxAnswer::Yes;
    case wxID_NO: return BoxAnswer::No;
    default: return BoxAnswer::Cancel;
  }
}

void ShowLoadFailure(UiServices& ui, const std::string& path) {
  ui.enable_treasure_window(false);
  gallery::NotifyHostModal(1);
  // The document framework's message, in the toolkit's language; the path goes to the log beside it.
  ui.message_box(wxGetTranslation("Sorry, could not open this file.").ToStdString(wxConvUTF8) + "\n" + path,
                 BoxKind::Ok);
  // Undone in reverse order: the host is told the modal state has ended before the window is
  // enabled again.
  gallery::NotifyHostModal(0);
  ui.enable_treasure_window(true);
}

}  // namespace treasure
