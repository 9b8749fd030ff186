// The Treasure window as a user types, pastes and scrolls in it under a window manager, with the gallery read
// back from its file by galhost: a rename goes to the item its edit was opened on whatever is clicked next;
// every edit with a length limit (names, annotations, the find text, a gallery file's description, a
// folder's name) takes a paste as far as the limit leaves, keeping whole characters, and a text the code
// page cannot hold is refused with a message and never stored changed; the columns fit the width the pane
// shows at the README's window size; a click in the scroll bar's trough moves the rows in both modes.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/generic/filectrlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/find_item_dialog_wx.h"
#include "gallery/treasure/gallery_file_dialog_wx.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/treasure_strings.h"
#include "platform/testing/test_support.h"
#include "platform/testing/x11_windows.h"

using namespace treasure;
using namespace treasure::testing;
using kx::testing::centre_of;

namespace {

constexpr int kNameEdit = 3807, kFirstAnnotation = 3861;
const std::string kRefusedEast = "Le caractère « 東 » ne peut pas être enregistré dans la galerie.";

class TreasureItemEditsGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_item_edits_gui_test"); }
  void SetUp() override {
    TreasureWindowTest::SetUp();
    if (!wm_.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  }

  // What galhost reads from the gallery file: one field of every item of F, in order.
  std::vector<std::string> stored(const std::string& field) {
    const auto r = kx::testing::run({KX_GALHOST, "open", path("g.gal"), ";", "list", "F"});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> out;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("item \\F ", 0) != 0) continue;
      const std::size_t at = line.find(" " + field + "=\"");
      if (at == std::string::npos) continue;
      const std::size_t start = at + field.size() + 3;
      out.push_back(line.substr(start, line.find("\" ", start) - start));
    }
    return out;
  }
  std::string stored_annotation(int index) {
    const auto r = kx::testing::run({KX_GALHOST, "open", path("g.gal"), ";", "show", "F", std::to_string(index)});
    const std::size_t at = r.output.find("annot=\"");
    if (at == std::string::npos) return "(no item " + std::to_string(index) + ")";
    return r.output.substr(at + 7, r.output.find("\" file=", at) - at - 7);
  }

  ItemGridWindow* pane() { return frame_->item_view(); }
  wxWindow* name_edit() { return pane()->FindWindow(kNameEdit); }
  wxTextCtrl* annotation(int k) { return static_cast<wxTextCtrl*>(pane()->FindWindow(kFirstAnnotation + k)); }
  wxPoint name_point(int index) {
    const GridLayout& g = pane()->grid().layout();
    const Rect strip = g.name_strip(g.cell_rects.at(static_cast<std::size_t>(index)), display());
    return pane()->ClientToScreen(wxPoint((strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2));
  }
  // A click on a selected item's name opens its name edit; the user pauses first, so that the two clicks
  // are no double click.
  void click_name(int index) {
    pump(600);
    click(name_point(index));
  }
  // A text pasted where the focus is, as a user pastes it (the simulator types ASCII only).
  static void paste(const std::string& text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.c_str())));
    wxTheClipboard->Close();
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
  }
  kx::testing::WindowManager wm_;
};

}  // namespace

// The press on another item used to change the selection first and commit the edit to it.
TEST_F(TreasureItemEditsGui, ARenameGoesToTheItemTheEditWasOpenedOn) {
  make_gallery(4);
  open_window();
  click(cell_point(0));
  click_name(0);
  ASSERT_TRUE(name_edit()->IsShown());
  wxUIActionSimulator().Text("Sunrise");
  pump(200);
  click(cell_point(1));  // another item's picture
  EXPECT_FALSE(name_edit()->IsShown());
  // Opened on item 1 and left with nothing typed for item 2.
  click_name(1);
  ASSERT_TRUE(name_edit()->IsShown());
  click(cell_point(2));
  EXPECT_EQ(stored("name"), (std::vector<std::string>{"Sunrise", "item1", "item2", "item3"}));
}

