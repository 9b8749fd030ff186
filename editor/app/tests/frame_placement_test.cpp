/*
 * Checks that the main frame's place and show state survive a trip through a profile file, and
 * where a frame goes when it is placed for the first time. The round-trip cases share one profile,
 * so each save replaces the last and the checks after the loop see what the final case left. The
 * first-frame cases use only rectangles and no profile.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/app/frame/frame_placement.h"
#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"

namespace editor {
namespace {

TEST(FramePlacement, RoundTripsEachShowState) {
  const std::string profile = kx::testing::output_path("frame.INI").string();
  // A file left by an earlier run would make the empty read below fail.
  std::filesystem::remove(profile);
  EXPECT_FALSE(ReadFramePlacement(profile).has_value());  // first start: the framework's placement

  struct Case {
    int state;
    bool restoresMaximized;
    int show, flags;
  };
  // For a minimized frame restoresMaximized picks the flag; a maximized one gets the restore flag
  // even when false is passed.
  const Case cases[] = {
      {kShowNormal, false, kShowNormal, 0},
      {kShowMaximized, false, kShowMaximized, kPlacementRestoreToMaximized},
      {kShowMinimized, true, kShowMinNoActive, kPlacementRestoreToMaximized},
      {kShowMinimized, false, kShowMinNoActive, kPlacementSetMinPosition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SaveFramePlacement(profile, c.state, RECT{20, 30, 820, 630}, c.restoresMaximized, 1280, 1024);
    const auto p = ReadFramePlacement(profile);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->showCommand, c.show);
    EXPECT_EQ(p->flags, c.flags);
    EXPECT_EQ(p->normal.left, 20);
    EXPECT_EQ(p->normal.bottom, 630);
  }
  // Read after the loop, so this reflects the last case, a minimized frame.
  EXPECT_EQ(platform::win::profile_string("MainFramePosition", "Iconic", "", profile), "1");
  EXPECT_EQ(platform::win::profile_string("MainFramePosition", "PresetVersion", "", profile), "1");
  // A hidden frame writes nothing.
  SaveFramePlacement(profile, 0, RECT{1, 1, 2, 2}, false, 1280, 1024);
  // 20 is still the loop's rectangle; a write would have left 1.
  EXPECT_EQ(ReadFramePlacement(profile)->normal.left, 20);
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// The first frame lies wholly inside the work area, whatever the screen and its panels.
TEST(FramePlacement, TheFirstFrameLiesInsideTheWorkArea) {
  struct Case {
    RECT work;
    RECT expected;
  };
  const SIZE wanted{1120, 700};
  // The frame is centred in the work area: (1280 - 1120) / 2 = 80 and (1024 - 700) / 2 = 162. On
  // the second display the area's own left is added, 1280 + 80 = 1360.
  const Case cases[] = {
      {{0, 0, 1280, 1024}, {80, 162, 1200, 862}},
      {{0, 0, 1920, 1080}, {400, 190, 1520, 890}},
      {{0, 27, 1024, 600}, {0, 27, 1024, 600}},         // smaller than the frame: the whole work area
      {{1280, 0, 2560, 1024}, {1360, 162, 2480, 862}},  // a second display to the right
  };
  for (const Case& c : cases) {
    const RECT r = FirstFramePlacement(wanted, c.work);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    // Tested apart from the expected numbers, so a mistaken row in the table cannot hide a frame
    // that sticks out.
    EXPECT_TRUE(r.left >= c.work.left && r.top >= c.work.top && r.right <= c.work.right && r.bottom <= c.work.bottom);
  }
}

}  // namespace
}  // namespace editor
