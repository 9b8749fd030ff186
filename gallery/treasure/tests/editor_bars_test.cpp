#include <gtest/gtest.h>

#include "gallery/treasure/editor_bars.h"
#include "gallery/treasure/tests/treasure_fixture.h"

using namespace treasure;

namespace {

GridLayout editor_grid() {
  GridLayout g;
  g.cell_width = 56;
  g.cell_height = 68;
  g.single_column = true;
  g.desc_offset = 5;
  g.desc_width = 80;
  return g;
}

}  // namespace

TEST(EditorBars, RowBarDragMakesEveryRowHigherAndWidensTheRowGap) {
  GridLayout g = editor_grid();
  EditorBars bars;
  bars.init(g);
  EXPECT_EQ(bars.hit_test(10, 68), 101);
  EXPECT_EQ(bars.hit_test(136, 10), 201);
  EXPECT_EQ(bars.hit_test(136, 68), 301);
  EXPECT_EQ(bars.hit_test(10, 10), 0);
  bars.drop_row_bar(0, 68 + 20, g);
  bars.recalc(0, 400, 1000, g);
  for (const PaneSize& r : bars.rows) EXPECT_EQ(r.current, 88);
  EXPECT_EQ(g.row_gap, 88 + 3 - 68);
  // Below the minimum the rows take the minimum.
  bars.drop_row_bar(0, 10, g);
  EXPECT_EQ(bars.rows[5].current, g.top_margin + 68 + 5);
}

TEST(EditorBars, ColumnBarStopsAtItsMinimumAndTheDescriptionDisappears) {
  GridLayout g = editor_grid();
  EditorBars bars;
  bars.init(g);
  bars.recalc(0, 400, 1000, g);
  EXPECT_EQ(g.desc_width, 80 + 3);
  bars.drop_column_bar(0, 20, g);
  bars.recalc(0, 400, 1000, g);
  EXPECT_EQ(bars.columns[0].current, g.left_margin + 5 + 56);
  EXPECT_EQ(g.desc_width, 3);
  const Rect desc = g.description_area({6, 7, 62, 75});
  EXPECT_LT(desc.right, desc.left);
  EXPECT_EQ(bars.columns[1].current, 400 - bars.columns[0].current - 3);
}

TEST(EditorBars, ColumnsShareTheWidthWithTheGapAndATooNarrowLastColumnGivesWayToTheFirst) {
  GridLayout g = editor_grid();
  EditorBars bars;
  bars.init(g);  // first column: minimum 56, ideal 136
  struct Case {
    int width, first, last;
  } cases[] = {
      {400, 136, 400 - 136 - 3},  // the gap taken from what remains
      {138, 137, 0},              // 2 left after the first: it takes them, less the gap but the double border
      {100, 100 - 1, 0},          // the first is cut to the width, then loses 1 to the gap
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    bars.recalc(0, c.width, 1000, g);
    EXPECT_EQ(bars.columns[0].current, c.first) << c.width;
    EXPECT_EQ(bars.columns[1].current, c.last) << c.width;
  }
  // A last column with a minimum that does not fit: it gets nothing and the first the rest.
  bars.columns[1].min = 100;
  bars.recalc(0, 200, 1000, g);
  EXPECT_EQ(bars.columns[1].current, 0);
  EXPECT_EQ(bars.columns[0].current, 136 + (200 - 136 - 3) + 2);
}

TEST(EditorBars, RowsKeepOneCommonHeight) {
  GridLayout g = editor_grid();
  EditorBars bars;
  bars.init(g);
  // Row 3 differs from row 4: every row takes row 4's size.
  bars.rows[3].ideal = 90;
  bars.recalc(0, 400, 1000, g);
  for (const PaneSize& r : bars.rows) EXPECT_EQ(r.current, 68);
  // Row 0 differs, rows 2 and 0 do not match: row 0's size, when two rows and the gaps fit.
  bars.rows[0].ideal = bars.rows[0].current = 80;
  bars.recalc(0, 400, 1000, g);
  for (const PaneSize& r : bars.rows) EXPECT_EQ(r.current, 80);
  bars.rows[0].ideal = bars.rows[0].current = 70;
  bars.recalc(0, 400, 100, g);  // too low: nothing changes
  EXPECT_EQ(bars.rows[1].current, 80);
}

