// viohost's preview command in this program: the frames and the sound of a save played in a window through
// the plug-in's player, compressed as the save would write them, until the player ends the job; a key in
// the picture or a click ends it early.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>

#include "hosts/viohost/tests/viohost_window_fixture.h"
#include "hosts/viohost/viohost_commands.h"
#include "platform/testing/scoped_env.h"

using namespace viohost_window_test;

namespace {

class ViohostPreviewGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "viohost_preview_gui_test"}));
  }
  void SetUp() override {
    dir_ = kx::testing::fresh_output_dir("dir");
    settings_.emplace(dir_ / "settings");
    frames_ = write_frames(dir_ / "in", 160, 120, 20);
    sound_ = dir_ / "sound.wav";
    ASSERT_TRUE(write_tone(sound_, 22050, 1, 2));
  }
  CommandRun preview(std::vector<Step> steps) {
    return run_with_steps(
        [&](std::ostream& o, std::ostream& e) {
          return viohost::run_preview(plugin(KX_AVIPLUG_LIBRARY), 0, frames_.string(),
                                      {"rate=10", "Codec=MJPG", "audio=" + sound_.string()}, o, e);
        },
        std::move(steps));
  }
  fs::path dir_, frames_, sound_;
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
};

TEST_F(ViohostPreviewGui, TheSaveIsPlayedInAWindowToItsEnd) {
  bool player_shown = false;
  CommandRun r = preview({[&] {
    player_shown = pump_until([] {
      wxFrame* w = shown_window<wxFrame>("viohost - preview");
      return w != nullptr && w->FindWindow("AVIPLUGPNW") != nullptr;
    });
  }});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(player_shown);
  double took = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "previewed 20 frames in %lf s", &took), 1) << r.out;
  EXPECT_GE(took, 1.8);  // two seconds of frames at their pace
  EXPECT_LE(took, 12.0);
}

// A click in the picture or a key stops the player; the command says how far the frames got.
TEST_F(ViohostPreviewGui, AClickOrAKeyStopsThePlayerAndTheCommandSaysHowFarItGot) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"click", 0}, {"Escape", WXK_ESCAPE}, {"a", 'a'}, {"Return", WXK_RETURN}, {"space", WXK_SPACE}};
  for (const auto& [name, key] : cases) {
    SCOPED_TRACE(name);
    CommandRun r = preview({[&, key = key] {
      wxFrame* w = nullptr;
      ASSERT_TRUE(pump_until([&] { return (w = shown_window<wxFrame>("viohost - preview")) != nullptr; }));
      pump(300);
      if (key == 0) return click(w->FindWindow("AVIPLUGPNW"));
      kx::testing::press_key(key);
      pump(200);
    }});
    ASSERT_EQ(r.status, 0) << r.err;
    int reached = 0, of = 0;
    double took = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "preview stopped after %d of %d frames in %lf s", &reached, &of, &took), 3)
        << r.out;
    EXPECT_EQ(of, 20);
    EXPECT_GE(reached, 1);
    EXPECT_LT(reached, 20);
    EXPECT_LT(took, 1.8);
  }
}

}  // namespace
