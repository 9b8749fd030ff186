// The Treasure window's furniture as a user meets it: tool tips (both halves, switched for this window
// only, and none left over the dialog its button opened), the tips over name strips, the interface font,
// the item selection given up to the tree, the tree's global menu, the window active again after the
// host's double-click action, the host's folder-path query, typed annotations kept when the mode changes
// or the window is resized, and the names whole in their cells.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

#include <cstring>
#include <functional>
#include <string>

#include "gallery/store/gallery_strings.h"
#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/tw_settings.h"
#include "platform/testing/x11_windows.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

wxFrame* g_host_window = nullptr;
int g_double_clicks = 0;

int item_proc(DWORD code, std::uintptr_t, std::intptr_t, void*) {
  if (code != 0x200000) return 0;
  // The host shows a window of its own for the item.
  ++g_double_clicks;
  if (g_host_window != nullptr) g_host_window->Raise();
  return 0;
}

class TreasureWindowPartsGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_window_parts_gui_test"); }
  std::string tip_of(wxWindow* w) {
    return w->GetToolTip() != nullptr ? w->GetToolTip()->GetTip().ToStdString(wxConvUTF8) : "";
  }
  // The middle of an item's name strip, on the screen.
  wxPoint name_point(int index) {
    const GridLayout& g = frame_->item_view()->grid().layout();
    const Rect strip = g.name_strip(g.cell_rects.at(static_cast<std::size_t>(index)), display());
    return frame_->item_view()->ClientToScreen(wxPoint((strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2));
  }
  // The pointer brought to a point and moved on a little there, as a hand rests it.
  static void hover(const wxPoint& at) {
    kx::testing::move_to(at);
    pump(100);
    kx::testing::move_to(at + wxPoint(2, 0));
    pump(100);
  }
  // The text of the tip the toolkit shows on the screen, empty when none shows.
  static std::string shown_tip() {
    std::string text;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
      if (std::string(G_OBJECT_TYPE_NAME(w->data)) != "GtkTooltipWindow" ||
          !gtk_widget_get_visible(GTK_WIDGET(w->data)))
        continue;
      std::function<void(GtkWidget*)> find = [&](GtkWidget* c) {
        if (GTK_IS_LABEL(c) && gtk_widget_get_visible(c)) text = gtk_label_get_text(GTK_LABEL(c));
        if (GTK_IS_CONTAINER(c))
          gtk_container_forall(
              GTK_CONTAINER(c),
              [](GtkWidget* child, gpointer f) { (*static_cast<std::function<void(GtkWidget*)>*>(f))(child); }, &find);
      };
      find(GTK_WIDGET(w->data));
    }
    g_list_free(windows);
    return text;
  }
};

}  // namespace

TEST_F(TreasureWindowPartsGui, ToolTipsFontsAndTheSelectionFollowTheWindow) {
  LOGFONTA ui{};
  ui.lfHeight = -13;
  ui.lfWeight = 700;
  std::strcpy(ui.lfFaceName.data(), "Sans");
  interface_font() = ui;
  make_gallery(3);
  open_window();
  wxToolBar* bar = frame_->GetToolBar();
  EXPECT_EQ(bar->GetToolShortHelp(kCmdItemMenu), "Menu surgissant");
  EXPECT_EQ(bar->GetToolLongHelp(kCmdItemMenu), "Menu surgissant");
  EXPECT_EQ(bar->GetToolLongHelp(kCmdModeSwitch), "Changer de mode");
  wxWindow* combo = bar->FindControl(kGalleryCombo);
  EXPECT_EQ(tip_of(combo), "Changer de galerie");
  // The interface font, 11 pixels high, for the gallery choice and the item names.
  EXPECT_EQ(combo->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(tw_settings().block.font.lfWeight, 700);
  EXPECT_EQ(tw_settings().block.font.lfHeight, -11);

  // Over a name strip the tip is the item's name.
  hover(name_point(1));
  EXPECT_TRUE(pump_until([] { return shown_tip() == "item1"; }, 4000)) << shown_tip();
  wxUIActionSimulator sim;

  // TWEnableToolTips switches this window's tips, and leaves the toolkit's switch alone.
  wxFrame other(nullptr, wxID_ANY, "other");
  other.SetToolTip("another window");
  EXPECT_EQ(TWEnableToolTips(0), 0);
  EXPECT_EQ(bar->GetToolShortHelp(kCmdFind), "");
  EXPECT_EQ(tip_of(combo), "");
  hover(name_point(1) + wxPoint(3, 0));
  pump(1500);
  EXPECT_EQ(shown_tip(), "");
  EXPECT_EQ(tip_of(&other), "another window");
  EXPECT_EQ(TWEnableToolTips(1), 1);
  EXPECT_EQ(bar->GetToolShortHelp(kCmdFind), "Rechercher");

  // Clicking the tree gives up the item selection.
  display().selection = {0, 2};
  sim.MouseMove(folder_point("F"));
  pump(50);
  sim.MouseClick();
  pump(200);
  EXPECT_TRUE(display().selection.empty());

  // Command 3801 with the tree active: the global menu, whose one entry opens the preferences.
  std::string opened;
  TimedSteps steps({[] { wxUIActionSimulator().Char(WXK_DOWN); }, [] { wxUIActionSimulator().Char(WXK_RETURN); },
                    [&] {
                      for (wxWindow* w : wxTopLevelWindows)
                        if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) {
                          opened = d->GetTitle().ToStdString(wxConvUTF8);
                          d->EndModal(wxID_CANCEL);
                        }
                    }});
  steps.Start(250);
  wxCommandEvent menu(wxEVT_MENU, ToolkitCommandId(kCmdItemMenu));
  frame_->GetEventHandler()->ProcessEvent(menu);
  pump_until([&] { return steps.done(); });
  EXPECT_EQ(opened, text::kPrefsCaption);
  other.Destroy();
}

