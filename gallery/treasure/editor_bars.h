// The editor view's row and column bars: one common row height and the width of the description column,
// changed by dragging the bars, and what they make of the grid's row gap and description width. The
// editor pane's window tracks the mouse; this keeps the sizes.
#pragma once

#include "gallery/treasure/grid_layout.h"

namespace treasure {

struct PaneSize {
  int min = 0, ideal = 0, current = 0;
};

class EditorBars {
 public:
  static constexpr int kRows = 10;
  static constexpr int kColumns = 2;
  int gap = 3;  // bar width

  // Sizes at creation for the grid's cell size and description width.
  void init(const GridLayout& grid);
  // Hit code of a point: 0 nothing, 101 + r the bar below row r, 201 + c the bar right of column c,
  // 301 + r * 15 + c both.
  int hit_test(int x, int y) const;
  // Applies a drag that ended with the tracker at x (column bar) or y (row bar).
  void drop_row_bar(int r, int y, const GridLayout& grid);
  void drop_column_bar(int c, int x, const GridLayout& grid);
  // Shares out the width and applies the sizes to the grid (code 8: the row gap stays).
  void recalc(int code, int inside_width, GridLayout& grid);

  PaneSize rows[kRows];
  PaneSize columns[kColumns];
};

}  // namespace treasure
