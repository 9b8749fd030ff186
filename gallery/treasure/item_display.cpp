/*
 * Holds the display settings shared by the process and keeps selection lists ascending and without
 * duplicates, which the binary searches here rely on.
 */
#include "gallery/treasure/item_display.h"

#include <algorithm>

namespace treasure {

ItemDisplay& display() {
  static ItemDisplay d;
  return d;
}

void ItemDisplay::apply_font_height(int lf_height, int text_height) {
  // A height of -13 gives 12 + 13 = 25; the next line raises that if the text height plus 3 + 2 *
  // 2 = 7 is more.
  name_line_height = lf_height <= 0 ? 12 - lf_height : lf_height;
  name_line_height = std::max(name_line_height, text_height + kNameStripTop + 2 * kNameStripInset);
}

void ItemDisplay::set_size_index(int index) {
  size_index = (index >= 0 && index <= 3) ? index : 0;
  thumb = kThumbSizes[size_index];
}

bool is_selected(const std::vector<int>& sel, int index) {
  auto it = std::lower_bound(sel.begin(), sel.end(), index);
  return it != sel.end() && *it == index;
}

void select_add(std::vector<int>& sel, int index) {
  auto it = std::lower_bound(sel.begin(), sel.end(), index);
  if (it == sel.end() || *it != index) sel.insert(it, index);
}

void select_remove(std::vector<int>& sel, int index) {
  auto it = std::lower_bound(sel.begin(), sel.end(), index);
  if (it != sel.end() && *it == index) sel.erase(it);
}

void select_range(std::vector<int>& sel, int a, int b) {
  sel.clear();
  // Both ends are included, in whichever order they come.
  for (int i = std::min(a, b); i <= std::max(a, b); ++i) sel.push_back(i);
}

}  // namespace treasure
