// A wx application for GUI tests of the library's windows, started once per test program, and helpers to
// pump events, capture a window into a PNG under the test output folder and close modal dialogs.
#pragma once

#include <wx/wx.h>

#include <filesystem>
#include <functional>

namespace shellcfg::testing {

void ensure_wx_app();
// Runs the event loop for `ms` milliseconds (kx::testing::pump).
void pump(int ms);
// Saves what the screen shows of `window` as a PNG.
bool capture(wxWindow* window, const std::filesystem::path& png);
// Calls `check` with the topmost modal dialog once it is shown (then the check must end it).
void when_dialog_shows(std::function<void(wxDialog*)> check);

}  // namespace shellcfg::testing
