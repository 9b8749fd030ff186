// The Treasure window's calls to its host, reached the way a user reaches them: a folder made in the
// tree, a right click on the tool bar, the host's own commands on folders and items (from the folder
// menu and through the frame), each recorded with its arguments.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "gallery/galwin.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "platform/win/win_types.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

struct Call {
  DWORD code;
  std::uintptr_t param;
  std::intptr_t p1;
  void* p2;
  POINT point{};
  bool busy = false;
};
std::vector<Call> g_calls;

int recording_host(DWORD code, std::uintptr_t param, std::intptr_t p1, void* p2) {
  Call c{code, param, p1, p2};
  if (code == 0x40000 && p1 != 0) c.point = *reinterpret_cast<POINT*>(p1);
  c.busy = wxIsBusy();
  // The host adds a command of its own to the folder menu.
  if (code == 0x80) reinterpret_cast<wxMenu*>(param)->Append(ToolkitCommandId(61003), "Host folder command");
  g_calls.push_back(c);
  return 0;
}

std::vector<Call> calls_with(DWORD code) {
  std::vector<Call> out;
  for (const Call& c : g_calls)
    if (c.code == code) out.push_back(c);
  return out;
}

class TreasureHostCallsGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_host_calls_gui_test"); }
  void SetUp() override {
    TreasureWindowTest::SetUp();
    make_gallery(3);
    g_calls.clear();
    RegisterGlobalProc(recording_host);
    open_window(700, 460, 220);
    folder_item_ = item_named("F");
  }
  void TearDown() override {
    RegisterGlobalProc(nullptr);
    TreasureWindowTest::TearDown();
  }
  // A right click on the tree's folder F, then the menu entry that the keys reach.
  void folder_menu_choice(const std::vector<int>& keys) {
    FolderTreeCtrl* tree = frame_->tree();
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(folder_item_, r, true));
    wxUIActionSimulator sim;
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    pump(100);
    std::vector<std::function<void()>> steps;
    for (int key : keys) steps.push_back([key] { wxUIActionSimulator().Char(key); });
    TimedSteps typing(std::move(steps));
    typing.Start(250);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    pump_until([&] { return typing.done(); });
    pump(300);
  }

  wxTreeItemId folder_item_;
};

}  // namespace

TEST_F(TreasureHostCallsGui, AFolderMadeFromTheFolderMenuIsAnnouncedWithItsParent) {
  // "&Créer", the first entry.
  folder_menu_choice({WXK_DOWN, WXK_RETURN});
  const auto created = calls_with(0x4000);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].param, reinterpret_cast<std::uintptr_t>(folder_));
  ASSERT_EQ(folder_->GetFolderList()->size(), 1u);
  EXPECT_EQ(created[0].p1, reinterpret_cast<std::intptr_t>(folder_->GetFolderList()->front()));
  EXPECT_EQ(created[0].p2, nullptr);
  EXPECT_TRUE(calls_with(0x2000).empty());
  ASSERT_EQ(calls_with(0x80).size(), 1u);
  EXPECT_EQ(calls_with(0x80)[0].p1, reinterpret_cast<std::intptr_t>(folder_));
}

TEST_F(TreasureHostCallsGui, TheHostsFolderCommandReachesItWithTheFolderUnderAWaitCursor) {
  // The host's entry is the last of the menu.
  folder_menu_choice({WXK_UP, WXK_RETURN});
  auto commands = calls_with(0x80000);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].param, 61003u);
  EXPECT_EQ(commands[0].p1, reinterpret_cast<std::intptr_t>(folder_));
  EXPECT_TRUE(commands[0].busy);

  // The same range sent to the frame (a host's menu or accelerator) goes to the tree's folder.
  wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(61009));
  frame_->GetEventHandler()->ProcessEvent(e);
  commands = calls_with(0x80000);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].param, 61009u);
  EXPECT_EQ(commands[1].p1, reinterpret_cast<std::intptr_t>(folder_));

  // Commands on items go to the item pane: the folder and the one selected item, under a wait cursor.
  display().selection = {1};
  wxCommandEvent item_command(wxEVT_MENU, ToolkitCommandId(61012));
  frame_->GetEventHandler()->ProcessEvent(item_command);
  const auto items = calls_with(0x100000);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].param, 61012u);
  EXPECT_EQ(items[0].p1, reinterpret_cast<std::intptr_t>(folder_));
  EXPECT_EQ(items[0].p2, (*folder_->GetItemArray())[1]);
  EXPECT_TRUE(items[0].busy);
}

TEST_F(TreasureHostCallsGui, ARightClickOnTheToolBarGivesTheHostTheScreenPoint) {
  wxToolBar* bar = frame_->GetToolBar();
  const wxPoint at = bar->ClientToScreen(wxPoint(bar->GetClientSize().x - 20, bar->GetClientSize().y / 2));
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  pump(100);
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  pump(300);
  const auto menus = calls_with(0x40000);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].param, 0u);
  EXPECT_EQ(menus[0].p2, nullptr);
  EXPECT_NEAR(menus[0].point.x, at.x, 2);
  EXPECT_NEAR(menus[0].point.y, at.y, 2);
}
