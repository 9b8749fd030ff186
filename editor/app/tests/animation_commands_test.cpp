/*
 * Tests playback, key frame choice and the frame count by calling the view's command handlers on a
 * fixture and driving ticks through RunIdleStep. make_animation prepares two key frames and
 * play_frames collects the frame numbers of successive ticks. The fixture's log and message boxes
 * show what the view asked of its surroundings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/app/tests/app_fixture.h"
#include "editor/document/title_groups.h"
#include "editor/view/idle_step.h"

namespace editor {
namespace {

using testing::ViewFixture;

// Last key frame set up as a copy of the first, then changed by `change`; back on the first key frame.
template <typename F>
void make_animation(ViewFixture& f, std::int32_t frames, F change) {
  f.doc.settings.frameCount = frames;
  // Play must still be disabled here; it becomes available once the last key frame has been
  // visited.
  EXPECT_FALSE(f.view.UpdateCommand(kCmdPlay).enabled);
  f.view.OnGoToKeyFrame(1);
  EXPECT_TRUE(f.view.UpdateCommand(kCmdLastFrame).checked);
  change(*f.doc.current);
  f.view.OnGoToKeyFrame(0);
  EXPECT_TRUE(f.view.UpdateCommand(kCmdPlay).enabled);
  // Drops the calls made by the set-up, so that a test's log begins with playback.
  f.log.calls.clear();
}

std::vector<int> play_frames(ViewFixture& f, int ticks) {
  std::vector<int> shown;
  for (int i = 0; i < ticks; ++i) {
    // Read before the tick, since playFrame is the frame that the coming tick shows.
    shown.push_back(f.view.playFrame);
    EXPECT_TRUE(RunIdleStep(
        f.app, [] { return false; }, [](CTitleForgeView& v) { v.AnimationTick(); }));
  }
  return shown;
}

TEST(Animation, LoopsOverEveryFrameWhenTheLastDiffers) {
  ViewFixture f;
  make_animation(f, 10, [](title::TitleRecord& r) { r.position[0] = 2.0f; });
  f.view.OnPlay();
  ASSERT_EQ(f.app.playingView, &f.view);
  EXPECT_EQ(f.log.joined(), "record,aa-off");
  EXPECT_EQ(play_frames(f, 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_FLOAT_EQ(f.doc.working.position[0], 2.0f);  // frame 9 of 10 is the last key frame
  EXPECT_EQ(play_frames(f, 1), (std::vector<int>{0}));
  EXPECT_FLOAT_EQ(f.doc.working.position[0], 0.0f);
  f.log.calls.clear();
  f.view.OnStop();
  EXPECT_EQ(f.app.playingView, nullptr);
  // The joined log checks the order of the calls as well as their presence.
  EXPECT_EQ(f.log.joined(), "aa-on,record,changes,redraw");
}

TEST(Animation, WholeTurnSkipsTheLastFrameAndPingModeBounces) {
  ViewFixture f;
  // 6.2831853 is a full turn in radians, so the last key frame looks like the first.
  make_animation(f, 10, [](title::TitleRecord& r) { r.orientation[0] += 6.2831853f; });
  f.view.OnPlay();
  ASSERT_EQ(f.app.playingView, &f.view);
  // Showing frame 9 and then 0 would repeat a picture, so the loop goes from 8 straight to 0.
  EXPECT_EQ(play_frames(f, 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
  f.view.OnPingMode();
  EXPECT_TRUE(f.view.UpdateCommand(kCmdPingMode).checked);
  // Ping mode starts again at 0 and does include frame 9. Neither end is shown twice: ten frames
  // up, nine down to 0, then 1 and 2 make the 21.
  EXPECT_EQ(play_frames(f, 21), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}));
}

TEST(Animation, PlayRefusesWhatCannotAnimate) {
  {
    ViewFixture f;
    // With the last of two frames left out for the whole turn, a single frame would remain.
    make_animation(f, 2, [](title::TitleRecord& r) { r.orientation[0] += 6.2831853f; });
    f.view.OnPlay();
    EXPECT_EQ(f.app.playingView, nullptr);
  }
  {
    ViewFixture f;
    // Nothing is changed, so both key frames are equal and there is no movement to play.
    make_animation(f, 10, [](title::TitleRecord&) {});
    f.view.OnPlay();
    EXPECT_EQ(f.app.playingView, nullptr);
  }
  {
    ViewFixture f;
    make_animation(f, 10, [](title::TitleRecord& r) { r.position[1] = 1.0f; });
    f.doc.current->charCount = 0;
    f.view.OnPlay();
    EXPECT_EQ(f.app.playingView, nullptr);
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].text, "No text entered.");
  }
}

TEST(Animation, AnEditOrAnotherActiveViewStopsPlayback) {
  ViewFixture f;
  make_animation(f, 10, [](title::TitleRecord& r) { r.position[0] = 2.0f; });
  f.view.OnPlay();
  f.view.OnCharacterSize(kCmdLargerChars);
  EXPECT_EQ(f.app.playingView, nullptr);
  EXPECT_EQ(f.view.playing, 0);

  f.view.OnPlay();
  ASSERT_EQ(f.app.playingView, &f.view);
  // No view is active now, and the tick itself must notice this and stop.
  f.app.activeView = nullptr;
  f.view.AnimationTick();
  EXPECT_EQ(f.view.playing, 0);
}

TEST(Animation, KeyFrameChoiceIsUndoneAndFrameCountIsRead) {
  ViewFixture f;
  f.view.OnGoToKeyFrame(1);
  EXPECT_EQ(f.doc.current, &f.doc.lastFrame);
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupAnimation);
  f.view.OnUndo();
  EXPECT_EQ(f.doc.settings.currentKeyFrame, 0);
  EXPECT_EQ(f.doc.current, &f.doc.firstFrame);

  auto& bar = f.window.controls.animation;
  bar.edits[kIdFrameCountEdit] = "25";
  f.view.OnFrameCountEdit();
  EXPECT_EQ(f.doc.settings.frameCount, 25);
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupAnimation);
  // One is below the smallest count of 2, so 25 stays. The message is looked for after an idle
  // step, which needs no tick function as nothing is playing.
  bar.edits[kIdFrameCountEdit] = "1";
  f.view.OnFrameCountEdit();
  EXPECT_EQ(f.doc.settings.frameCount, 25);
  RunIdleStep(
      f.app, [] { return false; }, nullptr);
  ASSERT_EQ(f.boxes.boxes.size(), 1u);
  EXPECT_EQ(f.boxes.boxes[0].text, "Please input an integer between 2 and 32767.");
}

}  // namespace
}  // namespace editor
