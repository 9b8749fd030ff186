// viohost run as a program of its own under a window manager: its sheet, and the compression preview of
// its page, driven by pointer and keys at the places where the same windows, made by viohost's own code in
// this program first, have their controls. The file saved after OK has what was chosen, and the next sheet
// starts from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <thread>

#include "hosts/viohost/tests/viohost_window_fixture.h"
#include "hosts/viohost/viohost_commands.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/compression_preview.h"
// X last: its macros would rename the toolkit's names.
#include "platform/testing/x11_windows.h"

using namespace viohost_window_test;

namespace {

class ViohostSheetProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "viohost_sheet_process_gui_test", .ui_language = "de"}));
  }
  void SetUp() override {
    dir_ = kx::testing::fresh_output_dir("dir");
    settings_.emplace(dir_ / "settings");
    frames_ = write_frames(dir_ / "in", 160, 120, 25);
    display_ = XOpenDisplay(nullptr);
  }
  void TearDown() override {
    if (other_.joinable()) other_.join();
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // viohost's sheet in a process of its own, from a thread of the test.
  void start_viohost(const fs::path& out) {
    other_ = std::thread([this, out] {
      result_ = kx::testing::run(
          {VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "sheet", out.string(), "0", frames_.string(), "rate=25"});
      done_ = true;
    });
  }
  void finish_viohost() {
    for (int i = 0; i < 300 && !done_; ++i) pump(100);
    ASSERT_TRUE(done_) << "viohost did not end";
    other_.join();
  }
  // The other program's shown window of that title and its origin on the screen.
  bool their_window(const std::string& title, wxPoint& origin) {
    Window w = 0;
    for (int waited = 0; waited < 20000 && w == 0 && !done_; waited += 100) {
      pump(100);
      w = kx::testing::named_x_window(display_, title, kx::testing::MadeBy::kAnotherProgram);
    }
    if (w == 0) return false;
    pump(800);  // placed by the window manager, laid out and painted
    const kx::testing::ScreenPoint at = kx::testing::x_window_origin(display_, w);
    origin = wxPoint(at.x, at.y);
    return true;
  }
  void screenshot(const std::string& name) {
    kx::testing::run({"import", "-window", "root", kx::testing::output_path(name).string()});
  }

  kx::testing::WindowManager wm_;
  fs::path dir_, frames_;
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
  Display* display_ = nullptr;
  std::thread other_;
  std::atomic<bool> done_ = false;
  kx::testing::RunResult result_;
};

