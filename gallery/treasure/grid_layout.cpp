#include "gallery/treasure/grid_layout.h"

#include <algorithm>
#include <cstdint>

namespace treasure {

namespace {

int ceil_div(int a, int b) { return b <= 0 ? 0 : (a <= 0 ? 0 : (a + b - 1) / b); }

// Full rows of `visible` rows for an available height; the scroll handler passes the left margin and
// column gap where the layout passes the top margin and row gap.
int count_full_rows(int visible, int avail, int gap, int cell_h) {
  if (cell_h <= 0) return visible;
  if (visible > 1 && (avail + (1 - visible) * gap) / cell_h < visible) return visible - 1;
  return visible;
}

}  // namespace

void GridLayout::compute_cell_size(const ItemDisplay& d) {
  cell_width = d.thumb.cx + (d.borders_shown() ? 16 : 0);
  cell_height = d.thumb.cy + (d.borders_shown() ? 18 : 0) + (d.names_shown() ? d.name_line_height : 0);
}

void GridLayout::layout(int n, int client_w, int client_h) {
  if (n < 0) {
    scroll = {0, 0, 0, false};
    return;
  }
  const int W = client_w, H = client_h;
  const int L = left_margin, T = top_margin, G = column_gap, R = row_gap;
  first_item = std::min(columns * first_row, std::max(n - 1, 0));
  // As many columns as fit the width the client shows (the scroll bar lies beside it): c columns take
  // L + c x cell width + (c - 1) x G + 2 pixels.
  if (single_column) columns = 1;
  else columns = cell_width > 0 ? std::max((W - L - 2 + G) / (cell_width + G), 1) : 1;
  visible_rows = std::max(ceil_div(H - T, cell_height + R), 1);
  full_rows = count_full_rows(visible_rows, H - T, R, cell_height);
  if (static_cast<std::uint16_t>(full_rows * columns) < n) {
    first_row = first_item / columns;
    first_item = columns * first_row;
  } else {
    first_item = 0;
    first_row = 0;
  }
  for (int r = 0; r < visible_rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int j = first_item + r * columns + c;
      if (j >= n) break;
      if (j >= static_cast<int>(cell_rects.size())) {
        // Grows in steps of an eighth, at least 4 and at most 1024 entries.
        std::size_t step = std::clamp<std::size_t>(cell_rects.size() / 8, 4, 1024);
        cell_rects.resize(std::max<std::size_t>(cell_rects.size() + step, j + 1));
      }
      Rect& rc = cell_rects[j];
      rc.left = L + c * (G + cell_width);
      rc.top = T + r * (R + cell_height);
      rc.right = rc.left + cell_width;
      rc.bottom = rc.top + cell_height;
    }
  }
  total_rows = ceil_div(n, columns);
  first_row = total_rows > 0 ? first_item / columns : 0;
  scroll = {std::max(total_rows - 1, 0), full_rows, first_row, true};
}

int GridLayout::last_visible_end(int n) const { return std::min(first_item + columns * visible_rows, n); }

bool GridLayout::is_visible(int index, int n) const {
  return index >= first_item && index <= first_item + columns * visible_rows && index < n;
}

int GridLayout::hit_test(int n, int x, int y) const {
  if (n <= 0 || cell_rects.empty()) return -1;
  for (int j = first_item; j < last_visible_end(n) && valid_rect(j); ++j)
    if (cell_rects[j].contains(x, y)) return j;
  return -1;
}

Rect GridLayout::thumbnail_area(const Rect& cell, const ItemDisplay& d) const {
  Rect a = cell;
  if (d.names_shown()) a.bottom -= d.name_line_height;
  if (d.borders_shown()) {
    a.bottom -= 2;
    a = a.inflated(-8);
  }
  return a;
}

Rect GridLayout::name_strip(const Rect& cell, const ItemDisplay& d) const {
  return {cell.left, cell.bottom - d.name_line_height + kNameStripTop, cell.right, cell.bottom};
}

Rect GridLayout::description_area(const Rect& cell) const {
  if (desc_width <= 0) return {};
  return {cell.right + desc_offset + 3, cell.top, cell.right + desc_width - 3, cell.bottom + row_gap - left_margin - 3};
}

bool GridLayout::on_name_strip(const Rect& cell, const ItemDisplay& d, int x, int y) const {
  return d.names_shown() && name_strip(cell, d).inflated(-kNameStripInset).contains(x, y);
}

bool GridLayout::scroll_rows(ScrollCode code, int thumb_pos, int client_h) {
  const int full = count_full_rows(visible_rows, client_h - left_margin, column_gap, cell_height);
  const int last = std::max(total_rows - 1, 0);
  int row = first_row;
  switch (code) {
    case ScrollCode::LineUp: row = std::max(first_row - 1, 0); break;
    case ScrollCode::LineDown: row = std::min(first_row + 1, last); break;
    case ScrollCode::PageUp: row = std::min(first_row - full, last); break;
    case ScrollCode::PageDown: row = std::min(first_row + full, last); break;
    case ScrollCode::ThumbPosition: row = thumb_pos; break;
    case ScrollCode::Top: row = 0; break;
    case ScrollCode::Bottom: row = last; break;
    case ScrollCode::ThumbTrack: break;
  }
  // A negative row is brought back to row 0, as the next layout would.
  row = std::max(row, 0);
  if (row == first_row) return false;
  first_row = row;
  return true;
}

}  // namespace treasure
