// The play window's controls over a fake player: what each step sends (kvPlayAction), what it prints, and
// which of the player's notices end the window (its end) or stop it (a click in the picture); the stops
// the controls make themselves, to seek or turn round, pass without a word.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "hosts/viohost/play_controls.h"
#include "plugins/aviplug/aviplug_api.h"

namespace {

struct FakePlayer : viohost::PlayActions {
  std::vector<std::int32_t> actions;  // without the position asks
  std::int32_t at = 0;
  bool act(std::int32_t a, std::intptr_t v1, std::intptr_t) override {
    if (a == vio::kPlayPosition) {
      *reinterpret_cast<std::int32_t*>(v1) = at;
      return true;
    }
    actions.push_back(a);
    if (a == vio::kPlaySeek) at = std::int32_t(v1);
    return true;
  }
};

struct Player {
  FakePlayer fake;
  std::ostringstream out;
  viohost::PlayControls controls{fake, 77, 20, out};
  std::string said() {
    std::string s = out.str();
    out.str("");
    return s;
  }
};

using Actions = std::vector<std::int32_t>;
using State = viohost::PlayControls::State;

TEST(PlayControls, PauseAndPlayFromTheFrameShown) {
  Player p;
  ASSERT_TRUE(p.controls.play());
  EXPECT_EQ(p.said(), "playing from frame 0\n");
  p.fake.at = 7;
  p.controls.pause();
  EXPECT_EQ(p.controls.state(), State::kPaused);
  EXPECT_EQ(p.said(), "paused at frame 7\n");
  ASSERT_TRUE(p.controls.play());
  EXPECT_EQ(p.said(), "playing from frame 7\n");
  EXPECT_EQ(p.fake.actions, (Actions{vio::kPlayStart, vio::kPlayPause, vio::kPlayStart}));
  EXPECT_TRUE(p.controls.on_notice(viohost::kPlayedToTheEnd));
  EXPECT_EQ(p.controls.state(), State::kStopped);
}

TEST(PlayControls, SeekAndReverseStopThePlayerWithoutEndingThePlayback) {
  Player p;
  p.controls.play();
  p.said();
  ASSERT_TRUE(p.controls.seek(12));
  EXPECT_EQ(p.said(), "at frame 12\nplaying from frame 12\n");
  EXPECT_FALSE(p.controls.on_notice(viohost::kPlayStopped));  // the seek's own stop
  EXPECT_EQ(p.controls.state(), State::kPlaying);
  EXPECT_EQ(p.said(), "");
  ASSERT_TRUE(p.controls.set_reverse(true));
  EXPECT_EQ(p.said(), "playing backwards from frame 12\n");
  EXPECT_FALSE(p.controls.on_notice(viohost::kPlayStopped));
  EXPECT_EQ(p.controls.state(), State::kPlaying);
  EXPECT_EQ(p.fake.actions, (Actions{vio::kPlayStart, vio::kPlaySeek, vio::kPlayStart, vio::kPlayReverse,
                                     vio::kPlayStop, vio::kPlayStart}));
  // A click in the picture stops the player: said, and the window stays for the next play.
  EXPECT_FALSE(p.controls.on_notice(viohost::kPlayStopped));
  EXPECT_EQ(p.controls.state(), State::kStopped);
  EXPECT_EQ(p.said(), "stopped at frame 12\n");
  // Stopped or paused, the direction waits for the next play; a seek only shows the frame.
  ASSERT_TRUE(p.controls.set_reverse(false));
  EXPECT_EQ(p.said(), "reverse off\n");
  ASSERT_TRUE(p.controls.seek(3));
  EXPECT_EQ(p.said(), "at frame 3\n");
  EXPECT_EQ(p.controls.state(), State::kStopped);
  ASSERT_TRUE(p.controls.seek(3));  // the same move told twice
  EXPECT_EQ(p.said(), "");
}

}  // namespace
