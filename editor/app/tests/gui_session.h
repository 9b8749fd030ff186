// Helpers of the window tests: the event loop run for a while, message boxes recorded instead of shown,
// and the one titleforge application of the test process, started with a settings folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/wx/title_forge_app.h"
#include "engine/support/message_box.h"
#include "platform/testing/test_support.h"

namespace editor::wxui::testing {

inline void pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  static wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    while (loop.Pending()) loop.Dispatch();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class RecordingBoxes : public engine::MessageBoxSink {
 public:
  int ShowMessageBox(const std::string& text, std::uint32_t, std::uint32_t) override {
    texts.push_back(text);
    return engine::kIdOk;
  }
  std::vector<std::string> texts;
};

inline RecordingBoxes& boxes() {
  static RecordingBoxes b;
  return b;
}

// Started on the first call; `settingsName` names its settings folder inside the test's output folder.
inline TitleForgeApp& app(const std::string& settingsName = "settings") {
  static TitleForgeApp* started = [&] {
    const auto settings = kx::testing::output_dir() / settingsName;
    std::filesystem::create_directories(settings);
    setenv("KX_SETTINGS_ROOT", settings.c_str(), 1);
    static int argc = 1;
    static char name[] = "titleforge";
    static char* argv[] = {name, nullptr};
    auto* a = new TitleForgeApp;
    wxApp::SetInstance(a);
    wxEntryStart(argc, argv);
    // A failed toolkit check fails the test instead of waiting in a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
      ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
    });
    EXPECT_TRUE(wxTheApp->CallOnInit());
    // Boxes are recorded, never shown: a modal box would stop the test.
    engine::SetMessageBoxSink(&boxes());
    return a;
  }();
  return *started;
}

}  // namespace editor::wxui::testing
