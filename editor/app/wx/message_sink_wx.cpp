/*
 * Turns the engine's message-box requests into a modal toolkit dialog or a line on standard error,
 * and answers with an engine id either way. Both sinks choose by the button set in the style's low
 * four bits.
 */
#include "editor/app/wx/message_sink_wx.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>

#include "platform/core/utf16_text.h"

namespace editor::wxui {

int WxMessageBoxSink::ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t) {
  long flags = 0;
  // The button set is one value in the low four bits, so it is compared whole; an unlisted set
  // falls back to a lone OK.
  switch (style & 0x0F) {
    case engine::kMbOkCancel: flags = wxOK | wxCANCEL; break;
    case engine::kMbYesNo: flags = wxYES_NO; break;
    default: flags = wxOK; break;
  }
  if ((style & 0xF0) == engine::kMbIconExclamation) flags |= wxICON_EXCLAMATION;
  if (style & engine::kMbDefButton2) flags |= wxNO_DEFAULT | wxCANCEL_DEFAULT;
  // Without an application object the dialog gets a null owner.
  wxWindow* owner = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  // Inserts from outside (a face name, a path) need not be text; the toolkit would show an empty box.
  wxMessageDialog box(owner, wxString::FromUTF8(platform::core::displayable_utf8(text)), kProductCaption, flags);
  switch (box.ShowModal()) {
    case wxID_OK: return engine::kIdOk;
    case wxID_CANCEL: return engine::kIdCancel;
    case wxID_YES: return engine::kIdYes;
    case wxID_NO: return engine::kIdNo;
    default: return 0;
  }
}

int StderrMessageSink::ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t) {
  std::fprintf(stderr, "titleforge: %s\n", text.c_str());
  std::fflush(stderr);
  // Nothing clears this, so a single notice keeps said() true for the sink's lifetime.
  said_ = true;
  switch (style & 0x0F) {
    case engine::kMbOkCancel: return engine::kIdCancel;
    case engine::kMbYesNo: return engine::kIdNo;
    default: return engine::kIdOk;
  }
}

}  // namespace editor::wxui
