// The system clipboard as another program uses it: opened when the program is not using it, plain text put
// there and read back.
#pragma once

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/testing/wx/wx_test_app.h"

namespace editor::wxui::gui {

// The program itself opens the clipboard from its idle updates (what Paste may take) and waits for the
// owner's answer inside it: a test opens it once the program has closed it again.
inline bool open_clipboard() {
  for (int waited = 0; wxTheClipboard->IsOpened() && waited < 5000; waited += 20) kx::testing::pump(20);
  return wxTheClipboard->Open();
}

inline void set_clipboard_text(const wxString& text) {
  ASSERT_TRUE(open_clipboard());
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  kx::testing::pump(100);
}

inline wxString clipboard_text() {
  wxTextDataObject data;
  if (!open_clipboard()) return "";
  const bool ok = wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  return ok ? data.GetText() : "";
}

}  // namespace editor::wxui::gui
