// The shape page's number edits, each stated once: its label and the label's text, its edit and the spin
// that steps it, the record field it shows in hundredths, and from the row of the field's group the undo
// group that records a change and the level the mesh is rebuilt from. The page builds its controls from
// these rows; the view refreshes, reads and applies them from the same rows.
#pragma once

#include <cstdint>

#include "editor/view/attribute_page_ids.h"
#include "engine/render/build_level.h"
#include "title/title_field_groups.h"

namespace editor {

struct PageEdit {
  int label;
  const char* text;
  int edit;
  int spin;
  double title::TitleRecord::*field;
  std::int32_t undo;
  engine::BuildLevel level;
  bool needsEdge;  // enabled only while the title has an edge
};

// A row whose field is not one of its group's, or whose group rebuilds nothing, does not compile.
template <typename Group>
constexpr PageEdit page_edit(int label, const char* text, int edit, int spin, double title::TitleRecord::*field,
                             const Group& group, bool needsEdge = false) {
  if (!group.has_field(field)) throw "the field is not one of its group's";
  return {label, text, edit, spin, field, group.undo, group.rebuilds_from(), needsEdge};
}

// In the page's order: the extrusion shares the first row with the edge combo, the bevel's three the next.
inline constexpr PageEdit kShapeEdits[] = {
    page_edit(kIdExtrusionLabel, "Extrusion depth:", kIdExtrusionEdit, kIdExtrusionSpin, &title::TitleRecord::extrusion,
              title::kExtrusionFields),
    page_edit(kIdBevelBorderLabel, "Bevel border:", kIdBevelBorderEdit, kIdBevelBorderSpin,
              &title::TitleRecord::bevelBorder, title::kBevelFields, true),
    page_edit(kIdBevelDepthLabel, "Bevel depth:", kIdBevelDepthEdit, kIdBevelDepthSpin, &title::TitleRecord::bevelDepth,
              title::kBevelFields, true),
    page_edit(kIdBevelIntensityLabel, "Bevel intensity:", kIdBevelIntensityEdit, kIdBevelIntensitySpin,
              &title::TitleRecord::bevelIntensity, title::kBevelFields),
};

// The row of an edit id, or null.
constexpr const PageEdit* find_shape_edit(int edit) {
  for (const PageEdit& e : kShapeEdits)
    if (e.edit == edit) return &e;
  return nullptr;
}

}  // namespace editor
