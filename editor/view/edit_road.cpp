// The road of one edit of the title view, written once: the attribute page's edits, combos, switches and
// sliders find their rows (edit_rows.h) and read their numbers; apply() compares the number with the title,
// records one undo snapshot of the group (which stops a playing animation), writes the field, lets the
// renderer take the smallest update, copies what both key frames share to the other one, redraws and marks
// the document modified. The Location tool bar and the stepping commands take apply() too; the edits that
// write several fields at once (the title text, the font, Clear Tint) take its two halves, record() and
// show_edit().
#include "editor/document/title_groups.h"
#include "editor/view/edit_rows.h"
#include "editor/view/edit_values.h"
#include "editor/view/idle_step.h"
#include "editor/view/title_view.h"

namespace editor {

const EditRow* CTitleForgeView::page_row(int control) {
  FrameControls* c = window_.Controls();
  if (!renderer_ || c == nullptr || c->Page() == nullptr) return nullptr;
  return FindPageRow(control, c->Bars().currentPage, c->Bars().adjustedItem);
}

void CTitleForgeView::OnPageEdit(int editId) {
  const EditRow* row = page_row(editId);
  std::int32_t n = 0;
  if (row == nullptr || row->kind != Control::Edit || !active() || !ReadIntEdit(*row, *window_.Controls()->Page(), n))
    return;
  apply(*row, n);
}

void CTitleForgeView::OnPageChoice(int comboId) {
  const EditRow* row = page_row(comboId);
  if (row != nullptr && row->kind == Control::Combo) apply(*row, window_.Controls()->Page()->ComboSelection(comboId));
}

int CTitleForgeView::OnPageSwitch(int id, bool checked) {
  const EditRow* row = page_row(id);
  if (row == nullptr || (row->kind != Control::Check && row->kind != Control::Radio)) return 0;
  title::TitleRecord& r = *doc_.current;
  if (row->picture != nullptr && checked && !(r.*(row->picture)).filled()) {
    // Nothing to show yet: the picture's file command follows.
    RefreshAttributePage();
    return row->loads;
  }
  if (id < kIdLightSwitchFirst || id > kIdLightSwitchLast) {
    apply(*row, checked ? 1 : 0);
    return 0;
  }
  // A light switched on from its check box becomes the current light; switching off the current light makes
  // the first light still on current.
  const int light = row->light;
  const int current = r.currentLight & 3;
  apply(*row, checked ? 1 : 0);
  if (light != current && checked) {
    apply(*FindPageRow(kIdCurrentLightFirst + light, kPageLight), 1);
  } else if (light == current && !checked) {
    for (int i = 0; i < 4; ++i)
      if (r.lights[static_cast<std::size_t>(i)].on) {
        apply(*FindPageRow(kIdCurrentLightFirst + i, kPageLight), 1);
        break;
      }
  }
  RefreshAttributePage();
  RefreshLocationBar(true);
  return 0;
}

void CTitleForgeView::OnOtherScroll() {
  if (renderer_) renderer_->SetDisplayAntiAlias(true);
}

void CTitleForgeView::OnSliderScroll(int sliderId, std::int32_t position, bool endTracking) {
  if (!renderer_ || window_.Controls() == nullptr) return;
  // A drag renders without anti-aliasing, and only its first change is an undo step.
  renderer_->SetDisplayAntiAlias(false);
  const EditRow* row = page_row(sliderId);
  if (row != nullptr && row->kind == Control::Slider && apply(*row, position)) doc_.undoEnabled = 0;
  if (endTracking) {
    doc_.undoEnabled = 1;
    renderer_->SetDisplayAntiAlias(true);
    if (app_.quality.displayLevel() != 0) renderer_->Redraw();
  }
}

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
  const int light = row.light_in(r);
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
