/*
 * Sizes a table of panes separated by draggable bars, keeping a minimum, an ideal and a current
 * size for each row and column. Hit testing turns a point into a bar code, tracking moves a
 * rectangle under that code, and the drop writes new ideal sizes. Recalc then fits the columns
 * into the window and passes the results to the grid as desc_width and row_gap. Painting uses the
 * current sizes, so it depends on recalc having run after a resize.
 */
#include "gallery/treasure/editor_bars.h"

#include <algorithm>

namespace treasure {

void EditorBars::init(const GridLayout& grid) {
  columns[0] = {grid.cell_width, grid.cell_width + grid.desc_width, grid.cell_width + grid.desc_width};
  columns[1] = {0, 0, 0};
  for (PaneSize& r : rows) r = {grid.cell_height, grid.cell_height, grid.cell_height};
  cell_width_ = grid.cell_width;
}

void EditorBars::follow_cell_size(const GridLayout& grid) {
  PaneSize& first = columns[0];
  first.min = grid.left_margin + grid.desc_offset + grid.cell_width;
  // The width beyond the cell is kept: an ideal of 300 becomes 320 when the cell grows from 100 to
  // 120. cell_width_ must still hold the old width here, so it is updated last.
  first.ideal = first.current = std::max(first.min, first.ideal + grid.cell_width - cell_width_);
  // The row gap is what the rows add to the cell.
  for (PaneSize& r : rows) {
    r.min = row_minimum(grid);
    // The inverse of recalc's row_gap formula, so both must change together.
    r.ideal = r.current = std::max(r.min, grid.cell_height + grid.row_gap - gap);
  }
  cell_width_ = grid.cell_width;
}

int EditorBars::hit_test(int x, int y) const {
  int row = -1, column = -1;
  int left = 0;
  for (int c = 0; c < kColumns - 1; ++c) {
    left += columns[c].current;
    if (x >= left && x < left + gap) column = c;
    left += gap;
  }
  int top = 0;
  for (int r = 0; r < kRows - 1; ++r) {
    top += rows[r].current;
    if (y >= top && y < top + gap) row = r;
    top += gap;
  }
  // A crossing has its own code, so both bars move at once. Row 1 and column 0 give 316, which
  // start_tracking and drop split again by dividing 15 by 15.
  if (row >= 0 && column >= 0) return 301 + row * 15 + column;
  if (row >= 0) return 101 + row;
  if (column >= 0) return 201 + column;
  return 0;
}

void EditorBars::drop_row_bar(int r, int y, const GridLayout& grid) {
  // Saved first, because the loop overwrites rows[0] while the later rows still need the old
  // height.
  const int old_ideal = rows[0].ideal;
  for (PaneSize& row : rows) {
    row.min = row_minimum(grid);
    // The rows above the bar are taken off to get one row's height, which all rows then share.
    // With an ideal of 100 and a gap of 6, bar 1 dropped at 226 gives 226 - 106 = 120.
    row.ideal = row.current = std::max(row.min, y - r * (old_ideal + gap));
  }
}

void EditorBars::drop_column_bar(int c, int x, const GridLayout& grid) {
  PaneSize& col = columns[c];
  const int ideal = x - c * (columns[0].ideal + gap);
  col.min = grid.left_margin + grid.desc_offset + grid.cell_width;
  col.ideal = col.current = std::max(col.min, ideal);
}

namespace {
constexpr int kDoubleBorder = 2;  // the system's double border width
constexpr int kPaneBorder = 1;
}  // namespace

void EditorBars::recalc(int code, int inside_width, int inside_height, GridLayout& grid) {
  // Every column but the last takes its ideal size (0 below its minimum); the last takes the rest.
  for (int c = 0; c < kColumns - 1; ++c) columns[c].current = columns[c].ideal < columns[c].min ? 0 : columns[c].ideal;
  // Starts with the whole width; the loop cuts it down to what the earlier columns leave.
  columns[kColumns - 1].current = inside_width;
  int remaining = std::max(inside_width, 0);
  for (int c = 0; c < kColumns; ++c) {
    PaneSize& col = columns[c];
    if (remaining == 0) {
      col.current = 0;
      continue;
    }
    if (c != 0 && col.min > remaining) {
      // Too narrow to show: the one before takes the room.
      col.current = 0;
      columns[c - 1].current += remaining + kDoubleBorder;
      break;
    }
    if (col.current > remaining) col.current = remaining;
    remaining -= col.current;
    if (c == kColumns - 1) break;
    if (remaining > gap) {
      remaining -= gap;
    } else {
      // No room is left for a bar and another column, so this one takes the rest, less part of the
      // bar. If gap were 6, a column of 298 in a width of 300 would grow to 300 and end at 296.
      col.current += remaining;
      if (col.current > gap - kDoubleBorder) col.current -= gap - kDoubleBorder;
      remaining = 0;
    }
  }
  grid.desc_width = std::max(columns[0].current + gap - columns[0].min, 0);
  if (code != 8) grid.row_gap = rows[0].current + gap - grid.cell_height;
  // Rows keep one common height: the first row whose ideal differs from the next one's decides.
  int h = -1;
  for (int r = 0; r < kRows - 1 && h < 0; ++r)
    if (rows[r].ideal != rows[r + 1].ideal) h = r;
  if (h >= 1) {
    // Rows 0 to h agree, so row h + 1 is the one that differs and its size goes to all.
    const int size = rows[h + 1].current;
    for (PaneSize& r : rows) r.ideal = r.current = size;
  } else if (h == 0 && rows[0].current + rows[1].current + 2 * gap < inside_height) {
    // Row 2 tells which of the first two changed: 100, 120, 100 picks row 1, while 120, 100, 100
    // picks row 0.
    const int size = rows[2].ideal == rows[0].ideal ? rows[1].current : rows[0].current;
    for (PaneSize& r : rows) r.ideal = r.current = size;
  }
}

BarTracker EditorBars::start_tracking(int code, const Rect& inside, int x, int y) const {
  BarTracker t;
  t.code = code;
  // For a single bar the other index is meaningless (code 203 gives row 102), so each is used only
  // behind has_column or has_row.
  const int column = code >= 301 ? (code - 301) % 15 : code - 201;
  const int row = code >= 301 ? (code - 301) / 15 : code - 101;
  if (t.has_column()) {
    int start = inside.left;
    for (int c = 0; c < column; ++c) start += columns[c].current + gap;
    const int bar = start + columns[column].current;
    t.column_tracker = {bar, inside.top, bar + gap, inside.bottom};
    t.column_limit = {start, inside.top, inside.right - gap, inside.bottom};
    // The distance from pointer to bar edge is kept, so the bar does not jump to the pointer on
    // the first move.
    t.dx = bar - x;
  }
  if (t.has_row()) {
    int start = inside.top;
    for (int r = 0; r < row; ++r) start += rows[r].current + gap;
    const int bar = start + rows[row].current;
    t.row_tracker = {inside.left, bar, inside.right, bar + gap};
    t.row_limit = {inside.left, start, inside.right, inside.bottom - gap};
    t.dy = bar - y;
  }
  return t;
}

void EditorBars::move_tracker(BarTracker& t, int x, int y) {
  if (t.has_column()) {
    const int w = t.column_tracker.width();
    // std::clamp needs ordered limits; in a window too narrow for them the bar stays at its lower
    // limit.
    const int left = std::clamp(x + t.dx, t.column_limit.left, std::max(t.column_limit.left, t.column_limit.right));
    t.column_tracker.left = left;
    t.column_tracker.right = left + w;
  }
  if (t.has_row()) {
    const int h = t.row_tracker.height();
    const int top = std::clamp(y + t.dy, t.row_limit.top, std::max(t.row_limit.top, t.row_limit.bottom));
    t.row_tracker.top = top;
    t.row_tracker.bottom = top + h;
  }
}

// Changes pane sizes only; the grid's own desc_width and row_gap follow at the next recalc.
void EditorBars::drop(const BarTracker& t, const GridLayout& grid) {
  const int column = t.code >= 301 ? (t.code - 301) % 15 : t.code - 201;
  const int row = t.code >= 301 ? (t.code - 301) / 15 : t.code - 101;
  if (t.has_row()) drop_row_bar(row, t.row_tracker.top, grid);
  if (t.has_column()) drop_column_bar(column, t.column_tracker.left, grid);
}

void EditorBars::paint(DrawSurface& dc, const Rect& inside, int client_width) const {
  const Colour face = dc.system_colour(SysColour::Face);
  int top = inside.top;
  for (int r = 0; r < kRows - 1; ++r) {
    top += rows[r].current;
    if (top >= inside.bottom) break;
    dc.fill_rect({0, top, client_width, top + gap}, face);
    top += gap;
  }
  int y = inside.top;
  for (int r = 0; r < kRows && y < inside.bottom; ++r) {
    int x = inside.left;
    for (int c = 0; c < kColumns; ++c) {
      const Rect pane = Rect{x, y, x + columns[c].current, y + rows[r].current}.inflated(kPaneBorder);
      dc.frame_3d(pane, dc.system_colour(SysColour::Shadow), dc.system_colour(SysColour::Highlight));
      // Inflating by -1 undoes the step above, so this inner frame lies on the pane's own edge
      // pixels and the outer one just around them.
      dc.frame_3d(pane.inflated(-1), dc.system_colour(SysColour::WindowFrame), face);
      x += columns[c].current + gap;
    }
    y += rows[r].current + gap;
  }
}

}  // namespace treasure
