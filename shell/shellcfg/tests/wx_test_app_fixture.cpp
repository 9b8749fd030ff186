/*
 * Lets GUI tests run real windows from inside a test body: start the application, process events
 * for a while, photograph a window and act on a modal dialog. ensure_wx_app has to come first,
 * since the others use the application object or its events.
 */
#include "shell/shellcfg/tests/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"

#include <chrono>
#include <thread>

namespace shellcfg::testing {

void ensure_wx_app() {
  ASSERT_TRUE(kx::testing::start_wx_app({.name = "shellcfg_gui_tests", .image_handlers = true}));
}

void pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  static wxGUIEventLoop own;
  // Inside a modal dialog its running loop is reused; otherwise a loop of our own is made active
  // until the function returns.
  wxEventLoopBase* loop = active != nullptr ? active : &own;
  wxEventLoopActivator activate(loop);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool capture(wxWindow* window, const std::filesystem::path& png) {
  window->Update();
  pump(50);
  const wxRect r = window->GetScreenRect();
  if (r.width <= 0 || r.height <= 0) return false;
  // The X server's own pixels, as a user would see them.
  const std::string crop = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
                           "+" + std::to_string(r.y);
  return kx::testing::run({"import", "-window", "root", "-crop", crop, png.string()}).status == 0;
}

// Call this before ShowModal, which blocks its caller: the timer fires inside the dialog's loop
// and looks for it every 100 ms.
void when_dialog_shows(std::function<void(wxDialog*)> check) {
  auto* timer = new wxTimer;
  timer->Bind(wxEVT_TIMER, [timer, check](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d != nullptr && d->IsModal() && d->IsShown()) {
        // Stopped first, because check may pump events and would otherwise be entered again.
        timer->Stop();
        check(d);
        // Deletion waits until this handler, which the timer itself is running, has returned.
        wxTheApp->CallAfter([timer] { delete timer; });
        return;
      }
    }
  });
  timer->Start(100);
}

}  // namespace shellcfg::testing
