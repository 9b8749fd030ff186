// The pointer and the keyboard as a user works them, through the X server (xdotool): keys pressed into the
// window with the focus, clicks and drags at a window's real place on the screen. Each step lets the
// program under test handle what it caused before the next one.
//   ASSERT_NO_FATAL_FAILURE(editor_ready_for_input());
//   click_into(app().mainFrame()->titleEdit());
//   press("ctrl+a");
#pragma once

#include <wx/window.h>

#include <string>
#include <vector>

#include "editor/app/tests/gui_harness.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"

namespace editor::wxui::gui {

inline void xdotool(std::vector<std::string> args, int settleMs = 200) {
  args.insert(args.begin(), "xdotool");
  EXPECT_EQ(kx::testing::run(args).status, 0);
  kx::testing::pump(settleMs);
}

inline void press(const std::string& keys) { xdotool({"key", "--clearmodifiers", keys}); }

inline void move_pointer(wxPoint screen, int settleMs = 200) {
  xdotool({"mousemove", std::to_string(screen.x), std::to_string(screen.y)}, settleMs);
}

inline wxPoint centre_of(wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// A click at the window's centre, as the user gives it the focus.
inline void click_into(wxWindow* w) {
  move_pointer(centre_of(w));
  xdotool({"click", "1"});
}

// The left button pressed at `from`, moved through `path` and released at its end.
inline void drag_pointer(wxPoint from, const std::vector<wxPoint>& path, int stepMs = 150) {
  move_pointer(from, stepMs);
  xdotool({"mousedown", "1"}, stepMs);
  for (wxPoint p : path) move_pointer(p, stepMs);
  xdotool({"mouseup", "1"}, stepMs);
}

// The editor's first title shown and its frame raised (placed at `place` when one is given), for the pointer
// and the keys.
inline void editor_ready_for_input(const wxRect& place = wxRect()) {
  ASSERT_TRUE(kx::testing::have_program("xdotool")) << "xdotool missing: run scripts/install-deps.sh";
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  if (!place.IsEmpty()) app().mainFrame()->SetSize(place);
  app().mainFrame()->Raise();
  kx::testing::pump(400);
}

}  // namespace editor::wxui::gui
