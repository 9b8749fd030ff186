// Display settings that every item view of the process shares: which cell parts are shown, the thumbnail
// size, the name strip's height, the one selection list and the animation state. The Treasure window's
// settings block supplies the first values; the grid, the editor view and the preferences change them.
#pragma once

#include <vector>

namespace treasure {

constexpr int kShowAlways = 1;
constexpr int kShowNames = 2;
constexpr int kShowBorders = 4;

struct ThumbSize {
  int cx;
  int cy;
};
constexpr ThumbSize kThumbSizes[4] = {{40, 30}, {60, 45}, {80, 60}, {100, 75}};
constexpr int kFrameCount = 15;
// The name strip begins this far below the picture's part of the cell, and is drawn this far inside
// its edges: the name's text has the strip's height less both.
constexpr int kNameStripTop = 3;
constexpr int kNameStripInset = 2;

struct ItemDisplay {
  int flags = kShowAlways;
  int size_index = 0;
  ThumbSize thumb = kThumbSizes[0];
  int name_line_height = 20;  // until the item font exists
  int animate_all = 1;
  int animated_item = -1;
  int frame_counter = 0;
  // Item indices of the current folder, ascending, without duplicates.
  std::vector<int> selection;

  bool names_shown() const { return (flags & kShowNames) != 0; }
  bool borders_shown() const { return (flags & kShowBorders) != 0; }
  // An index outside 0..3 is taken as 0.
  void set_size_index(int index);
  void set_flags_from(bool border, bool name) {
    flags = kShowAlways | (border ? kShowBorders : 0) | (name ? kShowNames : 0);
  }
  // Name strip height for a font height field (a LOGFONT's lfHeight), never too low for the height of
  // the text the font draws (a positive field, or glyphs from a taller fallback font, ask for more).
  void apply_font_height(int lf_height, int text_height);
};

ItemDisplay& display();

// Selection list operations.
bool is_selected(const std::vector<int>& sel, int index);
void select_add(std::vector<int>& sel, int index);
void select_remove(std::vector<int>& sel, int index);
void select_range(std::vector<int>& sel, int a, int b);

}  // namespace treasure
