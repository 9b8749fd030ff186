// The item pane as a user types, pastes and scrolls in it under a window manager, with the gallery read back
// from its file by galhost: a rename goes to the item its edit was opened on whatever is clicked next; a
// text the code page cannot hold is refused with a message and never stored changed; long texts keep whole
// characters; the columns fit the width the pane shows at the README's window size; a click in the scroll
// bar's trough moves the rows in both modes.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <sstream>
#include <string>
#include <vector>

#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/treasure_strings.h"
#include "platform/testing/test_support.h"
#include "platform/testing/x11_windows.h"

using namespace treasure;
using namespace treasure::testing;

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

TEST_F(TreasureItemEditsGui, TextsTheCodePageCannotHoldAreRefusedAndLongOnesKeepWholeCharacters) {
  make_gallery(3);
  open_window();
  const std::string long_name = std::string(254, 'n') + "\xC3\xA9";        // 255 characters, 256 bytes
  const std::string long_annotation = std::string(258, 'a') + "\xC3\xA9";  // 259 characters
  // A box runs a loop of its own until it is answered, inside whatever waits for events then: a timer of
  // its own answers it with the pointer.
  std::string said;
  BoxAnswerer answerer(said);
  auto refused = [&] {
    EXPECT_TRUE(pump_until([&] { return !said.empty(); }));
    const std::string text = said;
    said.clear();
    pump(200);
    return text;
  };
  click(cell_point(0));
  click_name(0);
  ASSERT_TRUE(name_edit()->IsShown());
  paste("Zo\xC3\xAB \xE6\x9D\xB1");  // Zoë 東
  pump(200);
  wxUIActionSimulator().Char(WXK_RETURN);
  EXPECT_EQ(refused(), kRefusedEast);
  EXPECT_FALSE(name_edit()->IsShown());
  // A long name keeps its last character whole.
  click_name(0);
  ASSERT_TRUE(name_edit()->IsShown());
  paste(long_name + "xyz");
  pump(200);
  wxUIActionSimulator().Char(WXK_RETURN);
  pump(300);

  frame_->SwitchMode();  // editor mode: the annotation edits
  pump(400);
  click(annotation(0)->GetScreenRect().GetPosition() + wxPoint(10, 8));
  paste("Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC");  // Zoë 東京 €: refused as it is pasted
  EXPECT_EQ(refused(), kRefusedEast);
  EXPECT_EQ(annotation(0)->GetValue().utf8_string(), "Zo\xC3\xAB  \xE2\x82\xAC");
  wxUIActionSimulator().Text("!");  // typing goes on in the edit
  pump(200);
  click(annotation(1)->GetScreenRect().GetPosition() + wxPoint(10, 8));
  paste(long_annotation + "bc");
  pump(200);
  click(folder_point("F"));  // the edits lose the focus: committed and saved
  answerer.Stop();
  EXPECT_EQ(shown_box(), nullptr);
  EXPECT_EQ(stored("name"), (std::vector<std::string>{long_name, "item1", "item2"}));
  EXPECT_EQ(stored_annotation(0), "Zo\xC3\xAB  \xE2\x82\xAC!");
  EXPECT_EQ(stored_annotation(1), long_annotation);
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
