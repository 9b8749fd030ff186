#include "gallery/treasure/editor_bars.h"

#include <algorithm>

namespace treasure {

void EditorBars::init(const GridLayout& grid) {
  columns[0] = {grid.cell_width, grid.cell_width + grid.desc_width, grid.cell_width + grid.desc_width};
  columns[1] = {0, 0, 0};
  for (PaneSize& r : rows) r = {grid.cell_height, grid.cell_height, grid.cell_height};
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
  if (row >= 0 && column >= 0) return 301 + row * 15 + column;
  if (row >= 0) return 101 + row;
  if (column >= 0) return 201 + column;
  return 0;
}

void EditorBars::drop_row_bar(int r, int y, const GridLayout& grid) {
  const int old_ideal = rows[0].ideal;
  for (PaneSize& row : rows) {
    row.min = grid.top_margin + grid.cell_height + 5;
    row.ideal = row.current = std::max(row.min, y - r * (old_ideal + gap));
  }
}

void EditorBars::drop_column_bar(int c, int x, const GridLayout& grid) {
  PaneSize& col = columns[c];
  const int ideal = x - c * (columns[0].ideal + gap);
  col.min = grid.left_margin + grid.desc_offset + grid.cell_width;
  col.ideal = col.current = std::max(col.min, ideal);
}

void EditorBars::recalc(int code, int inside_width, GridLayout& grid) {
  // Every column but the last takes its ideal size (0 below its minimum); the last takes the rest.
  int remaining = std::max(inside_width, 0);
  for (int c = 0; c < kColumns; ++c) {
    PaneSize& col = columns[c];
    if (c == kColumns - 1) {
      col.current = remaining;
      break;
    }
    col.current = col.ideal < col.min ? 0 : col.ideal;
    if (col.current > remaining) col.current = remaining;
    remaining -= col.current;
    if (remaining > gap) {
      remaining -= gap;
    } else {
      col.current += remaining;
      remaining = 0;
    }
  }
  grid.desc_width = std::max(columns[0].current + gap - columns[0].min, 0);
  if (code != 8) grid.row_gap = rows[0].current + gap - grid.cell_height;
}

}  // namespace treasure
