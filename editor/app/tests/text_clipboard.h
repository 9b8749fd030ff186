// Plain text on the system clipboard, as another program puts it there and reads it back.
#pragma once

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/testing/wx/wx_test_app.h"

namespace editor::wxui::gui {

inline void set_clipboard_text(const wxString& text) {
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  kx::testing::pump(100);
}

inline wxString clipboard_text() {
  wxTextDataObject data;
  if (!wxTheClipboard->Open()) return "";
  const bool ok = wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  return ok ? data.GetText() : "";
}

}  // namespace editor::wxui::gui
