// Pasting into the title editor's edits with a length limit through the keyboard, as a user does it: the
// title edit (32 bytes of the title's code page), the frame count and the Location numbers (16 characters)
// and the Dimensions dialog's width (16 characters). A text longer than the limit goes in as far as it fits,
// wherever the caret is and whatever it replaces, and Enter (or OK) makes that the title's; the edit never
// ends up empty because a paste was too long. What was taken is read back from the title saved and opened
// again. A character the title's code page refuses shows one box, and the keys after it go to the edit.
#include "editor/app/tests/editor_input.h"
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/text_clipboard.h"
#include "editor/app/wx/message_sink_wx.h"

#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "editor/export/dimensions_values.h"
#include "editor/export/wx/dimensions_dialog_wx.h"
#include "editor/view/edit_values.h"
#include "editor/view/frame_controls.h"
#include "editor/view/location_bar_ids.h"

namespace editor::wxui {
namespace {

using namespace gui;

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// The first title shown and the frame raised, for the pointer and the keys.
void ready_for_input() {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  app().mainFrame()->Raise();
  pump(400);
}

void press(int code, int modifiers = wxMOD_NONE) {
  press_key(code, modifiers);
  pump(200);
}

CMainFrame& frame() { return *app().mainFrame(); }
CTitleForgeDoc& doc() { return current_doc(); }
std::string title_text() { return CellsToTitleText(doc().current->chars.data(), doc().current->charCount); }
std::string frame_count() { return std::to_string(doc().settings.frameCount); }
std::string position_x() { return std::to_string(std::lround(doc().current->position[0] * 100)); }

// One paste: into the edit, emptied and typed into first, after the keys; the edit then shows `shown`, and
// after Enter the title's field reads `taken`.
struct PasteCase {
  const char* name;
  std::function<wxTextCtrl*()> edit;
  const char* typed;
  std::vector<Key> keys;
  std::string pasted;
  std::string shown;
  std::function<std::string()> field;
  std::string taken;
};

TEST(TitleEditPasteGui, APasteIntoEveryLimitedEditIsCutToWhatTheLimitLeaves) {
  ASSERT_NO_FATAL_FAILURE(ready_for_input());
  const std::string l32 = letters(32), blanks(20, ' ');
  auto title = [] { return frame().titleEdit(); };
  auto frames = [] { return frame().frameCountEdit(); };
  auto location_x = [] { return frame().positionBar()->edit(kIdLocationEditX); };
  // The Location numbers of the title's position: the bar shown and "Move Object" chosen.
  if (!frame().positionBar()->IsShownOnScreen()) press_keys({{'v', wxMOD_ALT}, {'l'}});
  ASSERT_TRUE(frame().positionBar()->IsShownOnScreen());
  click_tool(frame().standardBar(), kModeMoveObject);
  const PasteCase cases[] = {
      {"the title, over the whole text, 40 letters",
       title,
       "ZINNIA 3D",
       {{'a', wxMOD_CONTROL}},
       letters(40),
       l32,
       title_text,
       l32},
      {"the title, over the whole text, 33 letters",
       title,
       "ZINNIA 3D",
       {{'a', wxMOD_CONTROL}},
       letters(33),
       l32,
       title_text,
       l32},
      {"the title, at the end",
       title,
       "ABCDEFGHIJ",
       {{WXK_END}},
       letters(30),
       "ABCDEFGHIJabcdefghijklmnopqrstuv",
       title_text,
       "ABCDEFGHIJabcdefghijklmnopqrstuv"},
      {"the title, in the middle",
       title,
       "ABCDEFGHIJ",
       {{WXK_HOME}, {WXK_RIGHT}, {WXK_RIGHT}},
       letters(30),
       "ABabcdefghijklmnopqrstuvCDEFGHIJ",
       title_text,
       "ABabcdefghijklmnopqrstuvCDEFGHIJ"},
      {"the title, over part of the text",
       title,
       "ABCDEFGHIJ",
       {{WXK_END}, {WXK_LEFT, wxMOD_SHIFT}, {WXK_LEFT, wxMOD_SHIFT}},
       letters(40),
       "ABCDEFGHabcdefghijklmnopqrstuvwx",
       title_text,
       "ABCDEFGHabcdefghijklmnopqrstuvwx"},
      {"the title, a paste that fits", title, "ABC", {{WXK_END}}, letters(5), "ABCabcde", title_text, "ABCabcde"},
      {"the frame count, over the whole text",
       frames,
       "25",
       {{'a', wxMOD_CONTROL}},
       "0000000000000030" + blanks,
       "0000000000000030",
       frame_count,
       "30"},
      {"the frame count, at the start",
       frames,
       "7",
       {{WXK_HOME}},
       blanks,
       std::string(15, ' ') + "7",
       frame_count,
       "7"},
      {"a Location number, over the whole text",
       location_x,
       "0",
       {{'a', wxMOD_CONTROL}},
       "150" + blanks,
       "150" + std::string(13, ' '),
       position_x,
       "150"},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    wxTextCtrl* edit = c.edit();
    click(edit);
    pump(200);
    ASSERT_EQ(wxWindow::FindFocus(), edit);
    press('a', wxMOD_CONTROL);
    press(WXK_BACK);
    type_text(c.typed);
    ASSERT_EQ(edit->GetValue(), c.typed);
    set_clipboard_text(c.pasted);
    for (const Key& k : c.keys) press(k.code, k.modifiers);
    press('v', wxMOD_CONTROL);
    EXPECT_EQ(edit->GetValue().utf8_string(), c.shown);
    press(WXK_RETURN);
    pump(300);
    EXPECT_EQ(c.field(), c.taken);
  }
  // The Dimensions dialog's width, in pixels, taken with OK.
  EXPECT_TRUE(answer_modal(
      [] {
        choose_menu({"File", "Dimensions..."});
      },
      {[&] {
        auto* d = shown_dialog<exporting::DimensionsDialog>();
        if (d == nullptr) return false;
        pump(300);
        choose_entry(dynamic_cast<wxChoice*>(d->FindWindow(exporting::kIdDimUnit)), exporting::kUnitPixels);
        auto* width = dynamic_cast<wxTextCtrl*>(d->FindWindow(exporting::kIdDimWidth));
        click(width);
        press('a', wxMOD_CONTROL);
        set_clipboard_text("320" + blanks);
        press('v', wxMOD_CONTROL);
        EXPECT_EQ(width->GetValue().utf8_string(), "320" + std::string(13, ' '));
        click(d->FindWindow(wxID_OK));
        return true;
      }}));
  EXPECT_EQ(current_view()->logic()->pictureWidth, 320);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("pasted.png").string()});
  EXPECT_TRUE(boxes().texts.empty());

