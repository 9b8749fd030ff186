// The Location tool bar seen from the title view: its numbers and picture by mouse mode, and the edits
// X, Y, Z that place the title, the current light or the texture wrap (the location rows of edit_rows.h).
#include "editor/view/edit_rows.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/title_view.h"

namespace editor {

void CTitleForgeView::RefreshLocationBar(bool redraw) {
  FrameControls* c = window_.Controls();
  LocationBar* bar = c != nullptr ? c->Location() : nullptr;
  if (bar == nullptr) return;
  const int mode = c->Bars().mouseMode;
  const title::TitleRecord& r = *doc_.current;
  if (redraw) bar->SetLocationContext(LocationContextOf(mode));
  const EditRow* rows[3] = {};
  for (int i = 0; i < 3; ++i) {
    rows[i] = FindLocationRow(mode, i, r);
    if (rows[i] != nullptr) bar->SetEditInt(kIdLocationEditX + i, rows[i]->field.shown(r, r.currentLight & 3));
    else if (redraw) bar->BlankEdit(kIdLocationEditX + i);
  }
  if (redraw) {
    bar->EnableXY(rows[0] != nullptr);
    bar->EnableZ(rows[2] != nullptr);
  }
  invalidEdit_ = false;
}

void CTitleForgeView::OnLocationEdit(int editId) {
  FrameControls* c = window_.Controls();
  LocationBar* bar = c != nullptr ? c->Location() : nullptr;
  if (!renderer_ || !active() || bar == nullptr || editId < kIdLocationEditX || editId > kIdLocationEditZ) return;
  const EditRow* row = FindLocationRow(c->Bars().mouseMode, editId - kIdLocationEditX, *doc_.current);
  std::int32_t n = 0;
  if (row != nullptr && ReadIntEdit(*row, *bar, n)) apply(*row, n);
}

}  // namespace editor
