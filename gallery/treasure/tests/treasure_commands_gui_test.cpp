// The Treasure window's buttons, menus and boxes as a user meets them with the pointer and the keys: the
// tool bar's prompts in a message bar (the host's when it has one), the find button shown pressed while
// the find dialog is open, the state of the animation entries a host puts in the item menu, the item font
// chosen in the preferences, the help buttons and F1, and the library's own button texts in its boxes.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "gallery/galwin.h"
#include "gallery/treasure/find_item_dialog_wx.h"
#include "gallery/treasure/font_dialog_wx.h"
#include "gallery/treasure/help_button_wx.h"
#include "gallery/treasure/item_display.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/tool_bar_menu_wx.h"
#include "gallery/treasure/tw_settings.h"
#include "platform/core/mul_div.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/win_help.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

wxMenu* g_item_menu = nullptr;

// A host that adds the grid's animation switches to the item menu, as hosts do through callback 0x40.
int animation_entries_host(DWORD code, std::uintptr_t param, std::intptr_t, void*) {
  if (code == 0x40) {
    g_item_menu = reinterpret_cast<wxMenu*>(param);
    g_item_menu->AppendCheckItem(ToolkitCommandId(kCmdAnimateAll), "Animer tout");
    g_item_menu->Append(ToolkitCommandId(kCmdAnimateSelected), "Animer la diapo");
  }
  return 0;
}

template <typename T>
T* modal_window() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<T*>(w); d != nullptr && d->IsModal()) return d;
  return nullptr;
}

void click_at(const wxPoint& at, int button = wxMOUSE_BTN_LEFT) {
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  pump(150);
  sim.MouseClick(button);
  pump(300);
}

wxPoint centre_of(wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
}

void keys(std::initializer_list<int> codes) {
  wxUIActionSimulator sim;
  for (int k : codes) {
    sim.Char(k);
    pump(120);
  }
}

using kx::testing::keys_later;

class TreasureCommandsGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_commands_gui_test"); }
  void TearDown() override {
    RegisterGlobalProc(nullptr);
    g_item_menu = nullptr;
    TreasureWindowTest::TearDown();
    if (host_ != nullptr) host_->Destroy();
    pump(100);
  }
  // The middle of a tool bar button, where the bar shows it.
  wxPoint tool_point(int id) {
    const wxRect r = ToolScreenRect(frame_->GetToolBar(), id);
    EXPECT_FALSE(r.IsEmpty()) << "no button " << id;
    return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
  }
  // The preferences from the item menu: `in_preferences` runs in that dialog, then "&Police..." opens the
  // font dialog, where `in_fonts` runs before the biggest size is picked by the keys and OK pressed; then
  // the preferences' OK.
  void choose_biggest_font(const std::function<void(wxDialog*)>& in_preferences,
                           const std::function<void(FontDialog*)>& in_fonts) {
    TimedSteps steps({[&] {
                        wxDialog* prefs = modal_window<wxDialog>();
                        ASSERT_NE(prefs, nullptr);
                        if (in_preferences) in_preferences(prefs);
                        prefs->CallAfter([prefs] { click_at(centre_of(prefs->FindWindow(4))); });  // "&Police..."
                      },
                      [&] {
                        auto* fonts = modal_window<FontDialog>();
                        ASSERT_NE(fonts, nullptr);
                        if (in_fonts) in_fonts(fonts);
                        // The last size, by the keys in the list clicked into.
                        click_at(fonts->FindWindow(kFontSizeList)->ClientToScreen(wxPoint(12, 8)));
                        keys({WXK_END});
                        click_at(centre_of(fonts->FindWindow(wxID_OK)));
                      },
                      [&] {
                        wxDialog* prefs = modal_window<wxDialog>();
                        ASSERT_NE(prefs, nullptr);
                        click_at(centre_of(prefs->FindWindow(wxID_OK)));
                      }});
    // Preferences, from the item menu; the steps run in the dialogs it opens.
    std::thread keyboard = keys_later(700, {WXK_HOME, WXK_DOWN, WXK_DOWN, WXK_RETURN});
    steps.Start(1500);
    click_at(cell_point(0), wxMOUSE_BTN_RIGHT);
    pump_until([&] { return steps.done(); }, 20000);
    pump(300);
    keyboard.join();
  }
  // The item menu by a right click on the first item: `inside` runs while it shows, then the keys go to it.
  void item_menu(const std::function<void()>& inside, std::vector<int> pressed) {
    TimedSteps steps({inside});
    steps.Start(400);
    std::thread keyboard = keys_later(900, std::move(pressed));
    click_at(cell_point(0), wxMOUSE_BTN_RIGHT);
    pump_until([&] { return steps.done(); });
    pump(800);
    keyboard.join();
    pump(200);
  }
  wxFrame* host_ = nullptr;
};

}  // namespace

