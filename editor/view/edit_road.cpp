// The road of one edit of the title view, written once: compare the control's number with the title, record
// one undo snapshot of the group (which stops a playing animation), write the field, let the renderer take
// the smallest update, copy what both key frames share to the other one, redraw and mark the document
// modified. Every row of edit_rows.h goes down it through apply(); the edits that write several fields at
// once (the title text, the font, Clear Tint) take its two halves, record() and show_edit().
#include "editor/document/title_groups.h"
#include "editor/view/edit_values.h"
#include "editor/view/idle_step.h"
#include "editor/view/title_view.h"

namespace editor {

void CTitleForgeView::record(std::int32_t group) {
  StopPlayback();
  doc_.PushUndo(group);
}

void CTitleForgeView::show_edit(title::SceneUpdates updates, Road road) {
  if (updates != 0) renderer_->ApplySceneUpdates(updates);
  // The renderer may have written the field again (a light's switch, whether the texture shows).
  doc_.SyncOtherKeyFrame();
  if (road != Road::Select) renderer_->Redraw();
  if (road == Road::Edit) doc_.SetModifiedFlag(true);
}

bool CTitleForgeView::apply(const EditRow& row, std::int32_t value) {
  if (!renderer_ || value < row.min || value > row.max) return false;
  title::TitleRecord& r = *doc_.current;
  const int light = row.light != kCurrentLight ? row.light : r.currentLight & 3;
  if (!acts_now(row.when, r, light) || !row.field.differs(r, light, value)) return false;
  if (row.road == Road::Edit) record(row.undo);
  row.field.write(r, light, value);
  show_edit(row.scene_for(value, light), row.road);
  follow(row, light);
  return true;
}

void CTitleForgeView::follow(const EditRow& row, int light) {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  if (row.kind == Control::Slider && row.field.colour != nullptr)
    if (AttributePage* page = c->Page()) page->SetSwatch(engine::HSBToRGB(*row.field.colour(*doc_.current, light)));
  if (row.status != 0) show_status(row.status);
  if (row.follow & kFollowPage) RefreshAttributePage();
  if (row.follow & (kFollowLocationNumbers | kFollowLocationBar))
    RefreshLocationBar((row.follow & kFollowLocationBar) != 0);
  if (row.follow & kFollowTitleControls) RefreshTitleControls();
}

bool CTitleForgeView::ReadIntEdit(int editId, EditWindow& window, std::int32_t min, std::int32_t max,
                                  std::int32_t& value) {
  if (!window.IsVisible()) {
    invalidEdit_ = false;
    return false;
  }
  const std::optional<std::int32_t> v = ParseDialogInt(window.EditText(editId));
  if (v && *v >= min && *v <= max) {
    invalidEdit_ = false;
    ClearBadValue(app_);
    value = *v;
    return true;
  }
  if (app_.pending.view == nullptr && active()) {
    RecordRangeError(app_, this, window.Edit(editId), min, max);
    invalidEdit_ = true;
  }
  return false;
}

bool CTitleForgeView::ReadIntEdit(const EditRow& row, EditWindow& window, std::int32_t& value) {
  return ReadIntEdit(row.control, window, row.min, row.max, value);
}

}  // namespace editor
