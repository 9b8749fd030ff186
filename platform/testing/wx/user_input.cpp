#include "platform/testing/wx/user_input.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <wx/window.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include "platform/testing/wx/wx_test_app.h"
#include "platform/testing/x11_windows.h"

namespace kx::testing {
namespace {

// The test's own connection to the display the program shows on; the events reach the program through
// the X server, as a user's do.
Display* display() {
  static Display* d = XOpenDisplay(nullptr);
  return d;
}

// Sent and taken: the server has the events once XSync returns, the program once it has pumped.
void deliver(int ms = 60) {
  XSync(display(), False);
  pump(ms);
}

void button(Button b, bool down) { XTestFakeButtonEvent(display(), static_cast<unsigned>(b), down, CurrentTime); }

// The modifier keys of wxMOD_ flags pressed (or let go).
void hold_modifiers(int modifiers, bool down) {
  const std::pair<int, KeySym> kModifiers[] = {
      {wxMOD_CONTROL, XK_Control_L}, {wxMOD_ALT, XK_Alt_L}, {wxMOD_SHIFT, XK_Shift_L}};
  for (const auto& [flag, symbol] : kModifiers)
    if ((modifiers & flag) != 0) XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), symbol), down, CurrentTime);
}

}  // namespace

wxImage screen_image(const wxRect& screen) {
  wxImage out(std::max(screen.width, 1), std::max(screen.height, 1));
  Display* d = display();
  if (d == nullptr) return out;
  XSync(d, False);
  // Only the part on the screen can be read; the rest stays black.
  const wxRect on = wxRect(screen.GetPosition(), out.GetSize())
                        .Intersect(wxRect(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))));
  if (on.IsEmpty()) return out;
  // What the screen shows there, child windows included, as the server has it now.
  XImage* shot = XGetImage(d, DefaultRootWindow(d), on.x, on.y, static_cast<unsigned>(on.width),
                           static_cast<unsigned>(on.height), AllPlanes, ZPixmap);
  if (shot == nullptr) return out;
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    return static_cast<unsigned char>(mask != 0 ? ((pixel >> shift) & mask) * 255 / mask : 0);
  };
  for (int y = 0; y < on.height; ++y)
    for (int x = 0; x < on.width; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      out.SetRGB(on.x - screen.x + x, on.y - screen.y + y, channel(p, shot->red_mask), channel(p, shot->green_mask),
                 channel(p, shot->blue_mask));
    }
  XDestroyImage(shot);
  return out;
}

bool pump_until(const std::function<bool()>& done, int max_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (!done() && std::chrono::steady_clock::now() < end) pump(20);
  return done();
}

wxPoint centre_of(const wxWindow* window) {
  const wxRect r = window->GetScreenRect();
  return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

void move_to(wxPoint screen) {
  if (display() == nullptr) return;
  XTestFakeMotionEvent(display(), -1, screen.x, screen.y, CurrentTime);
  deliver(40);
}

void hold_button(Button b, bool down) {
  if (display() == nullptr) return;
  button(b, down);
  deliver(60);
}

void click_at(wxPoint screen, Button b, int modifiers) {
  if (display() == nullptr) return;
  move_to(screen);
  hold_modifiers(modifiers, true);
  // The press and the release reach the server before the program handles either: a program that waits
  // for the release while handling the press (a drag's detection asks the server for the buttons) would
  // otherwise wait forever.
  button(b, true);
  XSync(display(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  button(b, false);
  deliver(120);
  hold_modifiers(modifiers, false);
}

void double_click_at(wxPoint screen) {
  if (display() == nullptr) return;
  move_to(screen);
  // Both clicks well within the toolkit's double-click time.
  for (int i = 0; i < 2; ++i) {
    button(Button::kLeft, true);
    XSync(display(), False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    button(Button::kLeft, false);
    deliver(15);
  }
  deliver(150);
}

void click(const wxWindow* window, Button b) { click_at(centre_of(window), b); }

void wheel_at(wxPoint screen, int notches) {
  if (display() == nullptr) return;
  move_to(screen);
  const Button way = static_cast<Button>(notches > 0 ? 5 : 4);
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    button(way, true);
    button(way, false);
    deliver(40);
  }
  deliver(100);
}

namespace {
KeySym key_symbol(int key_code);

// A key pressed and let go on a connection of the calling thread's own.
void press_on(Display* d, int key_code) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key_symbol(key_code)), True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key_symbol(key_code)), False, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
}
}  // namespace

