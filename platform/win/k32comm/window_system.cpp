#include <atomic>
#include <cstdio>

#include "platform/win/k32comm/k32comm.h"

namespace platform::win {

// Defined by the wx adapter when the build has a GUI; null when no wx application runs.
WindowSystem* toolkit_window_system();

namespace {

std::atomic<WindowSystem*> g_installed{nullptr};

// Without a display: nothing to enable or move, and a box cannot be shown (its text goes to stderr).
class HeadlessWindowSystem : public WindowSystem {
 public:
  bool enable_window(HWND, bool) override { return false; }
  bool is_window_enabled(HWND) override { return false; }
  bool get_window_rect(HWND, RECT&) override { return false; }
  bool get_work_area(HWND, RECT&) override { return false; }
  bool move_window(HWND, LONG, LONG) override { return false; }
  int message_box(HWND, const std::string& text, const std::string& caption, UINT) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return 0;
  }
};

}  // namespace

void set_window_system(WindowSystem* system) { g_installed.store(system); }

WindowSystem& window_system() {
  if (WindowSystem* s = g_installed.load()) return *s;
  if (WindowSystem* s = toolkit_window_system()) return *s;
  static HeadlessWindowSystem headless;
  return headless;
}

}  // namespace platform::win
