// The PresetShelf bar across restarts, under a window manager, driven by the pointer: the page button shows
// the attribute page, the height splitter makes the bar taller, "Add" stores the title's look, and the window
// is closed as the window manager closes it. Each restart (a process of its own) finds the bar as it was
// left: the folder tree and the thumbnails at their height beside the page, also when the profile's
// "AttribHide" and the saved docking layout disagree. The added item is in the user's presets folder; the
// presets shipped beside the program stay as shipped.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/page_readback.h"
#include "editor/app/tests/pointer_keys.h"
#include "editor/app/tests/program_home.h"

#include <regex>
#include <sstream>

#include "editor/app/wx/tool_bars_wx.h"
#include "editor/view/frame_controls.h"
#include "platform/win/private_profile.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;
using namespace gui;

constexpr char kHomeVariable[] = "KX_BAR_RESTART_HOME";
constexpr char kExpectVariable[] = "KX_BAR_RESTART_EXPECT";

fs::path home() { return fs::path(std::getenv(kHomeVariable)); }
// Not the harness's current_view(): that starts the harness's own program, with a settings folder of its own.
TitleViewAdapter* view_of(TitleForgeApp& a) {
  return dynamic_cast<TitleViewAdapter*>(a.docManager()->GetCurrentView());
}
fs::path profile() { return home() / "settings" / "titleforge.INI"; }

// What a start must find, and what it does before it closes.
struct Expectation {
  std::string step;  // names the screenshot
  bool pageShown = false;
  int treeHeight = 0;
  int galleryCount = 0;
  bool togglePage = false;  // presses the page button before closing
  std::string text() const {
    std::ostringstream s;
    s << step << ' ' << pageShown << ' ' << treeHeight << ' ' << galleryCount << ' ' << togglePage;
    return s.str();
  }
  static Expectation parse(const std::string& text) {
    Expectation e;
    std::istringstream(text) >> e.step >> e.pageShown >> e.treeHeight >> e.galleryCount >> e.togglePage;
    return e;
  }
};

void click_tool(wxAuiToolBar* bar, int command) {
  const wxRect r = bar->GetToolRect(ToolkitCommandId(command));
  ASSERT_FALSE(r.IsEmpty());
  gui::click_at(bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)), 400);
}

// The main window closed as the window manager closes it; the program then ends as it does.
void close_as_the_window_manager_does(TitleForgeApp& a) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const std::string title = a.mainFrame()->GetTitle().utf8_string();
  const Window w = kx::testing::find_x_window(d, [&](Display* display, Window at, const std::string& name) {
    return name == title && kx::testing::x_window_viewable(display, at);
  });
  EXPECT_NE(w, 0u) << title;
  if (w != 0) kx::testing::ask_x_window_to_close(d, w);
  XCloseDisplay(d);
  for (int waited = 0; waited < 10000 && wxTopLevelWindows.Find(a.mainFrame()) != nullptr; waited += 100) pump(100);
  kx::testing::stop_wx_app();
}

void shot(const std::string& name) {
  kx::testing::run({"import", "-window", "root", kx::testing::output_path(name + ".png").string()});
}

// Where the tree and the panel are whole and the page is or is not below them.
void expect_bar(const Expectation& e) {
  CPresetBar& bar = preset_bar();
  EXPECT_EQ(bar.AttribPageShown(), e.pageShown);
  EXPECT_TRUE(bar.tree().IsShownOnScreen());
  EXPECT_TRUE(bar.panel().IsShownOnScreen());
  EXPECT_EQ(bar.tree().GetSize().y, e.treeHeight);
  EXPECT_GT(bar.panel().GetClientSize().y, presets::kMinBarHeight / 2);
  if (wxWindow* page = bar.AttribPage(); page != nullptr && e.pageShown) {
    EXPECT_TRUE(page->IsShownOnScreen());
    EXPECT_GE(page->GetScreenRect().y, bar.panel().GetScreenRect().GetBottom());
  }
  EXPECT_EQ(bar.panel().logic().Current().Count(), e.galleryCount);
}

