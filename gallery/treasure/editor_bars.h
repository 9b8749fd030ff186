// The editor view's row and column bars: one common row height and the width of the description column,
// changed by dragging the bars, and what they make of the grid's row gap and description width. The
// editor pane's window tracks the mouse; this keeps the sizes.
#pragma once

#include "gallery/treasure/draw_surface.h"
#include "gallery/treasure/grid_layout.h"

namespace treasure {

struct PaneSize {
  int min = 0, ideal = 0, current = 0;
};

// A bar being dragged: its tracker (two for a crossing: the column's, then the row's), kept inside the
// limit rectangle, following the pointer at the offset it was grabbed with.
struct BarTracker {
  int code = 0;  // the hit code; 0 when nothing is dragged
  Rect column_tracker, row_tracker, column_limit, row_limit;
  int dx = 0, dy = 0;
  bool has_column() const { return code >= 201; }
  bool has_row() const { return (code >= 101 && code < 201) || code >= 301; }
};

class EditorBars {
 public:
  static constexpr int kRows = 10;
  static constexpr int kColumns = 2;
  int gap = 3;  // bar width

  // Sizes at creation for the grid's cell size and description width.
  void init(const GridLayout& grid);
  // The grid's cell size changed: the description column and the rows keep what they add to the cell, as
  // sizes made for the new cell at creation would.
  void follow_cell_size(const GridLayout& grid);
  // The lowest row that holds its cell below the grid's top margin, with the name strip's bottom clear of
  // the bar.
  static int row_minimum(const GridLayout& grid) { return grid.top_margin + grid.cell_height + 5; }
  // Hit code of a point: 0 nothing, 101 + r the bar below row r, 201 + c the bar right of column c,
  // 301 + r * 15 + c both.
  int hit_test(int x, int y) const;
  // Applies a drag that ended with the tracker at x (column bar) or y (row bar).
  void drop_row_bar(int r, int y, const GridLayout& grid);
  void drop_column_bar(int c, int x, const GridLayout& grid);
  // Shares out the width between the columns, keeps the rows at one height, and applies the sizes to the
  // grid (code 8: the row gap stays).
  void recalc(int code, int inside_width, int inside_height, GridLayout& grid);

  // Dragging a bar: the tracker starts on the bar under a hit code and follows the pointer inside its
  // limit; the bar is dropped where the tracker ends.
  BarTracker start_tracking(int code, const Rect& inside, int x, int y) const;
  static void move_tracker(BarTracker& t, int x, int y);
  void drop(const BarTracker& t, const GridLayout& grid);

  // The row bars across the client width and the panes' double sunken borders, over `inside`.
  void paint(DrawSurface& dc, const Rect& inside, int client_width) const;

  PaneSize rows[kRows];
  PaneSize columns[kColumns];

 private:
  int cell_width_ = 0;  // the cell the description column was made beside
};

}  // namespace treasure
