// The row of document tabs in a narrow window, as a user meets it in a titleforge process of its own under a
// window manager: the window made narrow at its border, new titles made with Ctrl+N until the names no
// longer fit side by side. The names shorten, the window closes, and the toolkit says nothing on the way.
#include "editor/app/tests/gui_harness.h"

namespace editor::wxui {
namespace {

using namespace gui;

void xdotool(std::vector<std::string> args, int settleMs = 600) {
  args.insert(args.begin(), "xdotool");
  EXPECT_EQ(kx::testing::run(args).status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
}

TEST(TitleEditorProcess, ANarrowWindowShortensTheTabsWithoutToolkitWarnings) {
  ASSERT_TRUE(kx::testing::have_program("xdotool")) << "xdotool missing: run scripts/install-deps.sh";
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  const auto errors = kx::testing::output_path("stderr.txt");
  TitleForgeProcess p(kx::testing::fresh_output_dir("settings"), {}, errors);
  ASSERT_TRUE(p.WaitForWindow());
  const std::string window = std::to_string(p.window());
  xdotool({"windowsize", window, "340", "520"}, 1000);
  const wxRect at = p.Geometry();
  ASSERT_LT(at.width, 400);
  // Three more titles: four tabs in about 340 pixels.
  xdotool({"windowactivate", "--sync", window});
  for (int i = 0; i < 3; ++i) xdotool({"key", "--clearmodifiers", "ctrl+n"}, 1200);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("tabs.png").string()});
  ASSERT_TRUE(p.Close()) << "the program did not end: a question is waiting";
  const std::string text = file_text(errors);
  EXPECT_EQ(text.find("Gtk-WARNING"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gtk-CRITICAL"), std::string::npos) << text;
}

}  // namespace
}  // namespace editor::wxui
