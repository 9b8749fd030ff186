#include <gtest/gtest.h>

#include <filesystem>

#include "editor/app/frame_placement.h"
#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"

namespace editor {
namespace {

TEST(FramePlacement, RoundTripsEachShowState) {
  const std::string profile = kx::testing::output_path("frame.INI").string();
  std::filesystem::remove(profile);
  EXPECT_FALSE(ReadFramePlacement(profile).has_value());  // first start: the framework's placement

  struct Case {
    int state;
    bool restoresMaximized;
    int show, flags;
  };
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
  EXPECT_EQ(platform::win::profile_string("MainFramePosition", "Iconic", "", profile), "1");
  EXPECT_EQ(platform::win::profile_string("MainFramePosition", "PresetVersion", "", profile), "1");
  // A hidden frame writes nothing.
  SaveFramePlacement(profile, 0, RECT{1, 1, 2, 2}, false, 1280, 1024);
  EXPECT_EQ(ReadFramePlacement(profile)->normal.left, 20);
}

}  // namespace
}  // namespace editor