// A name's tip was the name it had at the pointer's last move: after a rename it still said the old name,
// and a tip stayed on the screen during a box and after it, over another item.
TEST_F(TreasureWindowPartsGui, ANamesTipNamesTheItemAsItIsAndNoTipShowsDuringABox) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  make_gallery(4);
  open_window();
  // Renamed in place, the pointer left where the name was typed: the tip that then shows says the new name.
  click(cell_point(1));
  pump(700);
  click(name_point(1));
  ASSERT_TRUE(frame_->item_view()->FindWindow(3807)->IsShown());
  kx::testing::press_key('a', wxMOD_CONTROL);
  kx::testing::type_text("uno");
  kx::testing::press_key(WXK_RETURN);
  EXPECT_TRUE(pump_until([] { return !shown_tip().empty(); }, 4000));
  EXPECT_EQ(shown_tip(), "uno");
  // Over item 2's name, item 1 selected: Delete asks first, and while it asks no tip shows.
  click(cell_point(1));  // the grid has the keys
  hover(name_point(2));
  EXPECT_TRUE(pump_until([] { return shown_tip() == "item2"; }, 4000)) << shown_tip();
  std::string tips_during_box;
  TimedSteps box({[&] {
                    ASSERT_NE(shown_box(), nullptr);
                    hover(name_point(2) + wxPoint(4, 0));
                    pump(1500);
                    tips_during_box = shown_tip();
                    kx::testing::run({"import", "-window", "root", kx::testing::output_path("box.png").string()});
                    kx::testing::press_key(WXK_RETURN);  // OK: item 1 goes
                  },
                  [] {}});
  box.Start(600);
  kx::testing::press_key(WXK_DELETE);
  pump_until([&] { return box.done(); });
  EXPECT_EQ(tips_during_box, "");
  ASSERT_EQ(folder_->GetItemArray()->size(), 3u);
  // Item 3 now lies under the pointer: its name is the tip once the pointer moves.
  pump(300);
  EXPECT_NE(shown_tip(), "item2");
  hover(name_point(2));
  EXPECT_TRUE(pump_until([] { return shown_tip() == "item3"; }, 4000)) << shown_tip();
}

// The tip of the tool button that opened the sort or find dialog stayed drawn over the grid for as long
// as the dialog was open (the pointer never left the button). Once the dialog is gone the tip is back.
TEST_F(TreasureWindowPartsGui, AToolButtonsTipGoesWhileTheDialogItOpenedIsOpen) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  make_gallery(3);
  open_window();
  struct Case {
    int tool;
    const char* tip;
    const char* caption;
  };
  for (const Case& c : {Case{kCmdSort, "Trier", "Trier"}, Case{kCmdFind, "Rechercher", "Rechercher"}}) {
    SCOPED_TRACE(c.tip);
    const wxPoint at = tool_point(c.tool);
    hover(at);
    ASSERT_TRUE(pump_until([&] { return shown_tip() == c.tip; }, 4000)) << shown_tip();
    std::string dialog, tip_during = "(not looked at)";
    // The sort dialog is modal: the steps run inside its loop.
    TimedSteps steps({[&] {
                        for (wxWindow* w : wxTopLevelWindows)
                          if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsShown())
                            dialog = d->GetTitle().utf8_string();
                        hover(at + wxPoint(2, 0));
                        pump(1500);
                        tip_during = shown_tip();
                        kx::testing::run({"import", "-window", "root",
                                          kx::testing::output_path(std::string(c.tip) + ".png").string()});
                        kx::testing::press_key(WXK_ESCAPE);
                      },
                      [] {}});
    steps.Start(600);
    click(at);
    pump_until([&] { return steps.done(); });
    pump(300);
    EXPECT_EQ(dialog, c.caption);
    EXPECT_EQ(tip_during, "");
    EXPECT_EQ(frame_->find_dialog(), nullptr);
    // Closed: the button shows its tip again.
    hover(at + wxPoint(0, 30));
    hover(at);
    EXPECT_TRUE(pump_until([&] { return shown_tip() == c.tip; }, 4000)) << shown_tip();
  }
}

