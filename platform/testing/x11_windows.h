// Windows of other programs on the test's display, found by their names and closed the way a window
// manager closes a window (WM_DELETE_WINDOW), and a window manager for the tests that need one. Header only; a
// test program that includes it links X11.
//   Window w = kx::testing::find_x_window(d, [](Display*, Window, const std::string& n) { return n == "Galerie"; });
//   kx::testing::ask_x_window_to_close(d, w);
//   Window box = kx::testing::named_x_window(d, "Eigenschaften", kx::testing::MadeBy::kAnotherProgram);
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/testing/test_support.h"

namespace kx::testing {

using XWindowWanted = std::function<bool(Display*, Window, const std::string& name)>;

// Other programs' windows come and go while a test walks them: a request about a window that has just gone
// fails with BadWindow, which Xlib's own handler makes fatal. While one of these lives such errors are
// dropped (the request's result says it failed); any other error goes to the handler there was before.
class GoneWindowsIgnored {
 public:
  explicit GoneWindowsIgnored(Display* d) : display_(d) {
    XSync(display_, False);
    previous() = XSetErrorHandler(&handle);
  }
  ~GoneWindowsIgnored() {
    XSync(display_, False);
    XSetErrorHandler(previous());
  }
  GoneWindowsIgnored(const GoneWindowsIgnored&) = delete;
  GoneWindowsIgnored& operator=(const GoneWindowsIgnored&) = delete;

 private:
  using Handler = int (*)(Display*, XErrorEvent*);
  static Handler& previous() {
    static Handler h = nullptr;
    return h;
  }
  static int handle(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    return previous() != nullptr ? previous()(d, e) : 0;
  }
  Display* display_;
};

// The first window below `from` (depth first) with a name that `wanted` takes; 0 when none.
inline Window find_x_window(Display* d, const XWindowWanted& wanted, Window from = 0) {
  if (from == 0) {
    GoneWindowsIgnored gone(d);
    return find_x_window(d, wanted, DefaultRootWindow(d));
  }
  char* text = nullptr;
  if (XFetchName(d, from, &text) != 0 && text != nullptr) {
    const std::string name = text;
    XFree(text);
    if (wanted(d, from, name)) return from;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, from, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = find_x_window(d, wanted, children[i]);
  if (children != nullptr) XFree(children);
  return found;
}

inline bool x_window_viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable;
}

// The process that made an X window, from the property the toolkit sets; 0 when it is not there.
inline long window_pid(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  // 0 is Success, a macro that headers included after this one may take away.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == 0 &&
      data != nullptr) {
    if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// A window's name as UTF-8 (the toolkit's _NET_WM_NAME; WM_NAME holds a name outside ASCII in Latin-1), or
// `fallback` when it has none.
inline std::string utf8_window_name(Display* d, Window w, const std::string& fallback) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name = fallback;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == 0 &&
      data != nullptr) {
    if (format == 8 && count > 0) name.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return name;
}

enum class MadeBy { kThisProgram, kAnotherProgram };

// The viewable window called exactly `name` (UTF-8) that this test program, or another program, made; 0 when
// none.
inline Window named_x_window(Display* d, const std::string& name, MadeBy by) {
  return find_x_window(d, [&](Display* dd, Window at, const std::string& n) {
    return utf8_window_name(dd, at, n) == name && x_window_viewable(dd, at) &&
           (window_pid(dd, at) == ::getpid()) == (by == MadeBy::kThisProgram);
  });
}

// Waits up to `ms` for a window of another program called `name`, while `running` holds; 0 when none came.
inline Window await_other_program_window(Display* d, const std::string& name, const std::function<bool()>& running,
                                         int ms = 20000) {
  for (int waited = 0; waited < ms && running(); waited += 50) {
    if (Window w = named_x_window(d, name, MadeBy::kAnotherProgram)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

struct ScreenPoint {
  int x = 0, y = 0;
};

// Where a window's top-left corner lies on the screen.
inline ScreenPoint x_window_origin(Display* d, Window w) {
  ScreenPoint at;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &at.x, &at.y, &child);
  return at;
}

inline void ask_x_window_to_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// A window manager on the test's display while it lives: the one already running, else openbox started
// here and ended at the end. Frames shown under one take the toolkit's other path (frame extents asked
// first), which the bare display never exercises.
class WindowManager {
 public:
  WindowManager() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr || running()) return;
    if (!have_program("openbox")) return;
    char name[] = "openbox";
    char* argv[] = {name, nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "openbox", &fa, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    for (int waited = 0; pid_ > 0 && waited < 10000 && !running(); waited += 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // True when a window manager runs (it names its check window on the root window).
  bool running() {
    if (display_ == nullptr) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == 0 &&
                       count == 1;
    if (data != nullptr) XFree(data);
    return found;
  }

 private:
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

}  // namespace kx::testing
