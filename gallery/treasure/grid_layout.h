// Geometry of the thumbnail grid: cell size, the row-by-row layout for a client size, the parts of a cell,
// hit testing and vertical scrolling by whole rows. The grid window and the editor view keep one each.
#pragma once

#include <vector>

#include "gallery/treasure/item_display.h"

namespace treasure {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Rect inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
  bool operator==(const Rect&) const = default;
};

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom };

struct ScrollBarState {
  int max = 0;  // range 0..max
  int page = 0;
  int pos = 0;
  bool enabled = false;
};

class GridLayout {
 public:
  int left_margin = 6, top_margin = 7, column_gap = 8, row_gap = 9;
  int cell_width = 0, cell_height = 0;
  int first_item = 0, first_row = 0, full_rows = 0, columns = 1, visible_rows = 1, total_rows = 0;
  int desc_offset = 0, desc_width = 80;
  bool single_column = false;
  std::vector<Rect> cell_rects;  // by item index; only the entries laid out last are current
  ScrollBarState scroll;

  void compute_cell_size(const ItemDisplay& d);
  // Lays out n items (n < 0: no item array) for a client of w by h.
  void layout(int n, int client_w, int client_h);
  // Cell index under a point among the visible cells, or -1.
  int hit_test(int n, int x, int y) const;
  bool valid_rect(int index) const { return index >= 0 && index < static_cast<int>(cell_rects.size()); }

  Rect thumbnail_area(const Rect& cell, const ItemDisplay& d) const;
  Rect name_strip(const Rect& cell, const ItemDisplay& d) const;
  Rect description_area(const Rect& cell) const;
  bool on_name_strip(const Rect& cell, const ItemDisplay& d, int x, int y) const;
  // First and one past the last index the visible rows can hold, clipped to n.
  int last_visible_end(int n) const;
  bool is_visible(int index, int n) const;

  // New first row for a scroll request, counting full rows the way the scroll handler does; returns
  // whether it changed.
  bool scroll_rows(ScrollCode code, int thumb_pos, int client_h);
};

}  // namespace treasure
