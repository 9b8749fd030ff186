/*
 * Checks how a bad number typed into an attribute page reaches the user. OnPageEdit stores the
 * first bad value as pending in the app, and the next RunIdleStep shows the message and puts the
 * focus back on the edit. RunIdleStep takes the framework's own idle answer and a play callback,
 * and its result tells whether more idle time is wanted.
 */
#include <gtest/gtest.h>

#include "editor/app/tests/app_fixture.h"
#include "editor/view/idle_step.h"

namespace editor {
namespace {

using testing::ViewFixture;

TEST(IdleStep, ReportsTheFirstBadValueOnceAndRefocusesItsEdit) {
  ViewFixture f;
  f.window.controls.bars.currentPage = 132;
  auto& page = f.window.controls.page;
  page.edits[1011] = "40000";
  f.view.OnPageEdit(1011);
  page.edits[1014] = "-1";
  f.view.OnPageEdit(1014);  // a second bad value before the idle step is not recorded
  EXPECT_TRUE(f.view.invalidEdit());
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_FALSE(f.doc.IsModified());

  int played = 0;
  EXPECT_TRUE(RunIdleStep(
      f.app, [] { return false; }, [&](CTitleForgeView&) { ++played; }));
  ASSERT_EQ(f.boxes.boxes.size(), 1u);
  EXPECT_EQ(f.boxes.boxes[0].text, "Please input an integer between 0 and 32767.");
  EXPECT_EQ(f.boxes.boxes[0].help, 0x30000u + 8028);
  EXPECT_EQ(page.focus.focused, 1);
  EXPECT_EQ(played, 0);  // the step ended with the message

  // The first step used up the pending value, so with no view playing this one returns the
  // framework's false and shows no second box.
  EXPECT_FALSE(RunIdleStep(
      f.app, [] { return false; }, nullptr));
  EXPECT_EQ(f.boxes.boxes.size(), 1u);
}

TEST(IdleStep, BadValueOfAViewNoLongerActiveIsDropped) {
  ViewFixture f;
  f.window.controls.bars.currentPage = 132;
  f.window.controls.page.edits[1026] = "x";
  f.view.OnPageEdit(1026);
  f.app.activeView = nullptr;
  EXPECT_TRUE(RunIdleStep(
      f.app, [] { return true; }, nullptr));  // the framework's answer
  EXPECT_TRUE(f.boxes.boxes.empty());
  EXPECT_EQ(f.app.pending.view, nullptr);
}

TEST(IdleStep, AGoodValueClearsTheFlagAndPlaybackAsksForMoreTime) {
  ViewFixture f;
  f.window.controls.bars.currentPage = 132;
  f.window.controls.page.edits[1011] = "99999";
  f.view.OnPageEdit(1011);
  // The typed number is in hundredths, so 250 gives an extrusion of 2.5; storing it also withdraws
  // the pending 99999.
  f.window.controls.page.edits[1011] = "250";
  f.view.OnPageEdit(1011);
  EXPECT_DOUBLE_EQ(f.doc.current->extrusion, 2.5);
  f.app.playingView = &f.view;
  int played = 0;
  // The framework answers false here, so the true comes from the playing view.
  EXPECT_TRUE(RunIdleStep(
      f.app, [] { return false; }, [&](CTitleForgeView&) { ++played; }));
  EXPECT_TRUE(f.boxes.boxes.empty());
  EXPECT_EQ(played, 1);
}

}  // namespace
}  // namespace editor
