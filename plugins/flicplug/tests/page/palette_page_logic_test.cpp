// The "Palette" page's logic with fake controls and a fake PAL: what it shows, what it stores, and what
// Apply and Cancel do to the options and the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/win_help.h"
#include "platform/win/private_profile.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flic_palette_page.h"

namespace flicplug {
namespace {

// These tests run PalettePage from stored options through clicks and property-sheet notifications,
// without a real window or palette file. The fakes double as input and record: a test sets a field
// such as the selection or the chosen path, calls the page, then reads the fields back. The
// fixture writes a settings file, loads the options from it into the job and has the undo copy
// made, and the page under test works on that job. Results are checked in three places: the fake
// controls, the options in memory and the file.
struct FakeControls : PalettePageControls {
  std::vector<std::string> items;
  int selected = -1;
  bool on = false, enabled = true, centred = false;
  void centre_on_parent() override { centred = true; }
  void set_choices(const std::vector<std::string>& v) override { items = v; }
  void add_choice(const std::string& s) override { items.push_back(s); }
  void remove_choice(int i) override { items.erase(items.begin() + i); }
  int choice_count() const override { return static_cast<int>(items.size()); }
  void select_choice(int i) override { selected = i; }
  int selected_choice() const override { return selected; }
  void set_checked(bool v) override { on = v; }
  bool checked() const override { return on; }
  void enable_palette_controls(bool v) override { enabled = v; }
  HWND window() const override { return const_cast<FakeControls*>(this); }
};

// Scripted results: a positive value from get_pal means a palette was read and a negative one a
// failure. load_palette gives 0 for an empty choice, having already overwritten the caller's path
// buffer with an empty string, so the page must go by the result and not by the buffer.
struct FakePal : PalettePageServices {
  bool readable = true;
  std::string chosen;  // what the load dialog gives; empty: cancelled
  std::vector<std::pair<UINT, DWORD>> requests;
  LONG get_pal(BITMAPINFO* out, const char*) override {
    if (!readable) return -993;
    out->bmiColors[0].rgbRed = 77;
    return 1;
  }
  LONG load_palette(HWND, BITMAPINFO*, char* path) override {
    std::strcpy(path, chosen.c_str());
    return chosen.empty() ? 0 : 1;
  }
  void help(HWND, const std::string&, UINT command, DWORD data) override { requests.emplace_back(command, data); }
};

class PalettePageLogic : public ::testing::Test {
 protected:
  // The order matters: the file must exist before the options are read, and the options must be
  // loaded before get_extra_save_page makes its undo copy. A failed ASSERT here skips the test
  // body, but TearDown still runs.
  void SetUp() override {
    auto dir = kx::testing::output_path("settings");
    // The tests share one path, so what an earlier one stored has to go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ini_ = (dir / "page.ini").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(ini_) << "[Active_prog_FLC]\nUseCommPal=1\nCommPal=4\nCustomPalFile=/pals/warm.pal\n";
    program_ = "prog";
    // The handles refer to the strings' own buffers, so program_ and ini_ must not be reassigned
    // or grown while they are registered.
    hs_.program_name = platform::core::handle_register(program_.data(), platform::core::HandleKind::HostRecord);
    hs_.settings_path = platform::core::handle_register(ini_.data(), platform::core::HandleKind::HostRecord);
    job_.host_settings = platform::core::handle_register(&hs_, platform::core::HandleKind::HostRecord);
    ASSERT_EQ(get_save_option_info(Kind::Flc, &job_), 1);
    vio::KvPropSheetPage page{};
    ASSERT_EQ(get_extra_save_page(&job_, &page, 0), 1);  // keeps the undo copy
  }
  void TearDown() override {
    // The options are freed first, while the host settings they were loaded through are still
    // registered.
    free_save_option_info(&job_);
    for (auto h : {job_.host_settings, hs_.program_name, hs_.settings_path}) platform::core::handle_release(h);
  }
  // Reads the file rather than the options, so a test can tell a stored value from one held in
  // memory; a missing key gives an empty string.
  std::string stored(const char* key) { return platform::win::profile_string("Active_prog_FLC", key, "", ini_); }
  // The lock belongs to the returned temporary and ends with the statement that uses it.
  Locked<FlcSaveOptions> options() { return Locked<FlcSaveOptions>(job_.options); }

