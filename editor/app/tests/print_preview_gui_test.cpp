// File > Print Preview reached by the keyboard under a window manager: the preview frame opens whole on the
// screen, centred in its work area, and shows the page.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/pointer_keys.h"

#include <wx/display.h>
#include <wx/print.h>

namespace editor::wxui {
namespace {

using namespace gui;

wxPreviewFrame* shown_preview() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* f = dynamic_cast<wxPreviewFrame*>(w); f != nullptr && f->IsShown()) return f;
  return nullptr;
}

TEST(PrintPreviewGui, OpensWholeAndCentredOnTheScreen) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  // A frame off to one side, as a user leaves it: the preview still opens in the middle of the screen.
  ASSERT_NO_FATAL_FAILURE(editor_ready_for_input(wxRect(40, 200, 900, 640)));
  click_into(current_view()->canvas());
  press("alt+f");
  press("v");  // "Print Pre&view"
  wxPreviewFrame* preview = nullptr;
  for (int waited = 0; waited < 10000 && preview == nullptr; waited += 100) {
    pump(100);
    preview = shown_preview();
  }
  ASSERT_NE(preview, nullptr);
  pump(800);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("preview.png").string()});
  const wxRect area = wxDisplay(0u).GetClientArea();
  const wxRect placed = preview->GetScreenRect();
  EXPECT_TRUE(area.Contains(placed)) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
  EXPECT_NEAR(placed.x + placed.width / 2, area.x + area.width / 2, 40);
  EXPECT_NEAR(placed.y + placed.height / 2, area.y + area.height / 2, 40);
  EXPECT_GT(placed.height, area.height / 2);  // the page is seen at a size it can be read at
  EXPECT_TRUE(boxes().texts.empty());
  press("Escape");
  pump(300);
  if (shown_preview() != nullptr) shown_preview()->Close(true);
  pump(300);
}

}  // namespace
}  // namespace editor::wxui