TEST_F(TreasureCommandsGui, TheToolBarsPromptsShowInTheMessageBar) {
  make_gallery(2);
  open_window();
  // galhost-like: no main window of the host's, so the Treasure window has a message bar of its own.
  wxStatusBar* bar = frame_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  const std::pair<int, const char*> prompts[] = {{kCmdItemMenu, "Menu surgissant"},
                                                 {kCmdFind, "Rechercher"},
                                                 {kCmdSort, "Trier"},
                                                 {kCmdModeSwitch, "Changer de mode"}};
  for (auto [id, prompt] : prompts) {
    wxUIActionSimulator().MouseMove(tool_point(id));
    pump(400);
    EXPECT_EQ(bar->GetStatusText().ToStdString(wxConvUTF8), prompt) << id;
  }
  if (kx::testing::have_program("import"))
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("prompt.png").string()});
}

TEST_F(TreasureCommandsGui, AHostWithAMessageBarGetsThePromptsThere) {
  make_gallery(2);
  host_ = new wxFrame(nullptr, wxID_ANY, "Hôte", wxPoint(800, 700), wxSize(400, 200));
  host_->CreateStatusBar();
  host_->Show();
  ASSERT_EQ(CreateTW(tw_, "Galerie", 0, 0, 760, 480, 240, host_, 1), 1);
  frame_ = treasure_window();
  pump(400);
  EXPECT_EQ(frame_->GetStatusBar(), nullptr);
  wxUIActionSimulator().MouseMove(tool_point(kCmdSort));
  pump(400);
  EXPECT_EQ(host_->GetStatusBar()->GetStatusText(), "Trier");
}

TEST_F(TreasureCommandsGui, TheFindButtonIsShownPressedWhileTheFindDialogIsOpen) {
  make_gallery(2);
  open_window();
  wxToolBar* bar = frame_->GetToolBar();
  click_at(tool_point(kCmdFind));
  ASSERT_NE(frame_->find_dialog(), nullptr);
  EXPECT_TRUE(bar->GetToolState(kCmdFind));
  EXPECT_FALSE(bar->GetToolEnabled(kCmdModeSwitch));  // no mode switch while finding
  if (kx::testing::have_program("import"))
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("finding.png").string()});
  // The dialog's "Annuler" closes it: the button comes up again.
  click_at(centre_of(frame_->find_dialog()->FindWindow(wxID_CANCEL)));
  EXPECT_EQ(frame_->find_dialog(), nullptr);
  EXPECT_FALSE(bar->GetToolState(kCmdFind));
  EXPECT_TRUE(bar->GetToolEnabled(kCmdModeSwitch));
}