void restart(const Expectation& e) {
  setenv(kExpectVariable, e.text().c_str(), 1);
  const auto r = kx::testing::run({fs::read_symlink("/proc/self/exe").string(),
                                   "--gtest_filter=PresetBarRestartGui.DISABLED_*", "--gtest_also_run_disabled_tests"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

void set_attrib_hide(const fs::path& from, int hide) {
  std::ifstream in(from);
  std::stringstream text;
  text << in.rdbuf();
  std::ofstream(profile()) << std::regex_replace(text.str(), std::regex("AttribHide=[0-9]+"),
                                                 "AttribHide=" + std::to_string(hide));
}

std::string bytes_of(const fs::path& p) { return file_text(p); }

TEST(PresetBarRestartGui, TheBarComesBackAsItWasLeft) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  setenv(kHomeVariable, make_program_home("bar_restart_home").c_str(), 1);
  TitleForgeApp& a = start_in_home(home());
  ASSERT_NE(view_of(a), nullptr);
  ASSERT_TRUE(wait_for_picture(view_of(a), 0));
  CMainFrame& frame = *a.mainFrame();
  frame.Raise();
  pump(300);
  CPresetBar& bar = preset_bar();
  ASSERT_FALSE(bar.AttribPageShown());

  click_tool(frame.standardBar(), kCmdAttributePage);
  ASSERT_TRUE(bar.AttribPageShown());
  // Taller by the pointer on the height splitter: with the page, more than a third of the frame.
  const int treeBefore = bar.tree().GetSize().y;
  const wxPoint grip = centre_of(&bar.heightSplitter());
  drag_pointer(grip, {grip - wxPoint(0, 40), grip - wxPoint(0, 80), grip - wxPoint(0, 100)});
  pump(300);
  const int treeHeight = bar.tree().GetSize().y;
  EXPECT_EQ(treeHeight, treeBefore + 100);
  EXPECT_GT(bar.GetSize().y, frame.GetClientSize().y / 3);
  // "Add" on the Gallery page stores the title's look in the Gallery folder.
  const int shipped = preset_file_count(shipped_presets() / "Gallery.kpf");
  ASSERT_GT(shipped, 0);
  ASSERT_EQ(bar.panel().logic().CurrentFolder(), 0);
  wxWindow* add = frame.AttributePanel()->control(1130);
  ASSERT_NE(add, nullptr);
  click_into(add);
  ASSERT_EQ(bar.panel().logic().Current().Count(), shipped + 1);
  shot("left");
  close_as_the_window_manager_does(a);

  EXPECT_EQ(platform::win::profile_string("PresetBar", "AttribHide", "", profile().string()), "0");
  EXPECT_EQ(preset_file_count(home() / "settings" / "Presets" / "Gallery.kpf"), shipped + 1);
  for (const auto& f : fs::directory_iterator(shipped_presets()))
    EXPECT_EQ(bytes_of(home() / "program" / "Presets" / f.path().filename()), bytes_of(f.path())) << f.path();
  const fs::path leftShown = home() / "page-shown.INI";
  fs::copy_file(profile(), leftShown);

  // As left; then the page hidden by its button before the next close.
  restart({"restarted", true, treeHeight, shipped + 1, true});
  EXPECT_EQ(platform::win::profile_string("PresetBar", "AttribHide", "", profile().string()), "1");
  restart({"hidden", false, treeHeight, shipped + 1, false});
  // The profile and the saved layout disagree, either way.
  set_attrib_hide(profile(), 0);
  restart({"shown-over-a-hidden-layout", true, treeHeight, shipped + 1, false});
  set_attrib_hide(leftShown, 1);
  restart({"hidden-over-a-shown-layout", false, treeHeight, shipped + 1, false});
}

// One restart of the test above; it skips when run on its own.
TEST(PresetBarRestartGui, DISABLED_Restarted) {
  if (std::getenv(kHomeVariable) == nullptr || std::getenv(kExpectVariable) == nullptr)
    GTEST_SKIP() << "started by PresetBarRestartGui.TheBarComesBackAsItWasLeft";
  const Expectation e = Expectation::parse(std::getenv(kExpectVariable));
  TitleForgeApp& a = start_in_home(home());
  ASSERT_NE(view_of(a), nullptr);
  ASSERT_TRUE(wait_for_picture(view_of(a), 0));
  pump(500);
  shot(e.step);
  expect_bar(e);
  if (e.togglePage) {
    a.mainFrame()->Raise();
    pump(300);
    click_tool(a.mainFrame()->standardBar(), kCmdAttributePage);
    EXPECT_EQ(preset_bar().AttribPageShown(), !e.pageShown);
    EXPECT_EQ(preset_bar().tree().GetSize().y, e.treeHeight);
  }
  close_as_the_window_manager_does(a);
  EXPECT_TRUE(boxes().texts.empty());
}

}  // namespace
}  // namespace editor::wxui
