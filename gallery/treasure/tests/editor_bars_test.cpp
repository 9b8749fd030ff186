#include <gtest/gtest.h>

#include "gallery/treasure/editor_bars.h"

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
  bars.recalc(0, 400, g);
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
  bars.recalc(0, 400, g);
  EXPECT_EQ(g.desc_width, 80 + 3);
  bars.drop_column_bar(0, 20, g);
  bars.recalc(0, 400, g);
  EXPECT_EQ(bars.columns[0].current, g.left_margin + 5 + 56);
  EXPECT_EQ(g.desc_width, 3);
  const Rect desc = g.description_area({6, 7, 62, 75});
  EXPECT_LT(desc.right, desc.left);
  EXPECT_EQ(bars.columns[1].current, 400 - bars.columns[0].current - 3);
}
