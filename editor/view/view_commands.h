// The title view's commands, one row each: its id, what it does on the view, what its menu item and tool
// show (enabled, checked), whether they are check items, its menu text, its hint ("status text\ntool tip",
// the string of its id) and its picture (an SVG drawing on a 16 by 16 grid; null where the toolkit's own
// picture stands for it). The view adapter binds and dispatches every row, the frame turns them off
// without a title, and the menus, hints and tool pictures take their texts from the rows; a command's
// place in a menu or on a bar is the frame's.
#pragma once

#include <span>

#include "editor/view/title_view.h"

namespace editor {

struct ViewCommandRow {
  int id;
  void (*run)(CTitleForgeView& view);
  CommandState (*update)(const CTitleForgeView& view);
  bool check;
  const char* menu;
  const char* hint;
  const char* icon;
};

std::span<const ViewCommandRow> ViewCommandRows();
// The row of `id`, or null when it is no command of the view.
const ViewCommandRow* FindViewCommand(int id);

// Runs command `id` on `view`; false when it is no command of the view.
bool RunViewCommand(CTitleForgeView& view, int id);

}  // namespace editor