  // Saved and read back as the title file holds it.
  const std::filesystem::path saved = kx::testing::output_path("pasted.z3d");
  std::filesystem::remove(saved);
  EXPECT_TRUE(answer_modal([] { choose_menu({"File", "Save As..."}); }, {choose_file(saved.string())}));
  CTitleForgeDoc back;
  ASSERT_EQ(back.OnOpenDocument(saved), TitleFileStatus::Ok) << saved;
  EXPECT_EQ(CellsToTitleText(back.current->chars.data(), back.current->charCount), "ABCabcde");
  EXPECT_EQ(back.settings.frameCount, 7);
  EXPECT_EQ(std::lround(back.current->position[0] * 100), 150);
}

// The refusal's box took the focus from the edit, whose focus loss ran the commit again: two boxes, and the
// second took the keys the user then typed for the edit ("Night Ride" became "RideSunset Drive").
TEST(TitleEditPasteGui, ARefusedCharacterShowsOneBoxAndTheKeysAfterItGoToTheEdit) {
  // Under a window manager a box takes the keyboard from the window it belongs to.
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  ASSERT_NO_FATAL_FAILURE(ready_for_input());
  wxTextCtrl* edit = frame().titleEdit();
  type_into(edit, "Sunset Drive");
  pump(300);
  ASSERT_EQ(title_text(), "Sunset Drive");
  // The boxes shown as the program shows them, for this test.
  WxMessageBoxSink real;
  engine::SetMessageBoxSink(&real);
  auto shown_boxes = [] {
    int n = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
      if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) ++n;
    g_list_free(windows);
    return n;
  };
  int most = 0;
  EXPECT_TRUE(answer_modal(
      [&] {
        click(edit);
        press('a', wxMOD_CONTROL);
        set_clipboard_text(wxString::FromUTF8("Tokyo \xE6\x9D\xB1"));  // Tokyo 東
        press('v', wxMOD_CONTROL);
        press_key(WXK_RETURN);
      },
      {[&] {
        if (shown_boxes() == 0) return false;
        pump(800);  // a second box would be up by now
        most = shown_boxes();
        kx::testing::run({"import", "-window", "root", kx::testing::output_path("refused.png").string()});
        press_key(WXK_RETURN);
        return true;
      }}));
  engine::SetMessageBoxSink(&boxes());
  pump(500);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(shown_boxes(), 0);
  EXPECT_EQ(title_text(), "Sunset Drive");
  EXPECT_EQ(edit->GetValue(), "Sunset Drive");
  // The user's next keys go to the edit.
  type_into(edit, "Night Ride");
  pump(300);
  EXPECT_EQ(title_text(), "Night Ride");
}

}  // namespace
}  // namespace editor::wxui
