// The [JPEGFIO] settings: defaults, clamping on reading, "%d" on writing, and the save-option entry point
// with its dialog replaced by a fake (OK stores, cancel keeps the profile).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/win/global_memory.h"
#include "platform/win/private_profile.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_dialogs.h"
#include "plugins/jpegfio/jpeg_settings.h"
#include "plugins/jpegfio/tests/jpegfio_fixture.h"

namespace jpegfio::testing {
namespace {

class JpegfioSettings : public ::testing::Test {
 protected:
  void SetUp() override { root_ = fresh_settings(); }
  void write_ini(const std::string& body) { std::ofstream(root_ / "Kestrix32.INI") << body; }
  std::string profile(const char* key) {
    return platform::win::profile_string("JPEGFIO", key, "<none>", "Kestrix32.INI");
  }
  std::filesystem::path root_;
};

// Quality is held to 0 to 100, so 150 becomes 100 and -9 becomes 0; progressive becomes 0 or 1, so
// 7 gives 1. An empty value counts as missing and gives the default 75. Section and key names
// match in either case.
TEST_F(JpegfioSettings, ReadClampsToTheRanges) {
  struct Case {
    const char* body;
    int progressive, quality;
  };
  const Case cases[] = {
      {"", 0, 75},
      {"[JPEGFIO]\nProgressive=1\nQuality=40\n", 1, 40},
      {"[jpegfio]\nprogressive=7\nquality=150\n", 1, 100},
      {"[JPEGFIO]\nProgressive=-2\nQuality=-9\n", 0, 0},
      {"[JPEGFIO]\nQuality=\n", 0, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    write_ini(c.body);
    JpegSettings s = read_settings();
    EXPECT_EQ(s.progressive, c.progressive);
    EXPECT_EQ(s.quality, c.quality);
  }
}

// The 130 is clamped in memory on start and reaches the file as 100 only on exit, along with the
// changed progressive setting.
TEST_F(JpegfioSettings, InitAndExitOfThePlugin) {
  write_ini("; kept\n[JPEGFIO]\nQuality=130\n");
  CFioJpegDLL app;
  app.InitInstance(nullptr);
  EXPECT_EQ(current_settings().quality, 100);
  current_settings().progressive = 1;
  app.ExitInstance();
  EXPECT_EQ(profile("Quality"), "100");
  EXPECT_EQ(profile("Progressive"), "1");
}

class FakePresenter : public DialogPresenter {
 public:
  int answer = 1;
  JpegSettings shown, chosen;
  // Keeps what the dialog was given before changing it; only answer 1 passes the chosen values
  // back.
  int save_options(HWND, JpegSettings& s) override {
    shown = s;
    if (answer == 1) s = chosen;
    return answer;
  }
  int file_info(HWND, const FileInfoTexts&) override { return 1; }
};

TEST_F(JpegfioSettings, SaveOptionEntryPoint) {
  write_ini("[JPEGFIO]\nQuality=60\nProgressive=0\n");
  FakePresenter fake;
  set_dialog_presenter(&fake);
  CFioJpegDLL app;
  fio::Handle32 data = platform::win::GlobalAlloc(platform::win::GHND, sizeof(fio::FioFileData));

  fake.answer = 0;
  // Progressive 1, quality 10: values that must not reach the profile after a cancel.
  fake.chosen = {1, 10};
  EXPECT_EQ(app.ShowDlgSaveOption(nullptr, data), 0);
  EXPECT_EQ(fake.shown.quality, 60);
  EXPECT_EQ(profile("Quality"), "60");
  EXPECT_EQ(profile("Progressive"), "0");

  // The dialog reads the profile again each time it opens.
  write_ini("[JPEGFIO]\nQuality=65\nProgressive=0\n");
  fake.answer = 1;
  EXPECT_EQ(app.ShowDlgSaveOption(nullptr, data), 1);
  EXPECT_EQ(fake.shown.quality, 65);
  EXPECT_EQ(profile("Quality"), "10");
  EXPECT_EQ(profile("Progressive"), "1");
  // OK updates the settings in memory as well as the profile.
  EXPECT_EQ(current_settings().quality, 10);

  // The fake is a local object, so its address must be withdrawn before the test ends.
  set_dialog_presenter(nullptr);
  platform::win::GlobalFree(data);
}

}  // namespace
}  // namespace jpegfio::testing