void drag(wxPoint from, wxPoint to, const DragOptions& options) {
  if (display() == nullptr) return;
  move_to(from);
  std::atomic<bool> done = false;
  // The program may sit in a drag loop from the press to the release: the pointer moves on meanwhile.
  std::thread pointer([&] {
    Display* d = XOpenDisplay(nullptr);
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    auto move = [&](const wxPoint& p) {
      XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
      XFlush(d);
    };
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    if (options.shift) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    const unsigned pressed = static_cast<unsigned>(options.button);
    XTestFakeButtonEvent(d, pressed, True, CurrentTime);
    XFlush(d);
    pause(150);
    const int steps = options.steps > 0 ? options.steps : 1;
    for (int k = 1; k <= steps; ++k) {
      move(wxPoint(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps));
      pause(60);
    }
    // A last small move over the target, which drop targets wait for.
    move(to + wxPoint(1, 0));
    pause(60);
    if (options.midway) options.midway();
    move(to);
    pause(150);
    XTestFakeButtonEvent(d, pressed, False, CurrentTime);
    if (options.shift) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XFlush(d);
    if (!options.keys_after.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(600));
    for (int key : options.keys_after) press_on(d, key);
    XCloseDisplay(d);
    done = true;
  });
  pump_until([&] { return done.load(); }, 20000);
  pointer.join();
  pump(400);
}

namespace {

// The X key symbol of a wx key code: the special keys by table, printable ASCII as itself.
KeySym key_symbol(int key_code) {
  static const std::pair<int, KeySym> kKeys[] = {
      {WXK_RETURN, XK_Return}, {WXK_ESCAPE, XK_Escape}, {WXK_TAB, XK_Tab},       {WXK_BACK, XK_BackSpace},
      {WXK_DELETE, XK_Delete}, {WXK_INSERT, XK_Insert}, {WXK_SPACE, XK_space},   {WXK_LEFT, XK_Left},
      {WXK_RIGHT, XK_Right},   {WXK_UP, XK_Up},         {WXK_DOWN, XK_Down},     {WXK_HOME, XK_Home},
      {WXK_END, XK_End},       {WXK_PAGEUP, XK_Prior},  {WXK_PAGEDOWN, XK_Next}, {WXK_F1, XK_F1},
      {WXK_F8, XK_F8},         {WXK_F10, XK_F10}};
  for (const auto& [code, symbol] : kKeys)
    if (code == key_code) return symbol;
  return key_code > 0 && key_code < 0x7F ? static_cast<KeySym>(std::tolower(key_code)) : NoSymbol;
}

}  // namespace

void press_key(int key_code, int modifiers) {
  Display* d = display();
  const KeyCode key = d != nullptr ? XKeysymToKeycode(d, key_symbol(key_code)) : 0;
  if (key == 0) {
    ADD_FAILURE() << "no key for code " << key_code;
    return;
  }
  hold_modifiers(modifiers, true);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  hold_modifiers(modifiers, false);
  deliver(60);
}

std::thread keys_later(int delay_ms, std::vector<int> key_codes) {
  return std::thread([delay_ms, key_codes = std::move(key_codes)] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return;
    for (int key : key_codes) press_on(d, key);
    XCloseDisplay(d);
  });
}

void type_text(const std::string& text) {
  Display* d = display();
  if (d == nullptr) return;
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  for (const char c : text) {
    // Printable ASCII characters are their own key symbols; those on a key's second level take Shift.
    const KeySym symbol = static_cast<unsigned char>(c);
    const KeyCode key = XKeysymToKeycode(d, symbol);
    if (key == 0) continue;
    const bool shifted = XkbKeycodeToKeysym(d, key, 0, 0) != symbol;
    if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    deliver(10);
  }
  deliver(60);
}

bool while_program_shows(const std::function<void()>& program, const std::string& name,
                         const std::function<void(wxPoint)>& act) {
  std::atomic<bool> done = false;
  std::thread other([&] {
    program();
    done = true;
  });
  Display* d = XOpenDisplay(nullptr);
  const Window w = d == nullptr ? 0 : await_other_program_window(d, name, [&] { return !done; });
  if (w != 0) {
    pump(800);
    const ScreenPoint at = x_window_origin(d, w);
    act(wxPoint(at.x, at.y));
  }
  if (d != nullptr) XCloseDisplay(d);
  pump_until([&] { return done.load(); }, 20000);
  other.join();
  return w != 0;
}

}  // namespace kx::testing
