// What the Treasure window's GUI tests share: the toolkit started once per test process, event pumping,
// and pointer gestures through the toolkit's input simulator. A drag runs the toolkit's own drag loop,
// which starts at the press and returns at the release, so its later steps run from a timer.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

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

inline void start_toolkit(const char* name) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  wxApp::SetInstance(new wxApp());
  ASSERT_TRUE(wxEntryStart(argc, argv));
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
}

// Runs steps one after another from a timer, so that they also run inside the toolkit's nested loops.
class TimedSteps : public wxTimer {
 public:
  explicit TimedSteps(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {}
  void Notify() override {
    if (next_ < steps_.size()) steps_[next_++]();
    if (next_ >= steps_.size()) Stop();
  }
  bool done() const { return next_ >= steps_.size(); }

 private:
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

// A real drag with the left button from `from` to `to` (screen points), Shift held when asked;
// `midway` runs while the pointer is over the target, before the release.
inline void drag(const wxPoint& from, const wxPoint& to, bool shift = false, const std::function<void()>& midway = {}) {
  wxUIActionSimulator sim;
  sim.MouseMove(from);
  pump(100);
  if (shift) sim.KeyDown(WXK_SHIFT);
  pump(50);
  std::vector<std::function<void()>> steps;
  for (int k = 1; k <= 8; ++k) {
    const wxPoint p(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8);
    steps.push_back([p] { wxUIActionSimulator().MouseMove(p); });
  }
  steps.push_back([to] { wxUIActionSimulator().MouseMove(to + wxPoint(1, 0)); });
  if (midway) steps.push_back(midway);
  steps.push_back([to] { wxUIActionSimulator().MouseMove(to); });
  steps.push_back([] { wxUIActionSimulator().MouseUp(); });
  TimedSteps timer(std::move(steps));
  timer.Start(60);
  sim.MouseDown();
  pump_until([&] { return timer.done(); });
  pump(400);
  if (shift) sim.KeyUp(WXK_SHIFT);
  pump(100);
}

}  // namespace treasure::testing