TEST_F(ViohostSheetProcess, TheProgramsSheetAndPreviewSaveWhatWasChosenAndTheNextSheetStartsFromIt) {
  if (!wm_.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  using namespace aviplug;
  const fs::path out = dir_ / "chosen.avi";
  // The places of the controls, from the same sheet made here (then cancelled).
  std::map<std::string, wxRect> at;
  int notches = 0;
  wxEventLoopBase* sheet_loop = nullptr;
  const CommandRun twin = run_with_steps(
      [&](std::ostream& o, std::ostream& e) {
        return viohost::run_sheet(plugin(KX_AVIPLUG_LIBRARY), (dir_ / "twin" / "chosen.avi").string(), 0,
                                  frames_.string(), {"rate=25"}, o, e);
      },
      {[&] {
         ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; }));
         pump(500);
         sheet_loop = loop_now();
         wxDialog* sheet = shown_window<wxDialog>(kSheetTitle);
         at["ok"] = place_in_top(sheet->FindWindow(wxID_OK));
         at["tab"] = wxRect(tab_point(sheet_book(), 1) - origin_of_top(sheet), wxSize(1, 1));
         click_tab(1);
         auto* codecs = page_control<wxChoice>(1, kIdCompressor);
         notches = codecs->FindString("MPEG-4 Visual") - codecs->GetSelection();
         at["compressor"] = place_in_top(codecs);
         at["keyframe"] = place_in_top(page_control(1, kIdKeyFrame));
         at["preview"] = place_in_top(page_control(1, kIdPreview));
         wheel_to(codecs, "MPEG-4 Visual");
         click_opening(page_control(1, kIdPreview));
       },
       [&] {
         wxDialog* preview = nullptr;
         ASSERT_TRUE(pump_until([&] { return (preview = shown_dialog(int(kPreviewDialogId))) != nullptr; }));
         pump(500);
         at["preview.quality"] = place_in_top(preview->FindWindow(kIdPreviewQuality));
         at["preview.close"] = place_in_top(preview->FindWindow(kIdPreviewClose));
         click(preview->FindWindow(kIdPreviewClose));
       },
       [&] {
         if (loop_now() != sheet_loop) return false;
         click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_CANCEL));
         return true;
       }});
  ASSERT_EQ(twin.status, 1) << twin.err;
  ASSERT_EQ(at.size(), 7u);

  start_viohost(out);
  wxPoint sheet;
  ASSERT_TRUE(their_window("viohost - chosen.avi", sheet)) << result_.output;
  screenshot("sheet.png");
  kx::testing::click_at(sheet + centre(at["tab"]));
  pump(400);
  kx::testing::wheel_at(sheet + centre(at["compressor"]), notches);
  kx::testing::click_at(sheet + centre(at["keyframe"]));
  kx::testing::press_key('a', wxMOD_CONTROL);
  kx::testing::type_text("5");
  kx::testing::click_at(sheet + centre(at["preview"]));
  wxPoint preview;
  ASSERT_TRUE(their_window("Vorschau", preview)) << result_.output;
  kx::testing::click_at(preview + centre(at["preview.quality"]));
  kx::testing::press_key(WXK_HOME);
  for (int q = 1; q < 20; ++q) kx::testing::press_key(WXK_RIGHT);
  pump(300);
  screenshot("preview.png");
  kx::testing::click_at(preview + centre(at["preview.close"]));
  pump(600);
  screenshot("compression.png");
  kx::testing::click_at(sheet + centre(at["ok"]));
  finish_viohost();
  ASSERT_EQ(result_.status, 0) << result_.output;

  auto key_frames = [](const fs::path& file) {
    return kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of",
                             "csv=p=0", file.string()})
        .output;
  };
  const std::string every_fifth =
      "K_\n__\n__\n__\n__\nK_\n__\n__\n__\n__\nK_\n__\n__\n__\n__\nK_\n__\n__\n__\n__\nK_\n__\n__\n__\n__\n";
  EXPECT_TRUE(has_line(probe(out, "stream=codec_name"), "codec_name=mpeg4")) << probe(out, "stream=codec_name");
  EXPECT_EQ(key_frames(out), every_fifth);
  const std::string ini = (settings_->path() / "KESTRIX32.INI").string();
  EXPECT_EQ(platform::win::profile_string("Active_viohost_AVI", "Codec", "", ini), "FMP4");
  EXPECT_EQ(platform::win::profile_string("Active_viohost_AVI", "Quality", "", ini), "20");
  EXPECT_EQ(platform::win::profile_string("Active_viohost_AVI", "KeyFrame", "", ini), "5");
  // The same frames at full quality take more room.
  const fs::path full = dir_ / "full.avi";
  ASSERT_EQ(kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", full.string(), "0", frames_.string(),
                              "rate=25", "Codec=FMP4", "Quality=100", "KeyFrame=5"})
                .status,
            0);
  EXPECT_LT(fs::file_size(out) * 3, fs::file_size(full) * 2) << fs::file_size(out) << " / " << fs::file_size(full);

  // The next sheet starts from what this one kept: OK alone saves the same way.
  const fs::path again = dir_ / "again.avi";
  done_ = false;
  start_viohost(again);
  ASSERT_TRUE(their_window("viohost - again.avi", sheet)) << result_.output;
  kx::testing::click_at(sheet + centre(at["ok"]));
  finish_viohost();
  ASSERT_EQ(result_.status, 0) << result_.output;
  EXPECT_TRUE(has_line(probe(again, "stream=codec_name"), "codec_name=mpeg4"));
  EXPECT_EQ(key_frames(again), every_fifth);
}

}  // namespace
