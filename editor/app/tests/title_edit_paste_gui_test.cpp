// Pasting into the title edit through the keyboard, as a user does it: a text longer than the 32 bytes the
// title holds goes in as far as it fits, wherever the caret is and whatever it replaces, and Enter makes
// that the title. The edit never ends up empty because a paste was too long.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/pointer_keys.h"
#include "editor/app/tests/text_clipboard.h"

#include <cstring>

#include "editor/app/edit_values.h"

namespace editor::wxui {
namespace {

using namespace gui;

struct PasteCase {
  const char* name;
  const char* typed;   // typed into the emptied edit first
  const char* keys;    // pressed before the paste ("" for none)
  int pasted;          // length of the pasted text "abc...", cycling through the alphabet
  const char* expect;  // the edit's text afterwards, and the title's after Enter
};

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST(TitleEditPasteGui, ALongPasteIsCutToWhatTheLimitLeaves) {
  ASSERT_NO_FATAL_FAILURE(editor_ready_for_input());
  CTitleForgeDoc& doc = current_doc();
  wxTextCtrl* edit = app().mainFrame()->titleEdit();
  const std::string l32 = letters(32);
  const PasteCase cases[] = {
      {"over the whole text, 40 letters", "ZINNIA 3D", "ctrl+a", 40, l32.c_str()},
      {"over the whole text, 33 letters", "ZINNIA 3D", "ctrl+a", 33, l32.c_str()},
      {"at the end", "ABCDEFGHIJ", "End", 30, "ABCDEFGHIJabcdefghijklmnopqrstuv"},
      {"in the middle", "ABCDEFGHIJ", "Home Right Right", 30, "ABabcdefghijklmnopqrstuvCDEFGHIJ"},
      {"over part of the text", "ABCDEFGHIJ", "End shift+Left shift+Left", 40, "ABCDEFGHabcdefghijklmnopqrstuvwx"},
      {"that fits", "ABC", "End", 5, "ABCabcde"},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    click_into(edit);
    ASSERT_EQ(wxWindow::FindFocus(), edit);
    press("ctrl+a");
    press("BackSpace");
    type_text(c.typed);
    ASSERT_EQ(edit->GetValue(), c.typed);
    set_clipboard_text(letters(c.pasted));
    if (*c.keys != '\0') {
      for (const char* k = c.keys; *k != '\0';) {
        const char* end = std::strchr(k, ' ');
        press(std::string(k, end == nullptr ? std::strlen(k) : static_cast<std::size_t>(end - k)));
        k = end == nullptr ? k + std::strlen(k) : end + 1;
      }
    }
    press("ctrl+v");
    EXPECT_EQ(edit->GetValue(), c.expect);
    const std::size_t steps = doc.undoHistory.undo_size();
    const bool changes = CellsToTitleText(doc.current->chars.data(), doc.current->charCount) != c.expect;
    press("Return");
    pump(300);
    EXPECT_EQ(CellsToTitleText(doc.current->chars.data(), doc.current->charCount), c.expect);
    EXPECT_EQ(doc.undoHistory.undo_size(), steps + (changes ? 1 : 0));
  }
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("pasted.png").string()});
  EXPECT_TRUE(boxes().texts.empty());
}

}  // namespace
}  // namespace editor::wxui
