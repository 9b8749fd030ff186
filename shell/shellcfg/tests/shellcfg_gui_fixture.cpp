/*
 * Wraps the shared wx test support for this library's GUI tests: it starts the application, pumps
 * events, captures a window from the screen and watches for a modal dialog.
 */
#include "shell/shellcfg/tests/shellcfg_gui_fixture.h"

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"

namespace shellcfg::testing {

void ensure_wx_app() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "shellcfg_gui_tests", .image_handlers = true})); }

void pump(int ms) { kx::testing::pump(ms); }

bool capture(wxWindow* window, const std::filesystem::path& png) {
  window->Update();
  pump(50);
  const wxRect r = window->GetScreenRect();
  if (r.width <= 0 || r.height <= 0) return false;
  // The X server's own pixels, as a user would see them.
  const std::string crop =
      std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
  return kx::testing::run({"import", "-window", "root", "-crop", crop, png.string()}).status == 0;
}

void when_dialog_shows(std::function<void(wxDialog*)> check) {
  auto* timer = new wxTimer;
  timer->Bind(wxEVT_TIMER, [timer, check](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d != nullptr && d->IsModal() && d->IsShown()) {
        // The check may pump events, so the timer is stopped first or it could call the check
        // again. It is deleted later because this code still runs inside the timer's own handler.
        timer->Stop();
        check(d);
        wxTheApp->CallAfter([timer] { delete timer; });
        return;
      }
    }
  });
  timer->Start(100);
}

}  // namespace shellcfg::testing
