/*
 * Finds edit rows by linear search of the constant tables, where the first match wins.
 */
#include "editor/view/edit_rows.h"

namespace editor {

std::span<const EditRow> PageRows() { return edit_rows::kPageRows; }

const EditRow* FindPageRow(int control, int page, int adjustedItem) {
  // The colour page shows the ambient colour for every item but the surface and the specular colour.
  const int item = adjustedItem == kAdjustSurface || adjustedItem == kAdjustSpecular ? adjustedItem : kAdjustAmbient;
  // Three rows share each colour slider's id, one per adjusted item, so the item picks among them.
  for (const EditRow& row : edit_rows::kPageRows)
    if (row.control == control && row.place == page && (adjustedItem < 0 || row.adjusted < 0 || row.adjusted == item))
      return &row;
  return nullptr;
}

const EditRow* FindLocationRow(int mode, int axis, const title::TitleRecord& record) {
  // Modes without a context entry show the orientation, so they take the rotate rows.
  if (LocationContextOf(mode) == kIdLocationTitleOrientation) mode = kModeRotateObject;
  const int light = record.currentLight & 3;
  // Light X and Y each have a point and a directional row; a directional light's Z finds none.
  for (const EditRow& row : edit_rows::kLocationRows)
    if (row.place == mode && row.control == kIdLocationEditX + axis && acts_now(row.when, record, light)) return &row;
  return nullptr;
}

int LocationContextOf(int mode) {
  for (const edit_rows::LocationContext& c : edit_rows::kLocationContexts)
    if (c.mode == mode) return c.context;
  return kIdLocationTitleOrientation;
}

}  // namespace editor
