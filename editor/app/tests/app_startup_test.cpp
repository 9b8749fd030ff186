/*
 * Runs RunStartup against a host that answers from plain fields and records the steps it is asked
 * to take. Changing one field makes one step refuse, and the last recorded call then shows where
 * start-up ended. The fixture provides a profile path, a settings root and a program folder, so
 * the tests don't depend on an installed program. The presets folder rule is checked separately on
 * plain path strings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/app/startup/app_startup.h"
#include "editor/app/tests/app_fixture.h"
#include "engine/render/antialias_settings.h"
#include "editor/app/startup/presets_location.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace editor {
namespace {

class RecordingHost : public StartupHost {
 public:
  // The comma operator logs the call first and then yields the field, so a refusing step is
  // recorded too.
  int InitAboutDll() override { return log("about"), about; }
  // Not logged, so the expected call lists stay the same however often the path is asked for.
  std::string ExecutablePath() override { return exe; }
  int ScreenBitsPerPixel() override { return log("depth"), depth; }
  std::uint32_t RegisterClipboardFormat(const std::string& name) override {
    log("format " + name);
    // The counter is raised before use: the first format gets 0xC001, the second 0xC002 and the
    // third 0xC003.
    return ++formats + 0xC000;
  }
  void LoadCursors() override { log("cursors"); }
  bool InitOle() override { return log("ole"), ole; }
  void ShowFrameworkMessage(std::uint32_t id) override { log("message " + std::to_string(id)); }
  void RegisterDocumentTemplate() override { log("template"); }
  bool CreateMainFrame() override { return log("frame"), frame; }
  bool StartedAsServer() override { return server; }
  bool ProcessShellCommand() override { return log("shell"), shell; }
  bool RestorePlacement() override { return log("placement"), placed; }
  void ShowMainFrame() override { log("show"); }

  void log(const std::string& s) { calls += (calls.empty() ? "" : ";") + s; }
  std::string calls;
  int about = 1, depth = 24, formats = 0;
  bool ole = true, frame = true, server = false, shell = true, placed = false;
  std::string exe = "/opt/kestrix/titleforge";
};

struct Startup : ::testing::Test {
  void SetUp() override {
    state.profile = kx::testing::output_path("titleforge.INI").string();
    // A profile left by an earlier test would otherwise supply settings to this one.
    std::filesystem::remove(state.profile);
    program = kx::testing::output_path("program");
    // This is the folder PresetsFolderOf derives from the executable path set below:
    // "program/titleforge" gives "program/Presets/".
    std::filesystem::create_directories(program / "Presets");
    host.exe = (program / "titleforge").string();
  }
  // Start-up fills the user's presets folder under the settings root: one of this test's own.
  kx::testing::ScopedSettingsRoot settings;
  std::filesystem::path program;
  testing::RecordingBoxes boxes;
  RecordingHost host;
  AppState state;
};

TEST_F(Startup, RunsEveryStepInOrderAndKeepsTheFormatIds) {
  ASSERT_TRUE(RunStartup(host, state));
  EXPECT_EQ(host.calls,
            "about;depth;format Kestrix_3D_Data;format Kestrix_3D_Preset;format Kestrix Tessaro 3;cursors;ole;"
            "template;frame;shell;placement;show");
  EXPECT_EQ(state.dataFormat, 0xC001u);
  EXPECT_EQ(state.presetFormat, 0xC002u);
  // The folder kept in the state is the user's own, not the one beside the executable, and it ends
  // with a separator.
  EXPECT_EQ(state.presetsFolder, UserPresetsFolder().string() + "/");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Startup, RefusalsEndStartUp) {
  struct Case {
    const char* name;
    void (*arrange)(RecordingHost&);
    const char* lastCall;
    const char* box;  // text of the one box shown, or nullptr
  };
  const Case cases[] = {
      {"about box not ready", [](RecordingHost& h) { h.about = 0; }, "about", nullptr},
      {"8-bit display", [](RecordingHost& h) { h.depth = 8; }, "depth",
       "This program requires at least a 16-bit color display mode to run."},
      {"15-bit display", [](RecordingHost& h) { h.depth = 15; }, "depth",
       "This program requires at least a 16-bit color display mode to run."},
      {"no OLE", [](RecordingHost& h) { h.ole = false; }, "message 100", nullptr},
      {"no main frame", [](RecordingHost& h) { h.frame = false; }, "frame", nullptr},
      {"shell command fails", [](RecordingHost& h) { h.shell = false; }, "shell", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case keeps an earlier refusal and its call list out of the next one; the
    // application state is shared by all cases.
    RecordingHost h;
    h.exe = host.exe;
    c.arrange(h);
    testing::RecordingBoxes local;
    EXPECT_FALSE(RunStartup(h, state));
    // Takes the text after the last semicolon. With a single call there is none, and rfind's npos
    // plus one wraps to 0, so the whole of "about" is compared.
    EXPECT_EQ(h.calls.substr(h.calls.rfind(';') + 1), c.lastCall);
    if (c.box != nullptr) {
      ASSERT_EQ(local.boxes.size(), 1u);
      EXPECT_EQ(local.boxes[0].text, c.box);
      EXPECT_EQ(local.boxes[0].help, 0x30000u + 8008);
    } else {
      EXPECT_TRUE(local.boxes.empty());
    }
  }
}

TEST_F(Startup, ServerStartStaysHiddenAndSavedPlacementIsNotShownAgain) {
  host.server = true;
  ASSERT_TRUE(RunStartup(host, state));
  // A server start ends after creating the frame: the shell command, placement and show steps are
  // not reached.
  EXPECT_EQ(host.calls.substr(host.calls.rfind(';') + 1), "frame");
  RecordingHost placed;
  placed.exe = host.exe;
  placed.placed = true;
  ASSERT_TRUE(RunStartup(placed, state));
  // When the host reports a restored placement, "show" must not follow.
  EXPECT_EQ(placed.calls.substr(placed.calls.rfind(';') + 1), "placement");
}

TEST(PresetsFolder, CutAfterTheLastSeparator) {
  // Without a separator nothing precedes the folder name, so the result is relative. Both slash
  // and backslash count as separators, while the one appended is a slash.
  EXPECT_EQ(PresetsFolderOf("titleforge"), "Presets/");
  EXPECT_EQ(PresetsFolderOf("/usr/bin/titleforge"), "/usr/bin/Presets/");
  EXPECT_EQ(PresetsFolderOf("C:\\Kestrix\\titleforge.exe"), "C:\\Kestrix\\Presets/");
}

}  // namespace
}  // namespace editor
