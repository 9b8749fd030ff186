#include <gtest/gtest.h>

#include "gallery/treasure/grid_layout.h"

using namespace treasure;

namespace {

GridLayout grid(int cell_w, int cell_h) {
  GridLayout g;
  g.cell_width = cell_w;
  g.cell_height = cell_h;
  return g;
}

}  // namespace

TEST(GridLayout, ColumnsAndRowsFollowTheClientSize) {
  struct Case {
    int cell_w, cell_h, w, h, n;
    int columns, visible, full, total;
  } cases[] = {
      {40, 30, 200, 100, 20, 4, 3, 2, 5},   // (200-8)/40 = 4 and 4*40+3*8+8 = 192 fits
      {40, 30, 100, 100, 20, 2, 3, 2, 10},  // 2*40+8+8 = 96 fits
      {40, 50, 100, 100, 20, 2, 2, 1, 10},  // ceil(93/59) = 2 rows, (93-9)/50 = 1 < 2: one full row
      {40, 30, 90, 100, 3, 1, 3, 2, 3},     // (90-8)/40 = 2, but 2*40+8+8 = 96 > 90: one column less
      {40, 30, 10, 10, 3, 1, 1, 1, 3},      // at least one column and one row
      {56, 68, 553, 400, 30, 8, 6, 5, 4},   // the README's window with bordered 40 by 30 cells: 9 need 576
      {56, 68, 700, 400, 30, 10, 6, 5, 3},  // 12 by the cell width alone, and the gaps take two of them
  };
  for (const Case& c : cases) {
    GridLayout g = grid(c.cell_w, c.cell_h);
    g.layout(c.n, c.w, c.h);
    EXPECT_EQ(g.columns, c.columns) << c.w;
    EXPECT_EQ(g.visible_rows, c.visible) << c.h;
    EXPECT_EQ(g.full_rows, c.full) << c.h;
    EXPECT_EQ(g.total_rows, c.total);
    EXPECT_EQ(g.scroll.max, c.total - 1);
    EXPECT_EQ(g.scroll.page, c.full);
  }
}

// Every width from a cell's up: the last column ends inside the client, and one more would not.
TEST(GridLayout, TheColumnsFitTheWidthTheClientShows) {
  for (int cell_w : {40, 56, 116}) {
    GridLayout g = grid(cell_w, 30);
    for (int w = cell_w + 8; w <= 1400; ++w) {
      g.layout(200, w, 400);
      const int needed = g.left_margin + g.columns * cell_w + (g.columns - 1) * g.column_gap + 2;
      EXPECT_LE(needed, w) << cell_w << " " << w;
      EXPECT_GT(needed + cell_w + g.column_gap, w) << cell_w << " " << w;
      EXPECT_LE(g.cell_rects[static_cast<std::size_t>(g.columns - 1)].right + 2, w) << cell_w << " " << w;
    }
  }
}

TEST(GridLayout, CellsAreLaidOutRowByRowFromTheFirstRow) {
  GridLayout g = grid(40, 30);
  g.layout(30, 200, 100);
  g.first_row = 2;
  g.layout(30, 200, 100);  // 4 columns, 2 full rows: 8 < 30, so the grid scrolls
  EXPECT_EQ(g.first_item, 8);
  EXPECT_EQ(g.cell_rects[8], (Rect{6, 7, 46, 37}));
  EXPECT_EQ(g.cell_rects[9], (Rect{54, 7, 94, 37}));
  EXPECT_EQ(g.cell_rects[12], (Rect{6, 46, 46, 76}));
  EXPECT_EQ(g.hit_test(30, 60, 50), 13);
  EXPECT_EQ(g.hit_test(30, 50, 20), -1);  // in the gap between columns
  EXPECT_EQ(g.hit_test(0, 60, 50), -1);

  // Everything fits: the grid starts at the top again.
  g.layout(6, 200, 100);
  EXPECT_EQ(g.first_item, 0);
  EXPECT_EQ(g.first_row, 0);
}

TEST(GridLayout, EmptyAndMissingFolders) {
  GridLayout g = grid(40, 30);
  g.layout(0, 200, 100);
  EXPECT_EQ(g.total_rows, 0);
  EXPECT_EQ(g.scroll.max, 0);
  EXPECT_EQ(g.hit_test(0, 10, 10), -1);
  g.layout(-1, 200, 100);
  EXPECT_FALSE(g.scroll.enabled);
}

TEST(GridLayout, CellPartsWithNamesAndBorders) {
  ItemDisplay d;
  d.set_flags_from(true, true);
  d.name_line_height = 20;
  GridLayout g;
  g.compute_cell_size(d);
  EXPECT_EQ(g.cell_width, 56);
  EXPECT_EQ(g.cell_height, 68);
  const Rect cell{0, 0, 56, 68};
  EXPECT_EQ(g.thumbnail_area(cell, d), (Rect{8, 8, 48, 38}));
  EXPECT_EQ(g.name_strip(cell, d), (Rect{0, 51, 56, 68}));
  EXPECT_TRUE(g.on_name_strip(cell, d, 10, 60));
  EXPECT_FALSE(g.on_name_strip(cell, d, 1, 60));  // within 2 pixels of the strip's edge
  d.set_flags_from(true, false);
  EXPECT_FALSE(g.on_name_strip(cell, d, 10, 60));
}

TEST(GridLayout, ScrollingByRows) {
  GridLayout g = grid(40, 30);
  g.layout(40, 200, 100);                                   // 4 columns, 10 rows, 2 full
  EXPECT_FALSE(g.scroll_rows(ScrollCode::PageUp, 0, 100));  // page up on the first row
  EXPECT_FALSE(g.scroll_rows(ScrollCode::LineUp, 0, 100));
  EXPECT_TRUE(g.scroll_rows(ScrollCode::PageDown, 0, 100));
  EXPECT_EQ(g.first_row, 2);
  EXPECT_TRUE(g.scroll_rows(ScrollCode::Bottom, 0, 100));
  EXPECT_EQ(g.first_row, 9);
  EXPECT_FALSE(g.scroll_rows(ScrollCode::LineDown, 0, 100));
  EXPECT_FALSE(g.scroll_rows(ScrollCode::ThumbTrack, 3, 100));
  EXPECT_TRUE(g.scroll_rows(ScrollCode::ThumbPosition, 3, 100));
  g.layout(40, 200, 100);
  EXPECT_EQ(g.first_item, 12);
}
