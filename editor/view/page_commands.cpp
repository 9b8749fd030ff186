// The title view and the attribute page shown in the PresetShelf bar: the page's edits, combos, switches
// and sliders dispatched to their rows (edit_rows.h), the page refreshed from the rows, the light switches'
// choice of the current light, Clear Tint and the colour dialog's target.
#include "editor/document/title_groups.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/edit_rows.h"
#include "editor/view/title_view.h"
#include "engine/support/colour.h"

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

void CTitleForgeView::RefreshAttributePage() {
  FrameControls* c = window_.Controls();
  AttributePage* page = c != nullptr ? c->Page() : nullptr;
  invalidEdit_ = false;
  if (page == nullptr) return;
  const title::TitleRecord& r = *doc_.current;
  const FrameBarsState& bars = c->Bars();
  for (const EditRow& row : PageRows()) {
    if (row.place != bars.currentPage || FindPageRow(row.control, row.place, bars.adjustedItem) != &row) continue;
    const std::int32_t n = row.field.shown(r, row.light != kCurrentLight ? row.light : r.currentLight & 3);
    switch (row.kind) {
      case Control::Edit: page->SetEditInt(row.control, n); break;
      case Control::Slider: page->SetSlider(row.control, n); break;
      case Control::Combo: page->SetComboSelection(row.control, n); break;
      case Control::Check:
      case Control::Radio: page->SetCheck(row.control, n != 0); break;
      case Control::Swatch: page->SetSwatch(unpacked_rgb(n)); break;
      case Control::Command: break;
    }
  }
  switch (bars.currentPage) {
    case kPageShape:
      for (const EditRow& row : PageRows())
        if (row.needsEdge)
          for (int id : {row.label, row.control, row.spin}) page->EnableControl(id, r.edgeStyle != 0);
      break;
    case kPageLight: {
      for (int i = 0; i < 4; ++i)
        page->EnableControl(kIdCurrentLightFirst + i, r.lights[static_cast<std::size_t>(i)].on);
      const bool on = r.lights[static_cast<std::size_t>(r.currentLight & 3)].on != 0;
      for (int id :
           {kIdLightTypeCombo, kIdColourButton, kIdLightBrightness, kIdLightSaturation, kIdLightHue, kIdPositionLight,
            kIdLightModeLabel, kIdColourLabel, kIdBrightnessLabel, kIdSaturationLabel, kIdHueLabel, kIdNoteLabel})
        page->EnableControl(id, on);
      break;
    }
    case kPageBackground:
      for (int id : {kIdColourButton, kIdColourLabel, kIdBrightnessLabel, kIdSaturationLabel, kIdHueLabel,
                     kIdBackgroundBrightness, kIdBackgroundSaturation, kIdBackgroundHue})
        page->EnableControl(id, r.backgroundImageOn == 0);
      break;
    case kPageTexture:
      for (int id :
           {kIdMappingCombo, kIdMappingLabel, kIdNoteLabel, kIdPositionTexture, kIdRotateTexture, kIdResizeTexture})
        page->EnableControl(id, r.texture_applied());
      page->EnableControl(kIdClearTint, CanClearTint());
      break;
    default: break;
  }
}

bool CTitleForgeView::CanClearTint() const {
  const title::TitleRecord& r = *doc_.current;
  if (!r.texture_applied()) return false;
  if (r.surfaceColor.saturation != 0 || r.specularColor.saturation != 0) return true;
  for (const title::TitleLight& l : r.lights)
    if (l.on && l.color.saturation != 0) return true;
  return false;
}

void CTitleForgeView::OnClearTint() {
  if (!renderer_ || !CanClearTint()) return;
  title::TitleRecord& r = *doc_.current;
  record(kGroupLightColour);
  r.surfaceColor.saturation = 0;
  r.specularColor.saturation = 0;
  title::SceneUpdates u = title::kSurfaceColourFields.scene | title::kSpecularFields.scene;
  for (int i = 0; i < 4; ++i)
    if (r.lights[static_cast<std::size_t>(i)].on) {
      r.lights[static_cast<std::size_t>(i)].color.saturation = 0;
      u |= title::update(SceneUpdate::LightColour, i);
    }
  show_edit(u);
  RefreshAttributePage();
}

const title::HsbColor* CTitleForgeView::ColourTarget() {
  const EditRow* row = page_row(kIdColourButton);
  if (row == nullptr) return nullptr;
  const title::TitleRecord& r = *doc_.current;
  const int light = r.currentLight & 3;
  return acts_now(row->when, r, light) ? row->field.colour(r, light) : nullptr;
}

void CTitleForgeView::OnColourChosen(engine::RgbColour rgb) {
  if (const EditRow* row = page_row(kIdColourButton)) apply(*row, packed_rgb(rgb));
}

}  // namespace editor
