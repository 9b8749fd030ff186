// The main window's exit questions and caption as a user meets them: changed titles, File > Exit and the
// window manager's close answered No and then Cancel, every title still open as it was; the caption names
// the title whose tab is shown, a title saved under another name, and none once the last one closed.
#include "editor/app/tests/control_table.h"

namespace editor::wxui {
namespace {

using namespace gui;

CMainFrame& frame() { return *app().mainFrame(); }

// Each open title's name, and whether it holds changes not kept.
std::vector<std::pair<std::string, bool>> titles() {
  std::vector<std::pair<std::string, bool>> out;
  for (wxDocument* d : app().docManager()->GetDocumentsVector())
    out.emplace_back(d->GetUserReadableName().utf8_string(), d->IsModified());
  return out;
}

std::string caption() {
  kx::testing::pump(300);
  return frame().GetTitle().utf8_string();
}

void close_as_the_window_manager_does() {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const std::string title = caption();
  const Window w = kx::testing::find_x_window(d, [&](Display* display, Window at, const std::string& name) {
    return name == title && kx::testing::x_window_viewable(display, at);
  });
  EXPECT_NE(w, 0u) << title;
  if (w != 0) kx::testing::ask_x_window_to_close(d, w);
  XCloseDisplay(d);
}

Answer no() { return button_in_gtk_window("GtkMessageDialog", "No"); }
Answer cancel() { return button_in_gtk_window("GtkMessageDialog", "Cancel"); }

TEST(MainWindowGui, CancelAtAnExitQuestionKeepsEveryTitleAndTheCaptionNamesTheShownTitle) {
  ASSERT_TRUE(start_under_window_manager());
  EXPECT_EQ(caption(), "ZINNIA 3D - Untitled-1");
  // Untitled-1 unchanged; two more titles, each changed.
  for (int i = 0; i < 2; ++i) {
    choose_menu({"File", "New"});
    click_tool(frame().standardBar(), kCmdBold);
  }
  EXPECT_EQ(caption(), "ZINNIA 3D - Untitled-3");
  click_at(document_tab_point(0));
  EXPECT_EQ(caption(), "ZINNIA 3D - Untitled-1");
  const std::vector<std::pair<std::string, bool>> open = {
      {"Untitled-1", false}, {"Untitled-2", true}, {"Untitled-3", true}};
  ASSERT_EQ(titles(), open);

  // No to the first question, Cancel to the second: nothing closes, the first keeps its changes.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"File > Exit",
       [] {
         choose_menu({"File", "Exit"});
       }},
      {"the title bar's close button", [] { close_as_the_window_manager_does(); }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    EXPECT_TRUE(answer_modal(close, {no(), cancel()})) << "not asked twice";
    kx::testing::pump(500);
    EXPECT_EQ(titles(), open);
    EXPECT_TRUE(frame().IsShown());
    EXPECT_EQ(caption(), "ZINNIA 3D - Untitled-1");
  }

  // Saved under a name: the caption takes it; the last title closed: the product's name alone.
  click_at(document_tab_point(1));
  const std::string saved = kx::testing::fresh_output_dir("exit").append("kept.z3d").string();
  EXPECT_TRUE(answer_modal([] { choose_menu({"File", "Save As..."}); }, {choose_file(saved)}));
  EXPECT_EQ(caption(), "ZINNIA 3D - kept.z3d");
  while (!titles().empty() && current_view() != nullptr) {
    const std::string shown = current_view()->GetDocument()->GetUserReadableName().utf8_string();
    EXPECT_EQ(caption(), "ZINNIA 3D - " + shown);
    if (doc().IsModified()) EXPECT_TRUE(answer_modal([] { choose_menu({"File", "Close"}); }, {no()}));
    else choose_menu({"File", "Close"});
  }
  EXPECT_TRUE(titles().empty());
  EXPECT_EQ(caption(), "ZINNIA 3D");
}

}  // namespace
}  // namespace editor::wxui
