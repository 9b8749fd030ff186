/*
 * Watches the progress reporter while titles are built. A status bar, a clock and a key source
 * made for the tests are plugged into the shared reporter: the first collects the announced step
 * totals, the second makes a build look slow, and the third can press Escape at a chosen poll.
 */
#include <gtest/gtest.h>

#include "engine/render/tests/render_fixture.h"
#include "engine/support/progress_reporter.h"

using namespace rendertest;

namespace {

struct FakeFrame : engine::ProgressStatusBar {
  std::vector<std::int32_t> totals;
  void SetMessageText(const std::string&) override {}
  void SetMessageTextId(std::uint32_t) override {}
  void BeginProgressPane(std::int32_t total, const std::string&) override { totals.push_back(total); }
  void SetProgressPos(std::int32_t) override {}
  void EndProgressPane() override {}
  void UpdateStatusBarNow() override {}
};
struct FastClock : engine::ProgressClock {
  std::uint32_t now = 0;
  std::uint32_t TickCount() override { return now += 1000; }  // every look is past the show delay
};
struct EscAfter : engine::KeyDownSource {
  int polls = 0, esc_at = -1;
  bool TakeKeyDown(int& key) override {
    // Polls count from 1 over the fixture's whole life, so Escape comes at most once and -1 never
    // matches.
    if (++polls != esc_at) return false;
    key = engine::kVkEscape;
    return true;
  }
};

class ProgressTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    auto& p = engine::ProgressReporter();
    p.SetClock(&clock);
    p.SetKeySource(&keys);
    p.SetMainFrame(&frame);
  }
  void TearDown() override {
    auto& p = engine::ProgressReporter();
    // The reporter outlives the fixture, so its pointers to these members are cleared before they
    // are destroyed.
    p.SetMainFrame(nullptr);
    p.SetKeySource(nullptr);
    p.SetClock(nullptr);
    RenderTest::TearDown();
  }
  FakeFrame frame;
  FastClock clock;
  EscAfter keys;
};

}  // namespace

TEST_F(ProgressTest, BuildTotalsPerLevel) {
  record.set_text("ABCDE");
  auto r = make(32, 40, 30, false);
  ASSERT_EQ(r->m_initialised, 1);
  ASSERT_FALSE(frame.totals.empty());
  EXPECT_EQ(frame.totals.back(), 4 * 5);  // a full build: four steps per character
  // Each later starting level saves one step per character: the five characters take 4, 3, 2 and 1
  // steps each.
  const struct { int level, total; } cases[] = {{1, 20}, {2, 15}, {3, 10}, {4, 5}};
  for (const auto& c : cases) {
    ASSERT_EQ(r->UpdateScene(c.level), 1);
    EXPECT_EQ(frame.totals.back(), c.total) << c.level;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ProgressTest, CancelKeepsTheCharactersBuiltCentredAndShowsNothing) {
  record.set_text("HHHHH");
  // Two finished characters take 2 * 4 = 8 polls, so the ninth falls in the third.
  keys.esc_at = 9;  // the first step of the third character
  auto r = make(32, 40, 30, false);
  ASSERT_EQ(r->m_initialised, 1);
  EXPECT_EQ(r->m_buildStatus, 0);
  // The count takes in the interrupted character, while the mesh holds only the two finished ones.
  EXPECT_EQ(r->m_builtCharCount, 3);
  EXPECT_TRUE(boxes.texts.empty());
  platform::d3d::Box cancelled;
  r->m_mesh->GetBox(&cancelled);
  EXPECT_NEAR(cancelled.min.x, -cancelled.max.x, 0.05);  // two characters, centred
  keys.esc_at = -1;
  record.set_text("HH");
  auto two = make(32, 40, 30, false);
  platform::d3d::Box full;
  two->m_mesh->GetBox(&full);
  // Equal widths show that the cut-short title is laid out like a complete one of two letters.
  EXPECT_NEAR(cancelled.max.x - cancelled.min.x, full.max.x - full.min.x, 1e-4);
}
