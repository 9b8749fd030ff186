#include "platform/testing/wx/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace kx::testing {
namespace {

struct Running {
  std::function<void()> before_exit;
  wxAssertHandler_t previous_asserts = nullptr;
};
std::optional<Running> g_running;

void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
}

// Before anything looks up a text.
void set_language(const WxAppOptions& options) {
  if (options.ui_language != nullptr) ::setenv("KX_UI_LANGUAGE", options.ui_language, 1);
}

// The handlers live in the toolkit's image module: after the toolkit has started.
void add_image_handlers(const WxAppOptions& options) {
  if (options.image_handlers) wxInitAllImageHandlers();
}

// After the last test, whatever it left open. The shutdown runs inside the test program, where a crash or a
// toolkit complaint on the way out is still reported.
class Shutdown : public ::testing::Environment {
 public:
  void TearDown() override { stop_wx_app(); }
};
[[maybe_unused]] ::testing::Environment* const g_shutdown = ::testing::AddGlobalTestEnvironment(new Shutdown);

}  // namespace

wxApp* start_wx_app(const WxAppOptions& options) {
  set_language(options);
  if (g_running) {
    add_image_handlers(options);
    return wxTheApp;
  }
  // The toolkit keeps argc and argv for the life of the application.
  static std::string name;
  static char* argv[2] = {};
  static int argc = 1;
  name = options.name;
  argv[0] = name.data();
  argc = 1;
  const wxAssertHandler_t previous = wxSetAssertHandler(fail_on_assert);
  wxApp::SetInstance(options.make_app ? options.make_app() : new wxApp);
  if (!wxEntryStart(argc, argv)) {
    // The toolkit has deleted the application.
    ADD_FAILURE() << "the toolkit did not start (no display?)";
    wxSetAssertHandler(previous);
    return nullptr;
  }
  add_image_handlers(options);
  if (!wxTheApp->CallOnInit()) {
    ADD_FAILURE() << "the application's OnInit failed";
    wxEntryCleanup();
    wxSetAssertHandler(previous);
    return nullptr;
  }
  g_running = Running{options.before_exit, previous};
  return wxTheApp;
}

void stop_wx_app() {
  if (!g_running) return;
  const Running running = std::move(*g_running);
  g_running.reset();
  if (running.before_exit) running.before_exit();
  // As the toolkit's own entry does after the main loop: the exit work only for an application that started.
  wxTheApp->OnExit();
  wxEntryCleanup();
  wxSetAssertHandler(running.previous_asserts);
}

void pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  static wxGUIEventLoop own;
  wxEventLoopBase* loop = active != nullptr ? active : &own;
  wxEventLoopActivator activate(loop);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace kx::testing
