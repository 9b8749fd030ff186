// The title edit of the Standard tool bar driven by the keyboard through the X server: while it has the
// focus, the editing keys edit its text (the frame's clipboard accelerators do not take them), and it holds
// at most 32 bytes of the title's code page, a double-byte character counting two.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/pointer_keys.h"
#include "editor/app/tests/text_clipboard.h"

#include "editor/app/wx/tool_bars_wx.h"
#include "platform/gdi/code_page.h"

namespace editor::wxui {
namespace {

using namespace gui;

void key(const std::string& keys) { press(keys); }

TEST(TitleEditKeysGui, EditingKeysEditTheTextWhileTheEditHasTheFocus) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  CTitleForgeDoc& doc = current_doc();
  wxTextCtrl* edit = app().mainFrame()->titleEdit();
  type_and_enter(edit, "AB");
  pump(300);
  ASSERT_EQ(doc.current->charCount, 2);
  const std::size_t steps = doc.undoHistory.undo_size();
  app().mainFrame()->Raise();
  click_into(edit);
  ASSERT_EQ(wxWindow::FindFocus(), edit);

  key("End");
  key("Left");
  key("x");
  EXPECT_EQ(edit->GetValue(), "AxB");
  key("Right");
  key("y");
  EXPECT_EQ(edit->GetValue(), "AxBy");

  set_clipboard_text("12");
  key("ctrl+v");
  EXPECT_EQ(edit->GetValue(), "AxBy12");
  key("shift+Insert");
  EXPECT_EQ(edit->GetValue(), "AxBy1212");
  // The whole text selected and copied is text on the clipboard, not the title's data.
  key("Home");
  key("shift+End");
  key("ctrl+c");
  EXPECT_EQ(clipboard_text(), "AxBy1212");
  key("ctrl+x");
  EXPECT_EQ(edit->GetValue(), "");
  EXPECT_EQ(clipboard_text(), "AxBy1212");
  key("ctrl+v");
  EXPECT_EQ(edit->GetValue(), "AxBy1212");
  // None of this reached the title until the edit is confirmed.
  EXPECT_EQ(doc.undoHistory.undo_size(), steps);
  EXPECT_EQ(doc.current->charCount, 2);
  key("Return");
  EXPECT_EQ(doc.current->charCount, 8);
  EXPECT_TRUE(boxes().texts.empty());
}

TEST(TitleEditKeysGui, ThirtyTwoBytesADoubleByteCharacterCountingTwo) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  wxTextCtrl* edit = app().mainFrame()->titleEdit();
  app().mainFrame()->Raise();
  click_into(edit);
  ASSERT_EQ(wxWindow::FindFocus(), edit);
  key("ctrl+a");
  // 31 letters, then a 33rd byte is refused.
  edit->ChangeValue(wxString('a', 31));
  edit->SetInsertionPointEnd();
  key("b");
  EXPECT_EQ(edit->GetValue(), wxString('a', 31) + "b");
  key("c");
  EXPECT_EQ(edit->GetValue(), wxString('a', 31) + "b");

  // In a double-byte code page a hiragana takes two bytes: after 31 letters it does not fit, after 30 it does.
  ASSERT_TRUE(platform::gdi::SetAnsiCodePage(932));
  const wxString hiragana = wxString::FromUTF8("\xE3\x81\x82");
  edit->ChangeValue(wxString('a', 31));
  edit->SetInsertionPointEnd();
  set_clipboard_text(hiragana);
  key("ctrl+v");
  EXPECT_EQ(edit->GetValue(), wxString('a', 31));
  edit->ChangeValue(wxString('a', 30));
  edit->SetInsertionPointEnd();
  key("ctrl+v");
  EXPECT_EQ(edit->GetValue(), wxString('a', 30) + hiragana);
  platform::gdi::SetAnsiCodePage(1252);
  EXPECT_TRUE(boxes().texts.empty());
}

}  // namespace
}  // namespace editor::wxui