namespace {

// A key with its modifiers, pressed as a user presses it.
struct Key {
  int code;
  int modifiers = wxMOD_NONE;
};

// One paste into an edit with a length limit: `reach` opens the edit by the pointer and keys, runs `paste`
// with it while it is open (from inside its dialog's loop for a modal dialog) and then ends the editing
// the edit's own way (Enter, a click elsewhere, the dialog's OK); before the paste the keys are pressed.
// The edit then shows `shown`, and what the gallery keeps, read back by galhost, is `kept`.
struct PasteCase {
  const char* what;
  std::function<void(const std::function<void(wxTextCtrl*)>& paste)> reach;
  std::vector<Key> keys;
  std::string pasted;
  std::string shown;
  std::function<std::string()> stored;
  std::string kept;
};

std::string letters(char c, std::size_t n) { return std::string(n, c); }

// Where the keys go: the toolkit's focus (a multi-line edit's is the text view in its scrolled window).
bool has_keyboard_focus(wxTextCtrl* edit) {
  GtkWidget* w = edit->GetHandle();
  if (GTK_IS_SCROLLED_WINDOW(w)) w = gtk_bin_get_child(GTK_BIN(w));
  return w != nullptr && gtk_widget_has_focus(w);
}

}  // namespace

// The toolkit's own length limit refused a whole paste that did not fit, after it had already deleted the
// selection the paste replaced: a long name pasted over the old one left the item without a name, silently.
// Every edit of the window with a limit takes a paste as far as the limit leaves; a character the gallery
// cannot store is refused with a box and never stored changed; a long text keeps whole characters.
TEST_F(TreasureItemEditsGui, APasteIntoEveryLimitedEditGoesInAsFarAsTheLimitLeaves) {
  make_gallery(3);
  open_window();
  const std::string xs = letters('x', 300), limit = letters('x', 259);
  const std::string accented_name = letters('n', 254) + "\xC3\xA9";        // 255 characters, 256 bytes
  const std::string accented_annotation = letters('a', 258) + "\xC3\xA9";  // 259 characters
  const std::string saved = path("saved.gal");
  auto press_return = [] {
    kx::testing::press_key(WXK_RETURN);
    pump(300);
  };
  // Item `index`'s name edit, opened with a click on its picture and one on its name, ended with Enter.
  auto name_in_place = [&](int index) {
    return [&, index](const std::function<void(wxTextCtrl*)>& paste) {
      if (frame_->editor_mode()) click(tool_point(kCmdModeSwitch));
      click(cell_point(index));
      click_name(index);
      paste(static_cast<wxTextCtrl*>(name_edit()));
      press_return();
    };
  };
  // Item `index`'s annotation in the editor view, left for the tree.
  auto annotation_edit = [&](int index) {
    return [&, index](const std::function<void(wxTextCtrl*)>& paste) {
      if (!frame_->editor_mode()) click(tool_point(kCmdModeSwitch));
      pump(300);
      click(annotation(index)->GetScreenRect().GetPosition() + wxPoint(10, 8));
      paste(annotation(index));
      click(folder_point("F"));
    };
  };
  // A command of F's menu, chosen by its letter once the right button has opened the menu.
  auto folder_command = [&](int letter) {
    std::thread keys = kx::testing::keys_later(800, {letter});
    kx::testing::click_at(folder_point("F"), kx::testing::Button::kRight);
    pump(700);
    keys.join();
    pump(300);
  };
  auto name_of = [&](int index) { return [&, index] { return stored("name").at(static_cast<std::size_t>(index)); }; };
  auto annotation_of = [&](int index) { return [&, index] { return stored_annotation(index); }; };
  const PasteCase cases[] = {
      {"a name, over its whole text", name_in_place(0), {}, xs, limit, name_of(0), letters('x', 255)},
      {"a name, at the end of its text",
       name_in_place(1),
       {{WXK_END}},
       xs,
       "item1" + letters('x', 254),
       name_of(1),
       "item1" + letters('x', 250)},
      {"a name longer than a name keeps, cut after a whole character",
       name_in_place(0),
       {},
       accented_name + "xyz",
       accented_name + "xyz",
       name_of(0),
       accented_name},
      {"a name, a character the gallery refuses",
       name_in_place(2),
       {},
       "Zo\xC3\xAB \xE6\x9D\xB1",
       "Zo\xC3\xAB \xE6\x9D\xB1",
       name_of(2),
       "item2"},
      {"the find dialog's text",
       [&](const std::function<void(wxTextCtrl*)>& paste) {
         click(tool_point(kCmdFind));
         pump(300);
         auto* find = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(kFindText));
         ASSERT_NE(find, nullptr);
         click(find->GetScreenRect().GetPosition() + wxPoint(10, 8));
         paste(find);
         kx::testing::press_key(WXK_ESCAPE);
         pump(300);
       },
       {{WXK_END}},
       xs,
       limit,
       {},
       {}},
      {"a gallery file's description, saving F",
       [&](const std::function<void(wxTextCtrl*)>& paste) {
         WhenShown typing(3887, [&](wxDialog* save) {
           auto* description = static_cast<wxTextCtrl*>(save->FindWindow(1006));
           click(description->GetScreenRect().GetPosition() + wxPoint(10, 8));
           paste(description);
           static_cast<GalleryFileDialog*>(save)->files()->SetPath(saved);  // the file chosen
           click(centre_of(save->FindWindow(wxID_OK)));
         });
         folder_command('e');  // "&Enregistrer..."
         EXPECT_TRUE(pump_until([&] { return typing.done(); }));
       },
       {},
       letters('d', 300),
       letters('d', 259),
       [&] {
         CKFolder header;
         return header.ReadHeader(saved.c_str()) ? header.GetDescription() : "(no header in " + saved + ")";
       },
       letters('d', 259)},
      {"an annotation, at the caret", annotation_edit(0), {}, xs, limit, annotation_of(0), limit},
      {"an annotation, over its whole text",
       annotation_edit(0),
       {{'a', wxMOD_CONTROL}},
       letters('y', 300),
       letters('y', 259),
       annotation_of(0),
       letters('y', 259)},
      {"an annotation longer than the limit, cut after a whole character",
       annotation_edit(1),
       {},
       accented_annotation + "bc",
       accented_annotation,
       annotation_of(1),
       accented_annotation},
      {"an annotation, characters the gallery refuses",
       annotation_edit(2),
       {},
       "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC",
       "Zo\xC3\xAB  \xE2\x82\xAC",
       annotation_of(2),
       "Zo\xC3\xAB  \xE2\x82\xAC"},
      {"a folder's name, over its whole text",
       [&](const std::function<void(wxTextCtrl*)>& paste) {
         folder_command('r');  // "&Renommer"
         pump_until([&] { return frame_->tree()->GetEditControl() != nullptr; }, 3000);
         paste(frame_->tree()->GetEditControl());
         press_return();
       },
       {{'a', wxMOD_CONTROL}},
       letters('f', 300),
       letters('f', 259),
       [&] {
         const auto r = kx::testing::run({KX_GALHOST, "open", path("g.gal"), ";", "list"});
         return r.output.find("folder \\" + letters('f', 259) + " ") != std::string::npos ? letters('f', 259)
                                                                                          : r.output;
       },
       letters('f', 259)},
  };
  // A box runs a loop of its own until it is answered, inside whatever waits for events then: a timer of
  // its own answers it with the pointer.
  std::string said;
  BoxAnswerer answerer(said);
  std::vector<std::string> refusals;
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.reach([&](wxTextCtrl* edit) {
      ASSERT_NE(edit, nullptr);
      ASSERT_TRUE(pump_until([&] { return has_keyboard_focus(edit); }, 3000));
      for (const Key& k : c.keys) kx::testing::press_key(k.code, k.modifiers);
      paste(c.pasted);
      pump(300);
      EXPECT_EQ(edit->GetValue().utf8_string(), c.shown);
    });
    pump(300);
    if (!said.empty()) refusals.push_back(std::exchange(said, ""));
    if (c.stored) {
      EXPECT_EQ(c.stored(), c.kept);
    }
  }
  answerer.Stop();
  EXPECT_EQ(shown_box(), nullptr);
  // The name at Enter, the annotation as it was pasted.
  EXPECT_EQ(refusals, (std::vector<std::string>{kRefusedEast, kRefusedEast}));
}

