// What the Treasure window's GUI tests share: the toolkit started once per test process, event pumping,
// and pointer gestures (platform/testing/wx/user_input.h). A drag runs the toolkit's own drag loop, which
// starts at the press and returns at the release, so steps that must run inside it run from a timer.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/testing/wx/user_input.h"
#include "platform/testing/wx/wx_test_app.h"

namespace treasure::testing {

using kx::testing::pump;
using kx::testing::pump_until;

// The window keeps its settings under the program's name: each test program has its own.
inline void start_toolkit(const char* name) {
  ASSERT_TRUE(kx::testing::start_wx_app({.name = name, .image_handlers = true}));
}

using kx::testing::TimedSteps;

// A real drag with the left button from `from` to `to` (screen points), Shift held when asked;
// `midway` runs while the pointer is over the target, before the release.
inline void drag(const wxPoint& from, const wxPoint& to, bool shift = false, const std::function<void()>& midway = {}) {
  kx::testing::drag(from, to, {.shift = shift, .midway = midway});
}

}  // namespace treasure::testing