TEST_F(TreasureCommandsGui, TheHostsAnimationEntriesShowWhetherTheyApply) {
  make_gallery(3);
  RegisterGlobalProc(animation_entries_host);
  open_window();
  display().animate_all = 1;
  bool all_checked = false, one_enabled = true;
  // The fifth entry (after the four of the library's menu): every thumbnail stops.
  item_menu(
      [&] {
        ASSERT_NE(g_item_menu, nullptr);
        all_checked = g_item_menu->IsChecked(ToolkitCommandId(kCmdAnimateAll));
        one_enabled = g_item_menu->IsEnabled(ToolkitCommandId(kCmdAnimateSelected));
      },
      {WXK_HOME, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN});
  EXPECT_TRUE(all_checked);
  EXPECT_FALSE(one_enabled);  // 32788 waits for animate-all to be off
  EXPECT_EQ(display().animate_all, 0);
  item_menu(
      [&] {
        all_checked = g_item_menu->IsChecked(ToolkitCommandId(kCmdAnimateAll));
        one_enabled = g_item_menu->IsEnabled(ToolkitCommandId(kCmdAnimateSelected));
      },
      {WXK_ESCAPE});
  EXPECT_FALSE(all_checked);
  EXPECT_TRUE(one_enabled);
  display().animate_all = 1;
}

TEST_F(TreasureCommandsGui, TheItemFontIsChosenAmongTheFacesInSizes6To18) {
  make_gallery(2);
  open_window();
  const LOGFONTA before = tw_settings().block.font;
  std::vector<std::string> sizes;
  std::string preselected, drawn;
  choose_biggest_font({}, [&](FontDialog* fonts) {
    auto* size_list = static_cast<wxListBox*>(fonts->FindWindow(kFontSizeList));
    for (const wxString& s : size_list->GetStrings()) sizes.push_back(s.ToStdString());
    auto* faces = static_cast<wxListBox*>(fonts->FindWindow(kFontFaceList));
    preselected = faces->GetStringSelection().ToStdString(wxConvUTF8);
    drawn = DrawnFace(FontFromLogFont(before));
  });
  std::vector<std::string> expected;
  for (int pt = 6; pt <= 18; ++pt) expected.push_back(std::to_string(pt));
  EXPECT_EQ(sizes, expected);
  EXPECT_FALSE(preselected.empty());
  EXPECT_EQ(preselected, drawn);  // the interface font's face is not installed: the face drawn in its place
  const LOGFONTA& after = tw_settings().block.font;
  EXPECT_EQ(after.lfHeight, -platform::core::MulDiv(18, wxGetDisplayPPI().y, 72));
  EXPECT_EQ(std::string(after.lfFaceName.data()), preselected);
}

// A bigger thumbnail size and font chosen in the preferences: the editor view lays its columns and rows
// out as a window opened on them does, and the description keeps its room beside the bigger cell.
TEST_F(TreasureCommandsGui, TheEditorViewIsLaidOutAgainForTheSizeAndFontChosen) {
  make_gallery(2);
  open_window();
  CKItem* first = (*frame_->item_view()->grid().items())[0];
  first->TryLoadBB();
  first->GetDescription() = "rouge";
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  click_at(tool_point(kCmdModeSwitch));
  ASSERT_TRUE(frame_->editor_mode());
  ASSERT_EQ(display().size_index, 0);
  choose_biggest_font(
      [](wxDialog* prefs) {
        // The biggest size, from the size list's menu.
        std::thread choose = keys_later(600, {WXK_END, WXK_RETURN});
        click_at(centre_of(prefs->FindWindow(1000)));
        pump(1200);
        choose.join();
      },
      {});
  ASSERT_EQ(display().size_index, 3);
  ASSERT_EQ(tw_settings().block.font.lfHeight, -platform::core::MulDiv(18, wxGetDisplayPPI().y, 72));

  struct Laid {
    Rect cell, description;
    int row_gap;
  };
  auto laid = [&] {
    const GridLayout& g = frame_->item_view()->grid().layout();
    return Laid{g.cell_rects.at(0), g.description_area(g.cell_rects.at(0)), g.row_gap};
  };
  const Laid live = laid();
  if (kx::testing::have_program("import"))
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("editor_new_font.png").string()});
  wxClientDC dc(frame_->item_view());
  dc.SetFont(frame_->item_view()->GetFont());
  EXPECT_GE(live.description.width(), dc.GetTextExtent("rouge").x) << "the description is cut at its column";

  // The same window opened again on these settings.
  frame_->Destroy();
  frame_ = nullptr;
  tw_ = nullptr;
  pump(300);
  ASSERT_EQ(CreateTW(tw_, "Galerie", 0, 0, 760, 480, 240, nullptr, 1), 1);
  frame_ = treasure_window();
  ASSERT_NE(frame_, nullptr);
  if (!frame_->editor_mode()) frame_->SwitchMode();
  pump(400);
  select_folder("F");
  const Laid reopened = laid();
  EXPECT_EQ(live.cell, reopened.cell);
  EXPECT_EQ(live.description, reopened.description);
  EXPECT_EQ(live.row_gap, reopened.row_gap);
}