  std::string ini_, program_;
  vio::KvHostSettings hs_{};
  vio::KvSaveInfo job_{};
  FakeControls controls_;
  FakePal pal_;
};

TEST_F(PalettePageLogic, OpensWithTheStoredPaletteFile) {
  PalettePage page(&job_, controls_, pal_);
  page.init();
  EXPECT_TRUE(controls_.centred);
  // Four built-in choices plus the custom file, shown without its folder; CommPal=4 therefore
  // selects the last entry.
  ASSERT_EQ(controls_.items.size(), 5u);
  EXPECT_EQ(controls_.items[0], "3-3-2 (bits)");
  EXPECT_EQ(controls_.items[3], "Optimized");
  EXPECT_EQ(controls_.items[4], "warm.pal");
  EXPECT_EQ(controls_.selected, 4);
  EXPECT_TRUE(controls_.on);
  EXPECT_TRUE(controls_.enabled);
}

TEST_F(PalettePageLogic, AnUnreadableFileFallsBackToTheFirstChoice) {
  pal_.readable = false;
  PalettePage page(&job_, controls_, pal_);
  page.init();
  // With no entry for the file, the stored choice 4 would point past the end of the list, hence
  // the selection of 0.
  EXPECT_EQ(controls_.items.size(), 4u);
  EXPECT_EQ(controls_.selected, 0);
  EXPECT_STREQ(options()->custom_palette_file, "/pals/warm.pal");  // kept until applied otherwise
}

TEST_F(PalettePageLogic, CheckBoxAndLoadButton) {
  PalettePage page(&job_, controls_, pal_);
  page.init();
  // A real check box has already changed when its click arrives, so the test sets the state before
  // calling the handler.
  controls_.on = false;
  page.on_use_common_clicked();
  EXPECT_FALSE(controls_.enabled);
  controls_.on = true;
  page.on_use_common_clicked();
  EXPECT_TRUE(controls_.enabled);
  pal_.chosen = "/other/cool.bmp";
  page.on_load_clicked();
  ASSERT_EQ(controls_.items.size(), 5u);  // the fifth entry is replaced, not added to
  EXPECT_EQ(controls_.items[4], "cool.bmp");
  EXPECT_EQ(controls_.selected, 4);
  EXPECT_STREQ(options()->custom_palette_file, "/other/cool.bmp");
  pal_.chosen.clear();
  page.on_load_clicked();  // cancelled: nothing changes
  EXPECT_EQ(controls_.items[4], "cool.bmp");
}

TEST_F(PalettePageLogic, ApplyStoresAndCancelRestoresInMemoryOnly) {
  PalettePage page(&job_, controls_, pal_);
  page.init();
  controls_.selected = 3;  // "Optimized"
  EXPECT_EQ(page.notify(kPsnKillActive), 0);
  EXPECT_EQ(page.notify(kPsnApply), 0);
  EXPECT_EQ(options()->palette_choice, 3);
  EXPECT_EQ(stored("CommPal"), "3");
  EXPECT_EQ(page.notify(kPsnReset), 0);
  EXPECT_EQ(options()->palette_choice, 4);  // the values the page started with
  EXPECT_NE(options()->format_pair, 0u);
  EXPECT_EQ(stored("CommPal"), "3");  // the file was already written
  page.notify(kPsnHelp);
  // Three notifications came before the help request, and the first three recorded commands are
  // HELP_QUIT; the context request comes last.
  ASSERT_EQ(pal_.requests.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pal_.requests[i].first, HELP_QUIT);
  EXPECT_EQ(pal_.requests[3], std::make_pair(HELP_CONTEXT, DWORD{8}));
}

}  // namespace
}  // namespace flicplug
