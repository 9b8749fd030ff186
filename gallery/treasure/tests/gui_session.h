// What the Treasure window's GUI tests share: the toolkit started once per test process, event pumping,
// and pointer gestures (platform/testing/wx/user_input.h). A drag runs the toolkit's own drag loop, which
// starts at the press and returns at the release, so steps that must run inside it run from a timer.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/wx/wx_test_app.h"

namespace treasure::testing {

using kx::testing::pump;
using kx::testing::pump_until;
using kx::testing::TimedSteps;

// The window keeps its settings under the program's name: each test program has its own.
inline void start_toolkit(const char* name) {
  ASSERT_TRUE(kx::testing::start_wx_app({.name = name, .image_handlers = true}));
}

// A click of the left button at a screen point, as the pointer makes it.
inline void click(const wxPoint& at) {
  kx::testing::click_at(at);
  pump(240);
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

// Runs `action` once a dialog of that id shows, from a timer that also fires inside the dialog's loop.
class WhenShown : public wxTimer {
 public:
  WhenShown(int id, std::function<void(wxDialog*)> action) : id_(id), action_(std::move(action)) { Start(200); }
  void Notify() override {
    if (busy_ || done_) return;
    wxDialog* dialog = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->GetId() == id_ && d->IsShown()) dialog = d;
    if (dialog == nullptr) return;
    busy_ = true;  // the action pumps events: this timer may fire inside it
    pump(300);
    action_(dialog);
    done_ = true;
    Stop();
  }
  bool done() const { return done_; }

 private:
  int id_;
  std::function<void(wxDialog*)> action_;
  bool busy_ = false, done_ = false;
};

using kx::testing::DragOptions;

// A real drag from `from` to `to` (screen points) with the pointer through the X test extension.
using kx::testing::drag;

// With the left button, Shift held as said; `midway` runs while the pointer is over the target.
inline void drag(const wxPoint& from, const wxPoint& to, bool shift, const std::function<void()>& midway = {}) {
  kx::testing::drag(from, to, {.shift = shift, .midway = midway});
}

}  // namespace treasure::testing
