/*
 * Checks the shared helpers for error records, message boxes, window placement, paths and help
 * requests. Tests that touch windows run against a recording fake, so they need no display and can
 * inspect what was asked of it. The error record and the help request outlive a single call, so
 * the tests clear them explicitly.
 */
#include "platform/win/k32comm/k32comm.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/k32comm/win_help.h"
#include "platform/win/k32comm/winaid.h"

using namespace platform::win;

namespace {

TEST(K32Comm, ErrorRecordKeepsItsOwnCopyUntilReset) {
  char text[] = "Interner Fehler.";
  c32SetDLLErrInfo(text, 19005, 0, 16901, 1, 1);
  // If only the pointer had been kept, the text read back below would be all 'x'.
  std::memset(text, 'x', sizeof text - 1);  // the caller's buffer goes away
  auto info = c32GetDLLErrInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->has_text);
  EXPECT_EQ(info->text, "Interner Fehler.");
  EXPECT_EQ(info->error, 19005);
  EXPECT_EQ(info->module, 16901);
  EXPECT_EQ(info->step, 1);
  EXPECT_EQ(info->point, 1);
  // A record without text is still a record, and it replaces the earlier one completely.
  c32SetDLLErrInfo(nullptr, 1001, 2, 16902, 9, 1);
  info = c32GetDLLErrInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_FALSE(info->has_text);
  EXPECT_EQ(info->flag, 2);
  c32ResetDLLErrInfo();
  EXPECT_FALSE(c32GetDLLErrInfo().has_value());
}

// Installs the fake for one test and takes it out again in TearDown, before fake_ is destroyed, so
// no pointer to it stays behind.
class WithFakeWindows : public ::testing::Test {
 protected:
  void SetUp() override { set_window_system(&fake_); }
  void TearDown() override { set_window_system(nullptr); }
  RecordingWindowSystem fake_;
  // Made-up handles: they serve as keys into the fake's tables and point at no real window.
  HWND dialog_ = reinterpret_cast<HWND>(0x10);
  HWND owner_ = reinterpret_cast<HWND>(0x20);
};

TEST_F(WithFakeWindows, ShowMbShowsTheRecordedFailureOnlyWhenAsked) {
  c32SetDLLErrInfo("Datei läßt sich nicht öffnen.", 20000 - 993, 0, 17101, 3, 4);
  // Queued for the first box; the second call below expects IDOK with no answer queued.
  fake_.answers.push_back(IDYES);
  C32MbRequest r;
  r.owner = owner_;
  r.caption = "AVI";
  r.style = MB_YESNO | MB_ICONQUESTION;
  r.text = "Weiter?";
  // A failure is on record, yet the request's own text is shown because shows_error is not set.
  EXPECT_EQ(c32ShowMb(&r), IDYES);
  ASSERT_EQ(fake_.boxes.size(), 1u);
  EXPECT_EQ(fake_.boxes[0].text, "Weiter?");
  EXPECT_EQ(fake_.boxes[0].caption, "AVI");
  EXPECT_EQ(fake_.boxes[0].style, MB_YESNO | MB_ICONQUESTION);
  r.text = nullptr;
  r.shows_error = 1;
  EXPECT_EQ(c32ShowMb(&r), IDOK);
  // The recorded text, a blank line, then error, module, step and point; 20000 - 993 is the 19007
  // seen here.
  EXPECT_EQ(fake_.boxes[1].text, "Datei läßt sich nicht öffnen.\n\n(19007: 17101/3.4)");
  c32ResetDLLErrInfo();
  EXPECT_EQ(c32ShowMb(nullptr), 0);
}

TEST_F(WithFakeWindows, MoveWindowCentresOnTheReferenceInsideTheScreen) {
  // The dialog is 200 by 100. The first reference has its centre at (300, 250), so the corner is
  // (200, 200). The second centre, (1850, 1030), would put the right edge at 1950; it is moved
  // left by 30 to end at 1920, while the bottom already fits at 1080. The third would start at
  // (-300, -250) and is held at (0, 0).
  struct Case {
    RECT ref;
    RECT expected;
  } cases[] = {
      {{100, 100, 500, 400}, {200, 200, 400, 300}},         // centred
      {{1800, 1000, 1900, 1060}, {1720, 980, 1920, 1080}},  // pushed back onto the screen
      {{-300, -300, -100, -100}, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    // Set anew in each round, since the previous call moved the dialog.
    fake_.rects[dialog_] = {0, 0, 200, 100};
    fake_.rects[owner_] = c.ref;
    k32MoveWindow(dialog_, owner_, 1);
    RECT r = fake_.rects[dialog_];
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
  fake_.rects[dialog_] = {5, 5, 205, 105};
  k32MoveWindow(dialog_, owner_, 0);  // other modes leave it
  EXPECT_EQ(fake_.rects[dialog_].left, 5);
}

TEST_F(WithFakeWindows, EnableWindowGoesThroughTheWindowSystem) {
  EXPECT_TRUE(vhEnableWindow(owner_, 0));
  EXPECT_FALSE(fake_.is_window_enabled(owner_));
  EXPECT_TRUE(vhEnableWindow(owner_, 1));
  EXPECT_TRUE(fake_.is_window_enabled(owner_));
  EXPECT_FALSE(vhEnableWindow(nullptr, 1));
  // Three calls but two records: the null handle is turned down before it reaches the window
  // system.
  ASSERT_EQ(fake_.enables.size(), 2u);
  EXPECT_FALSE(fake_.enables[0].enable);
}

TEST(K32Comm, PathFunctions) {
  struct Case {
    const char* path;
    const char* name;
    const char* dir;
  } cases[] = {
      {"/home/u/clip.avi", "clip.avi", "/home/u/"},
      {"C:\\VIO\\pal.bmp", "pal.bmp", "C:\\VIO\\"},
      {"plain.pal", "plain.pal", ""},
      {"/dir/", "", "/dir/"},
  };
  // Either separator splits, and the folder keeps its last one, so folder plus name gives the path
  // back.
  for (const Case& c : cases) {
    std::string name, dir;
    kfdSplitPathname(c.path, &name, &dir);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(dir, c.dir);
    kfdSplitPathname(c.path, nullptr, &dir);  // outputs may be left out
  }
  std::string p = "/a/b";
  kfdAddSlash(p);
  EXPECT_EQ(p, "/a/b/");
  // A second call must not add another slash.
  kfdAddSlash(p);
  EXPECT_EQ(p, "/a/b/");
  std::string list = " dmb1, MJPG ,\tcvid ";
  kfdRemoveBlanks(list);
  EXPECT_EQ(list, "dmb1,MJPG,cvid");
  // A file not yet written: the free space of its folder's file system, in 64 bits.
  EXPECT_GT(kfdGetDiskFreeSpace("/tmp/not/yet/there.avi"), 0u);
  EXPECT_GT(kfdGetDiskFreeSpace("relative/not/there.avi"), 0u);
}

TEST(K32Comm, HelpRequestsAreRecorded) {
  // The last request is shared by the process; clearing it ensures that the one read below was
  // made here.
  clear_help_requests();
  // The request succeeds though no such file exists, and the name is recorded unaltered, with its
  // ">D" suffix.
  EXPECT_TRUE(WinHelpA(nullptr, "/nowhere/VIO/VIO.HLP>D", HELP_CONTEXT, 15));
  auto r = last_help_request();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->file, "/nowhere/VIO/VIO.HLP>D");
  EXPECT_EQ(r->command, HELP_CONTEXT);
  EXPECT_EQ(r->data, 15u);
}

}  // namespace
