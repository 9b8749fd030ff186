/*
 * Checks how an antialias pair (scale, multipass) and an output level travel from an INI profile
 * to the renderer and back. ReadAppSettings brings the numbers into range, QualityLevels::Load
 * turns them into a display and an output level and sets the engine's pair, and SaveExitSettings
 * writes them to the profile. The engine's settings are shared between tests, so those that read
 * them call Load first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/app/startup/app_startup.h"
#include "editor/view/quality_levels.h"
#include "engine/render/antialias_settings.h"
#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"

namespace editor {
namespace {

// The temporary stream is destroyed at the end of its statement, so the text is flushed and closed
// before the path is returned. Every call reuses one file name, and truncation drops the previous
// case's keys.
std::string profile_with(const std::string& body) {
  const std::string path = kx::testing::output_path("profile.INI").string();
  std::ofstream(path, std::ios::trunc) << body;
  return path;
}

TEST(QualityLevels, StartLevelsFromTheProfile) {
  struct Case {
    const char* body;
    int display, output, scale, multi;
  };
  // The output level is never below the display level: (2, 4) gives display level 3, so a stored
  // OutputQuality of 0 loads as 3.
  const Case cases[] = {
      {"", 1, 2, 2, 0},                                         // defaults: (2, 0) is "Fair"
      {"[RenderSetting]\nAAScale=2\nAAMulti=1\n", 2, 2, 2, 1},  // between rows: the higher level, pair kept
      {"[RenderSetting]\nAAScale=3\nAAMulti=7\n", 5, 5, 3, 7},
      {"[RenderSetting]\nAAScale=1\nAAMulti=0\nOutputQuality=0\n", 0, 0, 1, 0},
      {"[RenderSetting]\nAAScale=2\nAAMulti=4\nOutputQuality=0\n", 3, 3, 2, 4},
      {"[RenderSetting]\nAAScale=9\nAAMulti=-3\nOutputQuality=9\n", 4, 5, 3, 0},  // clamped to (3, 0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const AppSettings s = ReadAppSettings(profile_with(c.body));
    QualityLevels q;
    q.Load(s.aaScale, s.aaMulti, s.outputQuality);
    EXPECT_EQ(q.displayLevel(), c.display);
    EXPECT_EQ(q.outputLevel(), c.output);
    EXPECT_EQ(engine::GetAntiAliasSettings().scale, c.scale);
    EXPECT_EQ(engine::GetAntiAliasSettings().multipass, c.multi);
  }
}

TEST(QualityLevels, DisplayCommandsRaiseButNeverLowerTheOutputLevel) {
  QualityLevels q;
  q.Load(2, 2, 2);
  EXPECT_TRUE(q.SetDisplayQuality(4));
  EXPECT_EQ(q.outputLevel(), 4);
  EXPECT_EQ(engine::GetAntiAliasSettings().scale, 3);
  EXPECT_EQ(engine::GetAntiAliasSettings().multipass, 0);
  // Level 4 is left out because it is the current output level. Those below the display level 4
  // are disabled, which leaves only 5 to choose.
  for (int level : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(q.OutputCommandState(level).checked);
    EXPECT_EQ(q.OutputCommandState(level).enabled, level == 5);
  }
  EXPECT_FALSE(q.SetDisplayQuality(4));  // the same level does nothing
  // Lowering the display level keeps output at 4 but widens the choice: 1 is now enabled, 0 still
  // lies below the display level.
  EXPECT_TRUE(q.SetDisplayQuality(1));
  EXPECT_EQ(q.outputLevel(), 4);
  EXPECT_TRUE(q.DisplayCommandState(1).checked);
  EXPECT_FALSE(q.OutputCommandState(0).enabled);
  EXPECT_TRUE(q.OutputCommandState(1).enabled);
  q.SetOutputQuality(OutputLevelOfCommand(32866));
  EXPECT_EQ(q.outputLevel(), 5);
  EXPECT_EQ(OutputLevelOfCommand(32862), -1);
}

TEST(QualityLevels, OutputBracketRendersAtTheOutputPair) {
  QualityLevels q;
  // Output level 5 stands for the pair (3, 4), in force only between Begin and End; afterwards the
  // display pair (1, 0) is back.
  q.Load(1, 0, 5);
  q.BeginOutputQuality();
  EXPECT_EQ(engine::GetAntiAliasSettings().scale, 3);
  EXPECT_EQ(engine::GetAntiAliasSettings().multipass, 4);
  q.EndOutputQuality();
  EXPECT_EQ(engine::GetAntiAliasSettings().scale, 1);
  EXPECT_EQ(engine::GetAntiAliasSettings().multipass, 0);
}

TEST(AppSettings, OutputSettingsAreClampedAndExitWritesThePair) {
  const std::string path = profile_with(
      "[RenderSetting]\nUnit=7\nGifColors=3\nGifDelay=-5\nJpgQality=400\nJpgSubsampling=-1\nAviRate=-9\n"
      "AviScale=0\nGifInterlace=5\n[UserColor]\nColor03=255\n[Settings]\nPreviewPages=2\n");
  const AppSettings s = ReadAppSettings(path);
  EXPECT_EQ(s.output.unit, 2);
  EXPECT_EQ(s.output.gifColours, 16);
  EXPECT_EQ(s.output.gifDelay, 0);
  EXPECT_EQ(s.output.jpgQuality, 100);
  EXPECT_EQ(s.output.jpgSubsampling, 0);
  // A rate or scale below 1 would divide the frame rate by zero: 1 at least.
  EXPECT_EQ(s.output.aviRate, 1);
  EXPECT_EQ(s.output.aviScale, 1);
  EXPECT_EQ(s.previewPages, 2);
  EXPECT_EQ(s.output.gifInterlace, 1);
  EXPECT_EQ(s.userColours[3], 255u);
  EXPECT_EQ(s.userColours[4], 16777215u);

  AppState state;
  state.profile = path;
  state.userColours = s.userColours;
  // The pair (2, 1) is display level 2, which lifts the requested output level 0, so OutputQuality
  // is saved as 2.
  state.quality.Load(2, 1, 0);
  SaveExitSettings(state);
  using platform::win::profile_string;
  EXPECT_EQ(profile_string("RenderSetting", "AAScale", "", path), "2");
  EXPECT_EQ(profile_string("RenderSetting", "AAMulti", "", path), "1");
  EXPECT_EQ(profile_string("RenderSetting", "OutputQuality", "", path), "2");
  EXPECT_EQ(profile_string("UserColor", "Color03", "", path), "255");
  EXPECT_EQ(profile_string("RenderSetting", "GifColors", "", path), "3");  // the rest kept as it was
}

}  // namespace
}  // namespace editor
