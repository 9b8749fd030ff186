// The toolkit for window tests: one application per test process, started under the test's display by the
// first test that needs it and ended the way a program ends (its exit work, then the toolkit's clean-up)
// after the last test, or earlier by a test that checks what the exit leaves behind.
//   static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "palette_gui_test"})); }
//   start_wx_app({.name = "titleforge", .make_app = [] { return new TitleForgeApp; }, .before_exit = close_all});
// Later calls answer the running application; only their image handlers and language are applied.
// A failed toolkit check (wxASSERT) fails the running test instead of opening a dialog no one answers.
#pragma once

#include <wx/app.h>

#include <functional>

namespace kx::testing {

struct WxAppOptions {
  // The program name the toolkit sees (argv[0]); windows that keep settings per program file them under it.
  const char* name = "kx_gui_test";
  // The application object, for a test of a program's own; a plain wxApp when empty.
  std::function<wxApp*()> make_app = {};
  // The toolkit's image formats (PNG, JPEG, BMP...), for tests that read or write pictures through it.
  bool image_handlers = false;
  // KX_UI_LANGUAGE for the process: the texts of that language's build, whatever the machine's locale.
  const char* ui_language = nullptr;
  // Runs before the application's exit work: closes what the program closes before it exits.
  std::function<void()> before_exit = {};
};

// Starts the toolkit and the application unless they run already. Answers the application, or nullptr
// with a test failure when the toolkit or the application's OnInit did not start.
wxApp* start_wx_app(const WxAppOptions& options = {});

// Ends the running application now (before_exit, OnExit, the toolkit's clean-up); nothing when none runs.
void stop_wx_app();

// Runs the event loop for `ms` milliseconds: pending events, native events and idle work, in the loop that
// runs (a modal dialog's, say) or in one of its own.
void pump(int ms);

}  // namespace kx::testing