TEST_F(TreasureCommandsGui, HelpIsOfferedWhereItCanBeShownAndF1AsksForTheWindowsOwn) {
  make_gallery(2);
  open_window();
  // No help file beside the library: the button is there, greyed.
  click_at(tool_point(kCmdFind));
  ASSERT_NE(frame_->find_dialog(), nullptr);
  EXPECT_FALSE(frame_->find_dialog()->FindWindow(kHelpButtonId)->IsEnabled());
  click_at(centre_of(frame_->find_dialog()->FindWindow(wxID_CANCEL)));

  // With one, and a viewer (a stand-in that notes what it was asked to open), the button opens it.
  const std::string saved = help_file();
  std::ofstream(path("VaultLib.html")) << "<html></html>";
  const std::filesystem::path bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << path("opened") << "'\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  kx::testing::ScopedEnv search("PATH", bin.string() + ":" + std::string(std::getenv("PATH")));
  help_file() = path("VaultLib.hlp") + ">d";
  clear_help_requests();
  click_at(tool_point(kCmdFind));
  ASSERT_NE(frame_->find_dialog(), nullptr);
  wxWindow* help = frame_->find_dialog()->FindWindow(kHelpButtonId);
  EXPECT_TRUE(help->IsEnabled());
  click_at(centre_of(help));
  ASSERT_TRUE(last_help_request().has_value());
  EXPECT_EQ(last_help_request()->data, 3u);
  click_at(centre_of(frame_->find_dialog()->FindWindow(wxID_CANCEL)));
  // F1 in the window: its own context, 0x20000 + 3801.
  click_at(cell_point(0));
  keys({WXK_F1});
  pump(300);
  help_file() = saved;
  ASSERT_TRUE(last_help_request().has_value());
  EXPECT_EQ(last_help_request()->data, 0x20000u + 3801u);
  std::ifstream opened(path("opened"));
  std::stringstream said;
  said << opened.rdbuf();
  EXPECT_EQ(said.str(), path("VaultLib.html") + "\n" + path("VaultLib.html") + "\n");
}

TEST_F(TreasureCommandsGui, BoxesShowTheLibrarysOwnButtonTexts) {
  make_gallery(3);
  open_window();
  std::string ok, cancel;
  TimedSteps steps({[&] {
    auto* box = modal_window<wxGenericMessageDialog>();
    ASSERT_NE(box, nullptr);
    ok = box->FindWindow(wxID_OK)->GetLabel().ToStdString(wxConvUTF8);
    cancel = box->FindWindow(wxID_CANCEL)->GetLabel().ToStdString(wxConvUTF8);
    click_at(centre_of(box->FindWindow(wxID_CANCEL)));
  }});
  click_at(cell_point(1));
  steps.Start(500);
  keys({WXK_DELETE});  // "Voulez-vous vraiment supprimer le(s) élément(s) ?"
  pump_until([&] { return steps.done(); });
  pump(300);
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Annuler");
  EXPECT_EQ(folder_->GetItemArray()->size(), 3u);  // "Annuler" deleted nothing
}
