/*
 * Drives the progress reporter with a clock moved by hand, a scripted key queue and status bars
 * that write down what they are told, then compares the recorded calls in order. A test calls
 * Begin, moves the clock, calls Step and closes with End, while the fixture's fakes stand in for
 * time, keyboard and frame. Take() empties the record, so an expectation covers only the calls
 * since the previous Take(). No real time passes, which lets the tests sit exactly on either side
 * of the 400 ms display delay.
 */
#include "engine/support/progress_reporter.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class FakeClock : public engine::ProgressClock {
 public:
  std::uint32_t TickCount() override { return now; }
  std::uint32_t now = 1000;
};

class FakeKeys : public engine::KeyDownSource {
 public:
  // Keys leave from the front one at a time, so what remains in the queue shows how far the
  // reporter read.
  bool TakeKeyDown(int& key) override {
    if (queue.empty()) return false;
    key = queue.front();
    queue.pop_front();
    return true;
  }
  std::deque<int> queue;
};

// Records every call as one line, so a test reads like the status bar's history.
class FakeStatusBar : public engine::ProgressStatusBar {
 public:
  void SetMessageText(const std::string& text) override { calls.push_back("text " + text); }
  void SetMessageTextId(std::uint32_t id) override { calls.push_back("id " + std::to_string(id)); }
  void BeginProgressPane(std::int32_t total, const std::string& hint) override {
    calls.push_back("begin " + std::to_string(total) + " [" + hint + "]");
  }
  void SetProgressPos(std::int32_t pos) override { calls.push_back("pos " + std::to_string(pos)); }
  void EndProgressPane() override { calls.push_back("end"); }
  void UpdateStatusBarNow() override { calls.push_back("paint"); }
  // The exchange leaves the record empty, so calls already checked don't turn up in the next
  // comparison.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so depth, count and the cancelled state don't
// carry over. The reporter is declared last and is therefore destroyed before the fakes whose
// addresses it was given.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reporter.SetClock(&clock);
    reporter.SetKeySource(&keys);
    reporter.SetMainFrame(&mainFrame);
  }
  FakeClock clock;
  FakeKeys keys;
  FakeStatusBar mainFrame;
  FakeStatusBar inPlace;
  engine::CProgressReporter reporter;
};

TEST_F(ProgressTest, NothingBeforeFourHundredMilliseconds) {
  reporter.Begin(10, false);
  clock.now += 399;
  EXPECT_FALSE(reporter.Step());
  EXPECT_TRUE(mainFrame.Take().empty());
  reporter.End();
  // No pane was opened, so End puts the idle prompt back instead of sending "end".
  EXPECT_EQ(mainFrame.Take(), (Calls{"id 57345"}));
}

TEST_F(ProgressTest, ShownAfterTheDelayWithProgressControl) {
  reporter.Begin(4, false);
  // Exactly 400 ms already counts as late enough; the test above stops one short at 399.
  clock.now += 400;
  reporter.Step();
  EXPECT_EQ(mainFrame.Take(), (Calls{"begin 4 []", "text Processing... (25 % completed)", "pos 1", "paint"}));
  reporter.Step();
  EXPECT_EQ(mainFrame.Take(), (Calls{"text Processing... (50 % completed)", "pos 2", "paint"}));
  reporter.End();
  EXPECT_EQ(mainFrame.Take(), (Calls{"end"}));
}

TEST_F(ProgressTest, TickCountWrapsDuringAnOperation) {
  // This start is 256 ms before the 32-bit counter wraps, so a reading of 0x10 means 256 + 16 =
  // 272 ms elapsed and 0x90 means 256 + 144 = 400.
  clock.now = 0xFFFFFF00u;
  reporter.Begin(2, false);
  clock.now = 0x00000010u;  // 272 ms later
  reporter.Step();
  EXPECT_TRUE(mainFrame.Take().empty());
  clock.now = 0x00000090u;  // 400 ms later
  reporter.Step();
  EXPECT_EQ(mainFrame.Take().front(), "begin 2 []");
  reporter.End();
}

