// What the Treasure window's GUI tests share: the toolkit started once per test process, event pumping,
// and pointer gestures through the toolkit's input simulator. A drag runs the toolkit's own drag loop,
// which starts at the press and returns at the release, so its later steps run from a timer.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"

namespace treasure::testing {

inline void pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Pumps until `done` holds or the time runs out; answers `done()`.
inline bool pump_until(const std::function<bool()>& done, int max_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (!done() && std::chrono::steady_clock::now() < end) pump(20);
  return done();
}

// The window keeps its settings under the program's name: each test program has its own.
inline void start_toolkit(const char* name) {
  ASSERT_TRUE(kx::testing::start_wx_app({.name = name, .image_handlers = true}));
}

// A click of the left button at a screen point, as the pointer makes it.
inline void click(const wxPoint& at) {
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  pump(100);
  sim.MouseClick();
  pump(300);
}

// The library's message box that shows, or null.
inline wxGenericMessageDialog* shown_box() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* b = dynamic_cast<wxGenericMessageDialog*>(w); b != nullptr && b->IsShown()) return b;
  return nullptr;
}

// Reads the shown box's message and answers it with a click on its OK button.
inline std::string answer_box() {
  wxGenericMessageDialog* b = shown_box();
  if (b == nullptr) return "(no box)";
  wxWindow* ok = b->FindWindow(wxID_OK);
  if (ok == nullptr) return "(no OK in the box)";
  const std::string text = b->GetMessage().utf8_string();
  click(ok->GetScreenRect().GetPosition() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
  return text;
}

// Runs steps one after another from a timer, so that they also run inside the toolkit's nested loops.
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

// Answers the library's message box whenever one shows, with a click on its OK button, keeping its text in
// `said`: a box runs a loop of its own until it is answered, inside whatever waits for events when it opens
// (a gesture's handler). The screen is taken into `screenshot`, when given, as the first box shows.
class BoxAnswerer : public wxTimer {
 public:
  explicit BoxAnswerer(std::string& said, std::string screenshot = {})
      : said_(said), screenshot_(std::move(screenshot)) {
    Start(200);
  }
  void Notify() override {
    if (answering_ || shown_box() == nullptr) return;
    answering_ = true;  // answer_box pumps events: this timer may fire inside it
    if (!answered_ && !screenshot_.empty() && kx::testing::have_program("import"))
      kx::testing::run({"import", "-window", "root", screenshot_});
    said_ = answer_box();
    answered_ = true;
    answering_ = false;
  }
  bool answered() const { return answered_; }

 private:
  std::string& said_;
  std::string screenshot_;
  bool answered_ = false;
  bool answering_ = false;
};

struct DragSteps {
  bool shift = false;
  unsigned button = 1;
  // Runs while the pointer is over the target, before the release.
  std::function<void()> midway;
  // Runs after the release, while what the drop opened (a menu) waits for the user; gets the display to
  // press keys on.
  std::function<void(Display*)> after;
};

// Presses and releases a key through the X test extension.
inline void press_key(Display* d, KeySym key) {
  const KeyCode code = XKeysymToKeycode(d, key);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

// A real drag from `from` to `to` (screen points). The pointer is driven from a thread of its own through
// the X test extension, because the grid, like a platform's drag detection, waits for the pointer to move
// before it lets the toolkit's drag loop run.
inline void drag(const wxPoint& from, const wxPoint& to, const DragSteps& steps) {
  wxUIActionSimulator().MouseMove(from);
  pump(100);
  std::atomic<bool> done = false;
  std::thread pointer([&] {
    Display* d = XOpenDisplay(nullptr);
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    auto move = [&](const wxPoint& p) {
      XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
      XFlush(d);
    };
    const KeyCode shift_key = XKeysymToKeycode(d, XK_Shift_L);
    if (steps.shift) XTestFakeKeyEvent(d, shift_key, True, CurrentTime);
    XTestFakeButtonEvent(d, steps.button, True, CurrentTime);
    XFlush(d);
    pause(150);
    for (int k = 1; k <= 8; ++k) {
      move(wxPoint(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8));
      pause(60);
    }
    move(to + wxPoint(1, 0));
    pause(60);
    if (steps.midway) steps.midway();
    move(to);
    pause(150);
    XTestFakeButtonEvent(d, steps.button, False, CurrentTime);
    if (steps.shift) XTestFakeKeyEvent(d, shift_key, False, CurrentTime);
    XFlush(d);
    if (steps.after) {
      pause(600);
      steps.after(d);
    }
    XCloseDisplay(d);
    done = true;
  });
  pump_until([&] { return done.load(); }, 20000);
  pointer.join();
  pump(400);
}

// With the left button, Shift held when asked; `midway` as in DragSteps.
inline void drag(const wxPoint& from, const wxPoint& to, bool shift = false, const std::function<void()>& midway = {}) {
  drag(from, to, DragSteps{.shift = shift, .button = 1, .midway = midway, .after = {}});
}

}  // namespace treasure::testing
