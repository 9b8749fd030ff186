/*
 * Looks for a running program's window over a display connection of its own, opened and closed
 * within each call. The search walks the window tree from the root and compares class hints; a hit
 * is mapped, raised and activated. Without a display, or with an empty class name, the answer is
 * simply that nothing is running.
 */
#include "shell/shellcfg/impl/running_program.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

namespace shellcfg {
namespace {

// A window without a class hint does not match. Xlib allocates both names, so they are freed here,
// after the comparison has used them.
bool class_matches(Display* d, Window w, const std::string& wanted) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint) == 0) return false;
  const bool match = (hint.res_class != nullptr && strcasecmp(hint.res_class, wanted.c_str()) == 0) ||
                     (hint.res_name != nullptr && strcasecmp(hint.res_name, wanted.c_str()) == 0);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  if (hint.res_name != nullptr) XFree(hint.res_name);
  return match;
}

// Top-level windows are children of the root, or one level further down under a reparenting window manager.
Window find_window(Display* d, Window parent, const std::string& wanted, int depth) {
  Window root_return = 0, parent_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, parent, &root_return, &parent_return, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attrs{};
    // Override-redirect windows, such as menus and tooltips, bypass the window manager and are
    // skipped with everything below them.
    if (XGetWindowAttributes(d, children[i], &attrs) == 0 || attrs.override_redirect) continue;
    if (class_matches(d, children[i], wanted)) found = children[i];
    else if (depth < 2) found = find_window(d, children[i], wanted, depth + 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

bool raise_running_program(const std::string& window_class) {
  if (window_class.empty()) return false;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  const Window root = DefaultRootWindow(d);
  const Window w = find_window(d, root, window_class, 1);
  if (w != 0) {
    XMapRaised(d, w);
    // Ask the window manager to activate it; without one, give it the focus directly.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager: the request is the user's
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XWindowAttributes attrs{};
    // X answers a focus request for a window that is not viewable with a BadMatch error, so the
    // map state is checked first.
    if (XGetWindowAttributes(d, w, &attrs) != 0 && attrs.map_state == IsViewable)
      XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

}  // namespace shellcfg