TEST_F(TreasureWindowPartsGui, TheWindowIsActiveAgainAfterTheHostsDoubleClickAction) {
  make_gallery(3);
  ASSERT_EQ(RegisterItemProc(4, item_proc), 1);
  open_window();
  wxFrame host(nullptr, wxID_ANY, "host", wxPoint(900, 600), wxSize(200, 150));
  host.Show();
  g_host_window = &host;
  pump(200);
  wxUIActionSimulator sim;
  sim.MouseMove(cell_point(0));
  pump(100);
  sim.MouseDblClick();
  pump(500);
  EXPECT_EQ(g_double_clicks, 1);
  EXPECT_TRUE(frame_->IsActive());
  EXPECT_FALSE(host.IsActive());
  g_host_window = nullptr;
  UnregisterItemProc(4);
  host.Destroy();
}

TEST_F(TreasureWindowPartsGui, TheFolderPathQueryAnswersForTheViewUnderThePoint) {
  make_gallery(2);
  gallery_->GetFolderName() = gallery::gallery_string(gallery::kStrLibraryName);
  open_window();
  char path[256] = {};
  const wxPoint f = folder_point("F");
  wxUIActionSimulator().MouseMove(f);
  pump(100);
  POINT at{f.x, f.y};
  EXPECT_EQ(frame_->FolderPathQuery(&at, path), 1);
  EXPECT_EQ(std::string(path), "\\" + gallery::gallery_string(gallery::kStrLibraryName) + "\\F");
  // The tree reads the pointer, not the point: over empty space there is no folder and no selection.
  const wxRect tree = frame_->tree()->GetScreenRect();
  wxUIActionSimulator().MouseMove(tree.GetBottomLeft() + wxPoint(20, -20));
  pump(100);
  EXPECT_EQ(frame_->FolderPathQuery(&at, path), 0);
  EXPECT_FALSE(frame_->tree()->GetSelection().IsOk());
  // Over the item pane: the current folder's path.
  const wxRect items = frame_->item_view()->GetScreenRect();
  POINT in_items{items.x + 20, items.y + items.height - 20};
  std::memset(path, 0, sizeof path);
  EXPECT_EQ(frame_->FolderPathQuery(&in_items, path), 1);
  EXPECT_EQ(std::string(path), "\\" + gallery::gallery_string(gallery::kStrLibraryName) + "\\F");
}

TEST_F(TreasureWindowPartsGui, TypedAnnotationsAreKeptOnResizingAndOnTheModeSwitch) {
  make_gallery(3);
  open_window();
  frame_->SwitchMode();  // editor mode
  pump(300);
  auto edit = [&](int k) { return static_cast<wxTextCtrl*>(frame_->item_view()->FindWindow(3861 + k)); };
  ASSERT_NE(edit(0), nullptr);
  ASSERT_TRUE(edit(0)->IsShown());
  auto stored_annotation = [&](int index) {
    CKGallery g;
    EXPECT_EQ(g.OpenFile(path("g.gal").c_str(), 1), 1);
    CKItem* item = (*g.GetFolderByName("F")->GetItemArray())[static_cast<std::size_t>(index)];
    item->TryLoadBB();
    return item->GetAnnotation();
  };
  edit(0)->SetValue("premier");
  frame_->SetSize(frame_->GetSize() + wxSize(40, 30));
  pump(300);
  EXPECT_EQ(stored_annotation(0), "premier");
  edit(1)->SetValue("second");
  frame_->SwitchMode();
  pump(200);
  EXPECT_EQ(stored_annotation(1), "second");
}

// The names as the window's font draws them fit their cells in both modes, and a click on a name's last
// row selects its item (not the editor's bar below). The font is the one a settings file may hold as a
// positive height, the cell's.
TEST_F(TreasureWindowPartsGui, ItemNamesFitTheirCellsInBothModes) {
  tw_settings().block.font.lfHeight = 20;
  SaveTwSettings(settings_section());
  make_gallery(3);
  open_window();
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor mode" : "browse mode");
    if (editor) {
      frame_->SwitchMode();
      pump(300);
    }
    ItemGridWindow* view = frame_->item_view();
    const GridLayout& g = view->grid().layout();
    const Rect cell = g.cell_rects.at(0);
    const Rect strip = g.name_strip(cell, display()).inflated(-kNameStripInset);
    wxClientDC dc(view);
    dc.SetFont(view->GetFont());
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("item0", &w, &h);
    EXPECT_GE(strip.height(), h);
    EXPECT_EQ(g.thumbnail_area(cell, display()).height(), display().thumb.cy);
    if (editor) {
      EXPECT_GE(g.cell_height + g.row_gap - 3, cell.bottom) << "the bar below the first row covers the name";
    }
    display().selection.clear();
    wxUIActionSimulator sim;
    const int last_row = strip.top + (strip.height() - h) / 2 + h - 1;
    sim.MouseMove(view->ClientToScreen(wxPoint(cell.left + cell.width() / 2, last_row)));
    pump(50);
    sim.MouseClick();
    pump(200);
    EXPECT_EQ(display().selection, std::vector<int>{0});
  }
}