TEST_F(ProgressTest, NestedOperationsCountTowardTheOutermostTotal) {
  reporter.Begin(10, true);
  clock.now += 500;
  // The inner total, cancel flag and format are all ignored while an outer operation runs.
  reporter.Begin(3, false, 1234);  // only the depth changes
  EXPECT_EQ(reporter.Depth(), 2);
  EXPECT_EQ(reporter.Total(), 10);
  EXPECT_TRUE(reporter.Cancellable());
  for (int i = 0; i < 3; ++i) reporter.Step();
  reporter.End();
  EXPECT_EQ(reporter.Depth(), 1);
  reporter.Step();
  const Calls calls = mainFrame.Take();
  // One "begin" plus four steps of three calls each (text, pos, paint) makes 13. The fourth step
  // fills indexes 10 to 12 and shows 4 of 10, because the three nested steps counted toward the
  // outer total.
  ASSERT_EQ(calls.size(), 13u);
  EXPECT_EQ(calls[0], "begin 10 [please wait. Press ESC to abort.]");
  EXPECT_EQ(calls[1], "text Processing... (10 % completed)");
  EXPECT_EQ(calls[12 - 2], "text Processing... (40 % completed)");
  EXPECT_EQ(calls[12 - 1], "pos 4");
  reporter.End();
  EXPECT_EQ(mainFrame.Take(), (Calls{"end"}));
  EXPECT_EQ(reporter.Depth(), 0);
}

TEST_F(ProgressTest, PercentageAndPositionNeverPassTheTotal) {
  reporter.Begin(2, false);
  clock.now += 1000;
  for (int i = 0; i < 5; ++i) reporter.Step();  // nested steps can outrun the outer total
  const Calls calls = mainFrame.Take();
  // The last three calls are the fifth step's text, pos and paint. Unclamped, 5 of 2 would read
  // 250 %.
  EXPECT_EQ(calls[calls.size() - 3], "text Processing... (100 % completed)");
  EXPECT_EQ(calls[calls.size() - 2], "pos 2");
  for (const auto& c : calls) EXPECT_EQ(c.find("(250"), std::string::npos) << c;
  reporter.End();
}

TEST_F(ProgressTest, ZeroTotalShowsZeroPercent) {
  // A zero total must not be divided by, and the position stays clamped at 0 however many steps
  // follow.
  reporter.Begin(0, true);
  clock.now += 1000;
  reporter.Step();
  reporter.Step();
  EXPECT_EQ(mainFrame.Take(), (Calls{"begin 0 [please wait. Press ESC to abort.]", "text Processing... (0 % completed)",
                                     "pos 0", "paint", "text Processing... (0 % completed)", "pos 0", "paint"}));
  reporter.End();
}

TEST_F(ProgressTest, EscCancelsAndOtherKeysAreLost) {
  reporter.Begin(100, true);
  keys.queue = {'A', 'B'};
  // The clock has not moved since Begin, so keys are polled even before the display delay is over.
  EXPECT_FALSE(reporter.Step());
  EXPECT_TRUE(keys.queue.empty());  // taken and dropped
  keys.queue = {'C', engine::kVkEscape, 'D'};
  EXPECT_TRUE(reporter.Step());
  EXPECT_EQ(keys.queue, (std::deque<int>{'D'}));  // taking stops at Esc
  EXPECT_TRUE(reporter.Cancelled());
  // Stays visible to every later step, which takes no more keys.
  EXPECT_TRUE(reporter.Step());
  EXPECT_EQ(keys.queue.size(), 1u);
  // Nested operations see it too, until the next outermost Begin.
  reporter.Begin(5, true);
  EXPECT_TRUE(reporter.Step());
  reporter.End();
  reporter.End();
  // End keeps the flag, so a caller can still ask after the operation whether it was cancelled.
  EXPECT_TRUE(reporter.Cancelled());
  reporter.Begin(5, true);
  EXPECT_FALSE(reporter.Cancelled());
  reporter.End();
}

