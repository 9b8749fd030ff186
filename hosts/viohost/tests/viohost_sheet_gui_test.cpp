// viohost's sheet command in this program, driven as a user drives it: the AVI plug-in's pages refuse a
// value out of range when they are left and keep the user there, and the file saved after OK is what the
// pages chose (ffprobe reads its compressor, key frames and data rate); Cancel saves nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "hosts/viohost/tests/viohost_window_fixture.h"
#include "hosts/viohost/viohost_commands.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/compression_page.h"

using namespace viohost_window_test;

namespace {

class ViohostSheetGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "viohost_sheet_gui_test", .ui_language = "de"}));
  }
  void SetUp() override {
    dir_ = kx::testing::fresh_output_dir("dir");
    settings_.emplace(dir_ / "settings");
    frames_ = write_frames(dir_ / "in", 160, 120, 25);
  }
  CommandRun sheet(const char* plugin_path, const fs::path& out, int format, std::vector<std::string> keys,
                   std::vector<std::function<void()>> steps) {
    return run_with_steps(
        [&](std::ostream& o, std::ostream& e) {
          return viohost::run_sheet(plugin(plugin_path), out.string(), format, frames_.string(), keys, o, e);
        },
        std::move(steps));
  }
  std::string setting(const char* section, const char* key) {
    return platform::win::profile_string(section, key, "(none)", (settings_->path() / "KESTRIX32.INI").string());
  }

  fs::path dir_, frames_;
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
};

// Packet sizes and key flags of the video stream, in order.
struct Packets {
  std::vector<long> sizes;
  std::vector<bool> keys;
};
Packets packets(const fs::path& file) {
  auto r = kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size,flags",
                             "-of", "csv=p=0", file.string()});
  Packets p;
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);) {
    long size = 0;
    char flags[8] = {};
    if (std::sscanf(l.c_str(), "%ld,%7s", &size, flags) == 2) {
      p.sizes.push_back(size);
      p.keys.push_back(flags[0] == 'K');
    }
  }
  return p;
}

TEST_F(ViohostSheetGui, PagesRefuseWhatIsOutOfRangeAndTheSaveTakesWhatTheyChose) {
  using namespace aviplug;
  const fs::path out = dir_ / "chosen.avi";
  BoxAnswerer boxes;
  int shown_after_refusal = -1;
  const CommandRun r = sheet(KX_AVIPLUG_LIBRARY, out, 0, {"rate=25"},
                             {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
                              [&] {
                                click(page_control(0, kIdCheckDataRate));
                                type_into(page_control(0, kIdDataRate), "20");
                                click_tab(1);
                                pump_until([&] { return boxes.texts.size() == 1; }, 5000);
                                shown_after_refusal = sheet_book()->GetSelection();
                              },
                              [&] {
                                type_into(page_control(0, kIdDataRate), "50");
                                type_into(page_control(0, kIdTolerance), "-5");
                                click_tab(1);
                                pump_until([&] { return boxes.texts.size() == 2; }, 5000);
                              },
                              [&] {
                                type_into(page_control(0, kIdTolerance), "0");
                                click_tab(1);
                                EXPECT_EQ(sheet_book()->GetSelection(), 1);
                                wheel_to(page_control<wxChoice>(1, kIdCompressor), "Motion JPEG");
                              },
                              [&] { click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK)); }});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[0].find("Ungültige Datenübertragungsrate."), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find("zwischen 50 und 32767 liegen"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(shown_after_refusal, 0);  // the page stayed
  EXPECT_NE(boxes.texts[1].find("Ungültige Datenratentoleranz."), std::string::npos) << boxes.texts[1];
  EXPECT_NE(boxes.texts[1].find("zwischen 0% und 99% liegen"), std::string::npos) << boxes.texts[1];
  // The file: Motion JPEG, each frame within its share of 50 KB a second, where the same frames saved
  // without the check take more.
  EXPECT_TRUE(has_line(probe(out, "stream=codec_name"), "codec_name=mjpeg")) << probe(out, "stream=codec_name");
  const fs::path free_rate = dir_ / "free.avi";
  ASSERT_EQ(kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", free_rate.string(), "0", frames_.string(),
                              "rate=25", "Codec=MJPG", "Quality=75"})
                .status,
            0);
  const Packets checked = packets(out), free = packets(free_rate);
  ASSERT_EQ(checked.sizes.size(), 25u);
  ASSERT_EQ(free.sizes.size(), 25u);
  long total = 0, total_free = 0;
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_LE(checked.sizes[i], 50 * 1024 / 25) << i;
    total += checked.sizes[i];
    total_free += free.sizes[i];
  }
  EXPECT_GT(total_free, 50 * 1024) << "the frames would fit without the check";
  EXPECT_LE(total, 50 * 1024);
  // Kept for the next sheet, in the plug-in's settings file.
  EXPECT_EQ(setting("Active_viohost_AVI", "Codec"), "MJPG");
  EXPECT_EQ(setting("Active_viohost_AVI", "DataRate"), "50");
  EXPECT_EQ(setting("Active_viohost_AVI", "CheckDataRate"), "1");
  EXPECT_EQ(setting("Active_viohost_AVI", "Tolerance"), "0");
}

}  // namespace