TEST(EditorBars, TheTrackerFollowsThePointerInsideItsLimitAndThePaintShowsBarsAndPanes) {
  GridLayout g = editor_grid();
  EditorBars bars;
  bars.init(g);
  bars.recalc(0, 400, 300, g);
  const Rect inside{0, 0, 400, 300};
  BarTracker t = bars.start_tracking(201, inside, 137, 50);
  EXPECT_EQ(t.column_tracker, (Rect{136, 0, 139, 300}));
  EXPECT_EQ(t.column_limit, (Rect{0, 0, 397, 300}));
  EditorBars::move_tracker(t, 1000, 50);
  EXPECT_EQ(t.column_tracker.left, 397);
  EditorBars::move_tracker(t, -50, 50);
  EXPECT_EQ(t.column_tracker.left, 0);
  EditorBars::move_tracker(t, 161, 50);
  bars.drop(t, g);
  EXPECT_EQ(bars.columns[0].ideal, 160);

  BarTracker r = bars.start_tracking(101, inside, 10, 69);
  EXPECT_EQ(r.row_tracker, (Rect{0, 68, 400, 71}));
  EXPECT_EQ(r.row_limit, (Rect{0, 0, 400, 297}));
  EXPECT_FALSE(r.has_column());

  treasure::testing::RecordingSurface dc;
  bars.paint(dc, {0, 0, 400, 150}, 420);
  // Three rows reach into 150 pixels: the two bars between them, then their panes framed twice.
  EXPECT_EQ(dc.calls.front(), "fill 0,68,420,71 " + std::to_string(0x100));
  EXPECT_EQ(dc.calls[1], "fill 0,139,420,142 " + std::to_string(0x100));
  EXPECT_EQ(dc.calls.size(), 2u + 3 * 2 * 2);
  EXPECT_EQ(dc.calls[2], "frame3d -1,-1,161,69");  // the first column as dropped: 160 wide
}

TEST(EditorBars, ACellSizeChangeKeepsWhatTheDescriptionAndTheRowsAddToTheCell) {
  struct Case {
    int from_width, from_height, to_width, to_height;
  };
  for (const Case c : {Case{56, 68, 116, 113}, Case{116, 113, 56, 68}, Case{56, 68, 56, 90}}) {
    SCOPED_TRACE(c.to_width);
    GridLayout made = editor_grid();
    made.cell_width = c.to_width;
    made.cell_height = c.to_height;
    EditorBars fresh;  // as a new view sizes them: made, then told the cell size
    fresh.init(made);
    fresh.follow_cell_size(made);
    fresh.recalc(0, 400, 1000, made);

    GridLayout g = editor_grid();
    g.cell_width = c.from_width;
    g.cell_height = c.from_height;
    EditorBars live;
    live.init(g);
    live.recalc(0, 400, 1000, g);
    g.cell_width = c.to_width;
    g.cell_height = c.to_height;
    live.follow_cell_size(g);
    live.recalc(0, 400, 1000, g);
    EXPECT_EQ(live.columns[0].current, fresh.columns[0].current);
    EXPECT_EQ(g.desc_width, made.desc_width);
    EXPECT_EQ(live.rows[0].current, fresh.rows[0].current);
  }
  // A column the user widened stays that much wider than its cell.
  GridLayout g = editor_grid();
  EditorBars bars;
  bars.init(g);
  bars.drop_column_bar(0, 200, g);
  bars.recalc(0, 400, 1000, g);
  const int description = g.desc_width;
  g.cell_width = 116;
  bars.follow_cell_size(g);
  bars.recalc(0, 400, 1000, g);
  EXPECT_EQ(bars.columns[0].current, 260);
  EXPECT_EQ(g.desc_width, description);
}
