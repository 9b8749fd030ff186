// Windows of other programs on the test's display, found by their names and closed the way a window
// manager closes a window (WM_DELETE_WINDOW). Header only; a test program that includes it links X11.
//   Window w = kx::testing::find_x_window(d, [](Display*, Window, const std::string& n) { return n == "Galerie"; });
//   kx::testing::ask_x_window_to_close(d, w);
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace kx::testing {

using XWindowWanted = std::function<bool(Display*, Window, const std::string& name)>;

// The first window below `from` (depth first) with a name that `wanted` takes; 0 when none.
inline Window find_x_window(Display* d, const XWindowWanted& wanted, Window from = 0) {
  if (from == 0) from = DefaultRootWindow(d);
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

}  // namespace kx::testing
