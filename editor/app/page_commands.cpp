// The title view's handlers of the light, texture and background pages: light type and wrap combos,
// the light switches and current-light radios, "Use Image" of texture and background, Clear Tint and the
// colour dialog's target.
#include "editor/app/attribute_page_ids.h"
#include "editor/app/title_view.h"
#include "editor/document/title_groups.h"
#include "engine/support/colour.h"

namespace editor {

// Gate of the page handlers: a non-null result also proves that the renderer exists and that the
// page asked for is current, so callers use renderer_ without another test.
AttributePage* CTitleForgeView::page_on(int pageId) {
  FrameControls* c = window_.Controls();
  if (!renderer_ || c == nullptr || c->Page() == nullptr || c->Bars().currentPage != pageId) return nullptr;
  return c->Page();
}

void CTitleForgeView::OnLightType() {
  AttributePage* page = page_on(kPageLight);
  if (page == nullptr) return;
  const int index = page->ComboSelection(kIdLightTypeCombo);
  title::TitleRecord& r = *doc_.current;
  // The mask keeps the index within the four lights whatever the record holds; 5 becomes 1.
  const int light = r.currentLight & 3;
  // The combo may have no selection, and choosing the type already set must not count as a change.
  if ((index != 0 && index != 1) || r.lights[light].type == index) return;
  record(kGroupLightColour);
  r.lights[light].type = index;
  doc_.SyncOtherKeyFrame();
  renderer_->Update(SceneUpdate::LightType, light);
  RefreshLocationBar(true);
  changed();
}

void CTitleForgeView::OnWrapMode() {
  AttributePage* page = page_on(kPageTexture);
  if (page == nullptr) return;
  const int index = page->ComboSelection(kIdMappingCombo);
  title::TitleRecord& r = *doc_.current;
  if (index < 0 || static_cast<std::uint32_t>(index) == r.texture_wrap()) return;
  record(kGroupTexture);
  // The wrap mode fills the low 16 bits and the high 16 are kept: state 0x00010002 with index 1
  // becomes 0x00010001.
  r.textureState = (r.textureState & 0xFFFF0000u) | static_cast<std::uint32_t>(index & 0xFFFF);
  doc_.SyncOtherKeyFrame();
  renderer_->Update(SceneUpdate::TextureWrap);
  changed();
}

// Callers pass a light from 0 to 3, have checked the page and have already called record, so that
// one record can cover several changes.
void CTitleForgeView::switch_light(int light, bool on) {
  renderer_->Update(on ? SceneUpdate::EnableLight : SceneUpdate::DisableLight, light);
  // The renderer stores the switch in the record; the record holds it even for a renderer that does not.
  doc_.current->lights[light].on = on ? 1 : 0;
  // The sync follows both writes, so it sees the final switch.
  doc_.SyncOtherKeyFrame();
  changed();
}

void CTitleForgeView::OnLightSwitch(int light, bool checked) {
  if (page_on(kPageLight) == nullptr || light < 0 || light > 3) return;
  title::TitleRecord& r = *doc_.current;
  const bool on = r.lights[light].on != 0;
  // Checking a light that is not current also makes it current. With light 0 current, checking
  // light 2 moves currentLight to 2 and turns it on if it was off, under a single record taken
  // before either change.
  if (light != (r.currentLight & 3) && checked) {
    record(kGroupLightColour);
    r.currentLight = light;
    doc_.SyncOtherKeyFrame();
    if (on != checked) switch_light(light, checked);
  } else {
    if (on != checked) {
      record(kGroupLightColour);
      switch_light(light, checked);
    }
    // Turning off the current light hands the role to the lowest light still on. With 0 and 2 on
    // and 2 current, unchecking 2 makes 0 current. The switch is already cleared here, so the loop
    // cannot pick the same light; when none is on, currentLight stays.
    if (light == (r.currentLight & 3) && !checked) {
      for (int i = 0; i < 4; ++i)
        if (r.lights[i].on) {
          r.currentLight = i;
          doc_.SyncOtherKeyFrame();
          break;
        }
    }
  }
  RefreshAttributePage();
  RefreshLocationBar(true);
}

// Picking a light by its radio is treated as a selection, so neither record nor changed is called,
// and a light that is off may be picked.
void CTitleForgeView::OnCurrentLight(int light) {
  if (page_on(kPageLight) == nullptr || light < 0 || light > 3 || light == (doc_.current->currentLight & 3)) return;
  doc_.current->currentLight = light;
  doc_.SyncOtherKeyFrame();
  RefreshAttributePage();
  RefreshLocationBar(true);
}

bool CTitleForgeView::OnUseTexture(bool checked) {
  if (page_on(kPageTexture) == nullptr) return false;
  title::TitleRecord& r = *doc_.current;
  // Returning true says that use was asked for while there is no image; the record is unchanged
  // and the page is refreshed.
  if (checked && !r.texture.filled()) {
    RefreshAttributePage();
    return true;
  }
  if (checked != r.texture_applied()) {
    record(kGroupTexture);
    // No field is written here: the applied state is left to the renderer's Update, so the sync
    // must come after it. OnUseBackground writes its own field and can sync first.
    renderer_->Update(checked ? SceneUpdate::ShowTexture : SceneUpdate::HideTexture);
    doc_.SyncOtherKeyFrame();
    changed();
  }
  RefreshAttributePage();
  return false;
}

bool CTitleForgeView::OnUseBackground(bool checked) {
  if (page_on(kPageBackground) == nullptr) return false;
  title::TitleRecord& r = *doc_.current;
  if (checked && !r.backgroundImage.filled()) {
    RefreshAttributePage();
    return true;
  }
  if (checked != (r.backgroundImageOn != 0)) {
    record(kGroupBackgroundColour);
    r.backgroundImageOn = checked ? 1 : 0;
    doc_.SyncOtherKeyFrame();
    renderer_->Update(SceneUpdate::BackgroundSwitch);
    changed();
  }
  RefreshAttributePage();
  return false;
}

bool CTitleForgeView::CanClearTint() const {
  const title::TitleRecord& r = *doc_.current;
  if (!r.texture_applied()) return false;
  // Saturation 0 means a grey without hue. The tests match what OnClearTint resets, so lights that
  // are off do not count.
  if (r.surfaceColor.saturation != 0 || r.specularColor.saturation != 0) return true;
  for (const title::TitleLight& l : r.lights)
    if (l.on && l.color.saturation != 0) return true;
  return false;
}

void CTitleForgeView::OnClearTint() {
  if (!renderer_ || !CanClearTint()) return;
  title::TitleRecord& r = *doc_.current;
  // One record covers the surface, the specular colour and the lights. Hue and brightness stay, so
  // a red of saturation 200 turns into a grey of the same brightness.
  record(kGroupLightColour);
  r.surfaceColor.saturation = 0;
  r.specularColor.saturation = 0;
  renderer_->Update(SceneUpdate::SpecularColour);
  renderer_->Update(SceneUpdate::TitleColour);
  for (int i = 0; i < 4; ++i)
    if (r.lights[i].on) {
      r.lights[i].color.saturation = 0;
      renderer_->Update(SceneUpdate::LightColour, i);
    }
  doc_.SyncOtherKeyFrame();
  RefreshAttributePage();
  changed();
}

// The result points into the current record, so writing through it edits the title directly. Null
// means that the page has no colour to set now, as with a light that is off or a background
// covered by its image.
title::HsbColor* CTitleForgeView::ColourTarget() {
  FrameControls* c = window_.Controls();
  if (!renderer_ || c == nullptr) return nullptr;
  title::TitleRecord& r = *doc_.current;
  const FrameBarsState& bars = c->Bars();
  switch (bars.currentPage) {
    case kPageColour:
      return bars.adjustedItem == kAdjustSurface    ? &r.surfaceColor
             : bars.adjustedItem == kAdjustSpecular ? &r.specularColor
                                                    : &r.ambientColor;
    case kPageLight: return r.lights[r.currentLight & 3].on ? &r.lights[r.currentLight & 3].color : nullptr;
    case kPageBackground: return r.backgroundImageOn == 0 ? &r.backgroundColor : nullptr;
    default: return nullptr;
  }
}

void CTitleForgeView::OnColourChosen(engine::RgbColour rgb) {
  // A non-null target implies that the controls exist, which the next use of Controls() relies on.
  // The pointer is taken before record, so record must leave the current title in place.
  title::HsbColor* target = ColourTarget();
  if (target == nullptr) return;
  title::TitleRecord& r = *doc_.current;
  const int page = window_.Controls()->Bars().currentPage;
  record(page == kPageBackground ? kGroupBackgroundColour : kGroupLightColour);
  *target = engine::RGBToHSB(rgb);
  // Addresses are compared, not colours, since two fields may hold the same value. Whatever
  // matches none of the four is the current light's colour.
  if (target == &r.surfaceColor) renderer_->Update(SceneUpdate::TitleColour);
  else if (target == &r.specularColor) renderer_->Update(SceneUpdate::SpecularColour);
  else if (target == &r.ambientColor) renderer_->Update(SceneUpdate::AmbientLight);
  else if (target == &r.backgroundColor) renderer_->Update(SceneUpdate::BackgroundColour);
  else renderer_->Update(SceneUpdate::LightColour, r.currentLight & 3);
  doc_.SyncOtherKeyFrame();
  RefreshAttributePage();
  changed();
}

}  // namespace editor
