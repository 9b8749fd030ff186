// Pointer and keys for window tests, given as a user gives them: X test extension events at a window's
// real place on the screen, key presses through the same extension; and what the screen shows. Each input call lets the
// program take its events before it returns. A drag runs its pointer from a thread of its own, so that it also works
// while the program sits in a drag loop of the toolkit or of its own.
//   kx::testing::click(button);                         // the middle of a window
//   kx::testing::click_at(bar->ClientToScreen(toolRect.GetPosition()) + wxPoint(4, 4));
//   kx::testing::press_key('a', wxMOD_CONTROL); kx::testing::type_text("300"); kx::testing::press_key(WXK_RETURN);
//   kx::testing::drag(from, to, {.shift = true});
#pragma once

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

class wxWindow;

namespace kx::testing {

// What the screen shows in a rectangle (screen coordinates), read from the X server.
wxImage screen_image(const wxRect& screen);

// Pumps the program's events until `done` holds or the time runs out; answers `done()`.
bool pump_until(const std::function<bool()>& done, int max_ms = 10000);

// The middle of a window on the screen.
wxPoint centre_of(const wxWindow* window);

enum class Button { kLeft = 1, kMiddle = 2, kRight = 3 };

void move_to(wxPoint screen);
// A button pressed (or let go) where the pointer is, for a gesture whose middle the test looks at.
void hold_button(Button button, bool down);
// A click, with modifier keys (wxMOD_SHIFT, wxMOD_CONTROL) held through it when asked.
void click_at(wxPoint screen, Button button = Button::kLeft, int modifiers = wxMOD_NONE);
void double_click_at(wxPoint screen);
void click(const wxWindow* window, Button button = Button::kLeft);
// Notches of the pointer's wheel over a point: above 0 away from the user (scrolls down), below 0 back.
void wheel_at(wxPoint screen, int notches);
// A button (the left one unless said) pressed at `from`, held while the pointer goes to `to` and let go there.
struct DragOptions {
  Button button = Button::kLeft;
  bool shift = false;  // Shift held through the drag
  int steps = 8;
  // Runs while the pointer rests over the target, before the release.
  std::function<void()> midway = {};
  // Keys (wx key codes) pressed once the button is let go, for a menu the drop opened and waits in.
  std::vector<int> keys_after = {};
};
void drag(wxPoint from, wxPoint to, const DragOptions& options = {});

// A key (a wx key code or a character) with modifiers (wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT).
void press_key(int key_code, int modifiers = wxMOD_NONE);
// Printable ASCII text, one key press a character.
void type_text(const std::string& text);
// Keys pressed from a thread of its own after a delay, for a window whose loop the program then sits in (a
// menu that opens a dialog must not open it inside a step of the test). Join the thread afterwards.
std::thread keys_later(int delay_ms, std::vector<int> key_codes);

// Runs another program through `program` (which returns when that program ends) on a thread of its own;
// once a window of that program called `name` shows (and has had time to be laid out and painted), `act`
// gets its top-left corner on the screen. Returns when the program has ended (or 20 s after `act`),
// answering whether the window came.
bool while_program_shows(const std::function<void()>& program, const std::string& name,
                         const std::function<void(wxPoint)>& act);

// Runs steps one after another from a timer, so that they also run inside the toolkit's nested loops (a
// modal dialog's, a menu's).
class TimedSteps : public wxTimer {
 public:
  explicit TimedSteps(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {}
  void Notify() override {
    if (running_) return;  // a step that pumps events does not let the next one in
    running_ = true;
    if (next_ < steps_.size()) steps_[next_++]();
    running_ = false;
    if (next_ >= steps_.size()) Stop();
  }
  bool done() const { return next_ >= steps_.size(); }

 private:
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  bool running_ = false;
};

}  // namespace kx::testing