// The README's `window 40 40 780 520 220` with 40 by 30 pictures: the toolkit's overlay bar lay over the
// ninth column, which the layout counted with a scroll bar's width that the pane did not lose.
TEST_F(TreasureItemEditsGui, TheColumnsFitTheWidthThePaneShowsAtTheReadmesSize) {
  make_gallery(30);
  open_window(780, 520, 220);
  pump(300);
  ItemGridWindow* view = pane();
  auto* scrolled = GTK_SCROLLED_WINDOW(view->GetHandle());
  EXPECT_FALSE(gtk_scrolled_window_get_overlay_scrolling(scrolled));
  const GridLayout& g = view->grid().layout();
  const int shown = view->GetClientSize().x;
  const Rect last = g.cell_rects.at(static_cast<std::size_t>(g.columns - 1));
  EXPECT_LE(last.right + 2, shown) << g.columns << " columns";
  EXPECT_GT(last.right + g.column_gap + g.cell_width + 2, shown) << "one more column would fit";
  // The bar takes its own room beside the cells.
  int bar = 0;
  gtk_widget_get_preferred_width(gtk_scrolled_window_get_vscrollbar(scrolled), &bar, nullptr);
  EXPECT_LE(shown + bar, view->GetSize().x);
}

// The toolkit glides the thumb to a trough click after the button is up and tells only of thumb tracking,
// which the rows ignored.
TEST_F(TreasureItemEditsGui, AClickInTheScrollBarsTroughMovesTheRowsInBothModes) {
  make_gallery(60);
  open_window();
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor mode" : "browse mode");
    if (editor) frame_->SwitchMode();
    pump(400);
    ItemGridWindow* view = pane();
    ASSERT_EQ(view->grid().layout().first_row, 0);
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(view->GetHandle()));
    ASSERT_TRUE(gtk_widget_get_visible(bar));
    int x = 0, y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(bar, view->GetHandle(), 0, 0, &x, &y));
    const int down = gtk_widget_get_allocated_height(bar) * 3 / 4;
    click(view->GetScreenPosition() + wxPoint(x + gtk_widget_get_allocated_width(bar) / 2, y + down));
    // The thumb glides all the way to the pointer (setting the bar on the way had stopped it).
    int slider_start = 0, slider_end = 0;
    pump_until(
        [&] {
          gtk_range_get_slider_range(GTK_RANGE(bar), &slider_start, &slider_end);
          return slider_start <= down && down <= slider_end;
        },
        5000);
    pump(300);
    EXPECT_LE(slider_start, down);
    EXPECT_GE(slider_end, down);
    const GridLayout& g = view->grid().layout();
    EXPECT_GT(g.first_row, 0);
    EXPECT_EQ(view->GetScrollPos(wxVERTICAL), g.first_row);
    if (editor) {
      // The first annotation edit belongs to the item now at the top.
      click(annotation(0)->GetScreenRect().GetPosition() + wxPoint(10, 8));
      wxUIActionSimulator().Text("top");
      pump(200);
      click(folder_point("F"));
      EXPECT_EQ(stored_annotation(g.first_item), "top");
    }
  }
}
