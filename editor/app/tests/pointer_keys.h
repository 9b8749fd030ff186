// The pointer and the keyboard as a user works them, through the X server (platform/testing/wx/user_input.h):
// keys pressed into the window with the focus, named as the X server names them ("ctrl+a", "shift+End",
// "Return"), clicks and drags at a window's real place on the screen. Each step lets the program under test
// handle what it caused before the next one.
//   ASSERT_NO_FATAL_FAILURE(editor_ready_for_input());
//   click_into(app().mainFrame()->titleEdit());
//   press("ctrl+a");
#pragma once

#include <wx/defs.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "editor/app/tests/gui_harness.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/wx/wx_test_app.h"

namespace editor::wxui::gui {

using kx::testing::centre_of;
using kx::testing::type_text;

// One key with its modifiers, "ctrl+shift+Left" or "v".
inline void press(const std::string& keys, int settleMs = 200) {
  static const std::pair<const char*, int> kNames[] = {
      {"Return", WXK_RETURN}, {"Escape", WXK_ESCAPE}, {"BackSpace", WXK_BACK}, {"Tab", WXK_TAB},
      {"Delete", WXK_DELETE}, {"Insert", WXK_INSERT}, {"Home", WXK_HOME},      {"End", WXK_END},
      {"Left", WXK_LEFT},     {"Right", WXK_RIGHT},   {"Up", WXK_UP},          {"Down", WXK_DOWN},
      {"space", WXK_SPACE}};
  static const std::pair<const char*, int> kModifiers[] = {
      {"ctrl", wxMOD_CONTROL}, {"alt", wxMOD_ALT}, {"shift", wxMOD_SHIFT}};
  int modifiers = wxMOD_NONE;
  std::string rest = keys;
  for (std::size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size(); plus = rest.find('+')) {
    const std::string name = rest.substr(0, plus);
    bool known = false;
    for (const auto& [m, flag] : kModifiers)
      if (name == m) modifiers |= flag, known = true;
    if (!known) {
      ADD_FAILURE() << "no modifier " << name;
      return;
    }
    rest = rest.substr(plus + 1);
  }
  int code = rest.size() == 1 ? static_cast<unsigned char>(rest[0]) : 0;
  for (const auto& [name, wx] : kNames)
    if (rest == name) code = wx;
  if (code == 0) {
    ADD_FAILURE() << "no key " << rest;
    return;
  }
  kx::testing::press_key(code, modifiers);
  kx::testing::pump(settleMs);
}

inline void move_pointer(wxPoint screen, int settleMs = 200) {
  kx::testing::move_to(screen);
  kx::testing::pump(settleMs);
}

// A click where the pointer is taken to, given time to take effect.
inline void click_at(wxPoint screen, int settleMs = 200) {
  kx::testing::click_at(screen);
  kx::testing::pump(settleMs);
}

// A click at the window's centre, as the user gives it the focus.
inline void click_into(wxWindow* w) { click_at(centre_of(w)); }

// The left button pressed at `from`, moved through `path` and released at its end.
inline void drag_pointer(wxPoint from, const std::vector<wxPoint>& path, int stepMs = 150) {
  move_pointer(from, stepMs);
  kx::testing::hold_button(kx::testing::Button::kLeft, true);
  kx::testing::pump(stepMs);
  for (wxPoint p : path) move_pointer(p, stepMs);
  kx::testing::hold_button(kx::testing::Button::kLeft, false);
  kx::testing::pump(stepMs);
}

// The editor's first title shown and its frame raised (placed at `place` when one is given), for the pointer
// and the keys.
inline void editor_ready_for_input(const wxRect& place = wxRect()) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  if (!place.IsEmpty()) app().mainFrame()->SetSize(place);
  app().mainFrame()->Raise();
  kx::testing::pump(400);
}

}  // namespace editor::wxui::gui
