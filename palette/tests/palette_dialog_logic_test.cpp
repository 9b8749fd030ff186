/*
 * Tests the dialog's decisions without a real window: a fake view holds the folder and name as
 * plain strings, a fake browser gives prepared answers, and a recording window system supplies
 * rectangles and keeps message boxes. PaletteDialogLogic reads its input from the view, writes the
 * chosen name back to it, and loads an accepted file into work_. SetUp makes the folder and a
 * two-entry good.pal before each test, and the view starts out showing that folder.
 */
#include "palette/palette_dialog_logic.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "palette/pal_library.h"
#include "palette/pal_strings.h"
#include "palette_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/k32comm/win_help.h"

using namespace pal;

namespace {

// The handles are invented numbers; they serve as keys into the recorded rectangles and as the
// owner expected on message boxes.
struct FakeView : PaletteDialogView {
  HWND dialog = reinterpret_cast<HWND>(0x100);
  HWND parent = reinterpret_cast<HWND>(0x200);
  std::string dir, name;
  HWND window() override { return dialog; }
  HWND owner() override { return parent; }
  std::string title() override { return "Palette laden"; }
  std::string directory() override { return dir; }
  std::string file_name() override { return name; }
  void set_file_name(const std::string& n) override { name = n; }
};

struct FakeBrowser : PaletteBrowser {
  std::vector<std::string> patterns;
  std::string answer;
  int result = 0;
  // The buffer arrives holding the filter pattern, which is recorded, and leaves holding the
  // chosen path. A negative result means cancelled and leaves it alone.
  int browse(HWND, std::string& buffer) override {
    patterns.push_back(buffer);
    if (result >= 0) buffer = answer;
    return result;
  }
};

class PaletteDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::win::set_window_system(&windows_);
    dir_ = kx::testing::output_path("dir");
    std::filesystem::create_directories(dir_);
    view_.dir = dir_.string();
    std::vector<PALETTEENTRY> two = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    good_ = (dir_ / "good.pal").string();
    std::filesystem::copy_file(paltest::write_file("good.pal", paltest::riff_file(two)), good_,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { platform::win::set_window_system(nullptr); }

  platform::win::RecordingWindowSystem windows_;
  FakeView view_;
  FakeBrowser browser_;
  LOGPALETTE work_;
  std::filesystem::path dir_;
  std::string good_;
};

TEST_F(PaletteDialog, OkAcceptsOnlyReadableFilesAndStaysOpenOtherwise) {
  PaletteDialogLogic logic(view_, browser_, work_);
  // The owner spans 100 to 300, so its centre is 200; a dialog 100 wide then starts at 200 - 50 =
  // 150.
  windows_.rects[view_.dialog] = {0, 0, 100, 50};
  windows_.rects[view_.parent] = {100, 100, 300, 300};
  logic.on_init();
  EXPECT_EQ(windows_.rects[view_.dialog].left, 150);  // centred on the owner

  std::string text = "no palette";
  std::filesystem::path txt = dir_ / "notes.pal";
  paltest::write_file("notes.pal", std::vector<std::uint8_t>(text.begin(), text.end()));
  std::filesystem::copy_file(kx::testing::output_path("notes.pal"), txt,
                             std::filesystem::copy_options::overwrite_existing);
  struct Case {
    std::string typed;
    bool accepted;
    UINT string_id;
  } cases[] = {
      {"missing.pal", false, 7001},  // does not exist: -998
      {"notes.pal", false, 7002},    // the RIFF reader's -997
      {"good.pal", true, 0},
      {good_, true, 0},  // a typed full path is taken as it is
      {"sub/../good.pal", true, 0},
      {std::string(300, 'a') + ".pal", false, 7001},  // too long for the caller's buffer: refused, not cut
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly one box per refusal can be expected.
    windows_.boxes.clear();
    view_.name = c.typed;
    EXPECT_EQ(logic.on_ok(), c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_TRUE(windows_.boxes.empty());
      // Path comparison does not resolve "..", so the chosen path must already be normalised:
      // sub/../good.pal has to come out as good.pal in dir_, though no folder sub is created here.
      EXPECT_EQ(std::filesystem::path(logic.chosen_path()), std::filesystem::path(good_).lexically_normal());
      EXPECT_EQ(work_.palNumEntries, 2);
      EXPECT_EQ(work_.palPalEntry[1].peBlue, 255);
    } else {
      ASSERT_EQ(windows_.boxes.size(), 1u) << c.typed;
      EXPECT_EQ(windows_.boxes[0].text, kStrings.text(c.string_id));
      EXPECT_EQ(windows_.boxes[0].caption, "Palette laden");
      EXPECT_EQ(windows_.boxes[0].style, MB_OK | MB_ICONWARNING);
      EXPECT_EQ(windows_.boxes[0].owner, view_.dialog);
    }
  }
}

TEST_F(PaletteDialog, EachFilterBrowsesWithItsOwnPattern) {
  PaletteDialogLogic logic(view_, browser_, work_);
  logic.on_init();
  browser_.answer = good_;
  const char* expected[] = {"*.bmp;*.pal", "*.pal", "*.bmp", "*.*"};
  for (int i = 0; i < 4; ++i) {
    logic.on_type_changed(i);
    // Earlier rounds have already returned a path, yet the buffer must start as the pattern again
    // each time.
    logic.on_browse();
    EXPECT_EQ(browser_.patterns.back(), expected[i]);
  }
  EXPECT_TRUE(logic.browsed());
  EXPECT_EQ(view_.name, good_);
  // The browsed path wins over the folder shown.
  view_.dir = "/somewhere/else";
  EXPECT_TRUE(logic.on_ok());
  EXPECT_EQ(logic.chosen_path(), good_);
  // A cancelled browse keeps the earlier choice.
  browser_.result = -1;
  logic.on_browse();
  EXPECT_TRUE(logic.on_ok());
  // Changing the folder empties the name field.
  logic.on_folder_changed();
  EXPECT_EQ(view_.name, "");
}

TEST_F(PaletteDialog, HelpOpensContext15AndClosesWithTheDialog) {
  PaletteDialogLogic logic(view_, browser_, work_);
  // Requests are kept outside the fixture, so any left by an earlier test is cleared first.
  clear_help_requests();
  logic.on_help();
  auto r = last_help_request();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->command, HELP_CONTEXT);
  EXPECT_EQ(r->data, 15u);
  EXPECT_EQ(r->file, help_path());
  EXPECT_TRUE(help_path().ends_with("/VIO/VIO.HLP>D"));
  // Closing sends HELP_QUIT as a new request, which takes the place of the context request as the
  // last one.
  logic.on_destroy();
  EXPECT_EQ(last_help_request()->command, HELP_QUIT);
}

}  // namespace