TEST_F(ProgressTest, EscIgnoredWhenNotCancellableOrDisabled) {
  reporter.Begin(10, false);
  keys.queue = {engine::kVkEscape};
  EXPECT_FALSE(reporter.Step());
  EXPECT_EQ(keys.queue.size(), 1u);
  reporter.End();
  // Discards the idle prompt sent by End, so the check below starts from an empty record.
  mainFrame.Take();

  reporter.SetEscEnabled(false);
  reporter.Begin(10, true);
  EXPECT_FALSE(reporter.Step());
  EXPECT_EQ(keys.queue.size(), 1u);  // stays in the queue
  clock.now += 400;
  reporter.Step();
  EXPECT_EQ(mainFrame.Take().front(), "begin 10 []");  // no hint either
  reporter.SetEscEnabled(true);
  // Switching Esc back on takes effect in the middle of an operation: this step finds the Esc left
  // in the queue since the first half of the test.
  EXPECT_TRUE(reporter.Step());
  reporter.End();
}

TEST_F(ProgressTest, InPlaceFrameShowsTextWithHint) {
  // An in-place frame takes over from the main frame. It gets a single text per step with the hint
  // appended, and no pane, position or paint calls.
  reporter.SetInPlaceFrame(&inPlace);
  reporter.Begin(4, true);
  reporter.Step();
  EXPECT_TRUE(inPlace.Take().empty());
  clock.now += 400;
  reporter.Step();
  // The silent first step was counted too, hence 2 of 4.
  EXPECT_EQ(inPlace.Take(), (Calls{"text Processing... (50 % completed)please wait. Press ESC to abort."}));
  reporter.End();
  // Never shown as a pane, so the idle prompt comes back.
  EXPECT_EQ(inPlace.Take(), (Calls{"id 57345"}));
  EXPECT_TRUE(mainFrame.Take().empty());

  reporter.Begin(4, false);
  clock.now += 400;
  reporter.Step();
  EXPECT_EQ(inPlace.Take(), (Calls{"text Processing... (25 % completed)"}));
  reporter.End();
}

TEST_F(ProgressTest, NoFrameNoDisplayNoKeys) {
  reporter.SetMainFrame(nullptr);
  reporter.Begin(3, true);
  keys.queue = {engine::kVkEscape};
  clock.now += 1000;
  EXPECT_FALSE(reporter.Step());
  EXPECT_EQ(keys.queue.size(), 1u);
  // Without a frame a step neither counts nor reads keys, yet Begin and End must still balance the
  // depth.
  EXPECT_EQ(reporter.Count(), 0);
  reporter.End();
  EXPECT_EQ(reporter.Depth(), 0);
}

TEST_F(ProgressTest, FrameUnregisteredDuringAnOperation) {
  reporter.Begin(3, false);
  clock.now += 1000;
  reporter.Step();
  mainFrame.Take();
  // Once the frame is unregistered, neither the next step nor End may call it, although its pane
  // was open.
  reporter.SetMainFrame(nullptr);
  reporter.Step();
  reporter.End();
  EXPECT_TRUE(mainFrame.Take().empty());
}

TEST_F(ProgressTest, OwnFormatAndUnmatchedEnd) {
  reporter.End();  // an End without Begin changes nothing
  EXPECT_EQ(reporter.Depth(), 0);
  EXPECT_TRUE(mainFrame.Take().empty());
  {
    // The scope object makes the Begin and End calls itself, so "end" is recorded when the block
    // closes.
    engine::ProgressOperation op(2, false, 57345, reporter);  // a format without a number
    clock.now += 400;
    op.Step();
  }
  EXPECT_EQ(mainFrame.Take(), (Calls{"begin 2 []", "text For Help, press F1", "pos 1", "paint", "end"}));
}

}  // namespace
