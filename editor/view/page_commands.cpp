// The title view and the attribute page shown in the PresetShelf bar: the page refreshed from its rows
// (edit_rows.h), Clear Tint and the colour dialog's target. The page's edits, combos, switches and sliders
// go down the road of edit_road.cpp.
#include "editor/document/title_groups.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/edit_rows.h"
#include "editor/view/title_view.h"
#include "engine/support/colour.h"

namespace editor {

// Works in two passes: first the values of the page's rows are written into its controls, then the
// current page's controls are enabled or disabled to suit the title.
void CTitleForgeView::RefreshAttributePage() {
  FrameControls* c = window_.Controls();
  AttributePage* page = c != nullptr ? c->Page() : nullptr;
  // Cleared before the page check, so the flag that blocks OnButtonDown goes even when no page is
  // shown.
  invalidEdit_ = false;
  if (page == nullptr) return;
  const title::TitleRecord& r = *doc_.current;
  const FrameBarsState& bars = c->Bars();
  for (const EditRow& row : PageRows()) {
    // Several rows may share a control, told apart by the adjusted item; only the row the lookup
    // picks may write to it, or a later row would overwrite the value.
    if (row.place != bars.currentPage || FindPageRow(row.control, row.place, bars.adjustedItem) != &row) continue;
    const std::int32_t n = row.field.shown(r, row.light_in(r));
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
      // Label, control and spin of a row that needs an edge go together, and are enabled only
      // while the edge style is not 0.
      for (const EditRow& row : PageRows())
        if (row.needsEdge)
          for (int id : {row.label, row.control, row.spin}) page->EnableControl(id, r.edgeStyle != 0);
      break;
    case kPageLight: {
      // Only lights that are on can be selected; the page's other controls listed below follow the
      // current light.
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
      // Uses the same test as the command itself, so button and command agree.
      page->EnableControl(kIdClearTint, CanClearTint());
      break;
    default: break;
  }
}

// True only with a texture applied and some saturation left to remove. A light that is off does
// not count: if it alone has a saturation of 40, the result is false.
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
  // Comes before the first saturation is changed.
  record(kGroupLightColour);
  r.surfaceColor.saturation = 0;
  r.specularColor.saturation = 0;
  // Collects what changed, so that one show_edit call covers the surface, the specular colour and
  // each light touched.
  title::SceneUpdates u = title::kSurfaceColourFields.scene | title::kSpecularFields.scene;
  for (int i = 0; i < 4; ++i)
    if (r.lights[static_cast<std::size_t>(i)].on) {
      // Lights that are off are skipped and keep their saturation.
      r.lights[static_cast<std::size_t>(i)].color.saturation = 0;
      u |= title::update(SceneUpdate::LightColour, i);
    }
  show_edit(u);
  // With the saturations at 0 CanClearTint is now false, so on the texture page this also disables
  // the button.
  RefreshAttributePage();
}

// Null when the current page has no row for the colour button or that row's condition does not
// hold for the title.
const title::HsbColor* CTitleForgeView::ColourTarget() {
  const EditRow* row = page_row(kIdColourButton);
  if (row == nullptr) return nullptr;
  const title::TitleRecord& r = *doc_.current;
  const int light = r.currentLight & 3;
  return acts_now(row->when, r, light) ? row->field.colour(r, light) : nullptr;
}

// The colour is packed into one integer so that it can take the same apply() path as a number;
// RefreshAttributePage unpacks it for the swatch.
void CTitleForgeView::OnColourChosen(engine::RgbColour rgb) {
  if (const EditRow* row = page_row(kIdColourButton)) apply(*row, packed_rgb(rgb));
}

}  // namespace editor
