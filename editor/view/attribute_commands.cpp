// The title view's attribute commands: the Standard tool bar's title edit, font combo, style, size and
// spacing commands, the shape page's edits and the sliders of the colour, light, camera and background pages.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/document/title_groups.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/edit_values.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/idle_step.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/page_edits.h"
#include "editor/view/title_view.h"
#include "editor/view/view_commands.h"
#include "engine/support/app_strings.h"
#include "engine/support/colour.h"
#include "engine/support/message_box.h"

namespace editor {
namespace {

constexpr char kReplacementFace[] = "Arial";

// Shown as trunc(v * 100 + 0.5); read back as n * 0.01.
std::int32_t hundredths(double v) { return static_cast<std::int32_t>(std::trunc(v * 100.0 + 0.5)); }

std::string format3(std::uint32_t id, int a, int b, int c) {
  const std::string f = engine::LoadAppString(id);
  char text[256];
  std::snprintf(text, sizeof text, f.c_str(), a, b, c);
  return text;
}

}  // namespace

void CTitleForgeView::record(std::int32_t group) {
  StopPlayback();
  doc_.PushUndo(group);
}

void CTitleForgeView::changed() {
  if (renderer_) renderer_->Redraw();
  doc_.SetModifiedFlag(true);
}

void CTitleForgeView::show_status(std::uint32_t id) {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  const title::TitleRecord& r = *doc_.current;
  auto hsb = [&](std::uint32_t sid, const title::HsbColor& h) {
    return format3(sid, h.brightness, h.saturation, h.hue);
  };
  std::string text;
  char buf[256];
  switch (id) {
    case kIdsLightColourStatus: {
      const title::TitleLight& l = r.lights[r.currentLight & 3];
      const std::string f = engine::LoadAppString(id);
      std::snprintf(buf, sizeof buf, f.c_str(), (r.currentLight & 3) + 1, l.color.brightness, l.color.saturation,
                    l.color.hue);
      text = buf;
      break;
    }
    case kIdsAmbientColourStatus: text = hsb(id, r.ambientColor); break;
    case kIdsSurfaceColourStatus: text = hsb(id, r.surfaceColor); break;
    case kIdsSpecularColourStatus: text = hsb(id, r.specularColor); break;
    case kIdsBackgroundColourStatus: text = hsb(id, r.backgroundColor); break;
    case kIdsFocalLengthStatus: {
      const double half = r.fieldOfView * 3.14159265358979323846 / 360.0;
      const int focal = static_cast<int>(std::trunc(17.5 / std::tan(half) + 0.5));
      std::snprintf(buf, sizeof buf, engine::LoadAppString(id).c_str(), focal,
                    static_cast<int>(std::trunc(r.fieldOfView + 0.5)));
      text = buf;
      break;
    }
    case kIdsCameraDistanceStatus:
      std::snprintf(buf, sizeof buf, engine::LoadAppString(id).c_str(),
                    static_cast<int>(std::trunc(r.cameraZ * -10.0 + 0.5)));
      text = buf;
      break;
    case kIdsShininessStatus:
      std::snprintf(buf, sizeof buf, engine::LoadAppString(id).c_str(), r.shininess);
      text = buf;
      break;
    default: text = PlacementStatusText(id, r); break;
  }
  c->SetMessageText(text);
  // The placement texts also bring the Location tool bar's numbers up to date.
  if ((id >= kIdsTitlePositionStatus && id <= kIdsLightDirectionStatus) ||
      (id >= kIdsTexturePositionStatus && id <= kIdsTextureScaleStatus))
    RefreshLocationBar(false);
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

void CTitleForgeView::CheckFontFace(bool showMessage) {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  const std::string face = doc_.current->face_name();
  if (c->HasFace(face)) return;
  if (showMessage) engine::AppMessageBox(kMsgFaceMissing, face);
  doc_.current->set_face_name(kReplacementFace);
}

void CTitleForgeView::RefreshTitleControls() {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  const title::TitleRecord& r = *doc_.current;
  c->SetTitleText(CellsToTitleText(r.chars.data(), std::clamp(r.charCount, 0, title::kMaxTitleChars)));
  c->SelectFace(r.face_name());
  c->AnimationBar().SetEditInt(kIdFrameCountEdit, doc_.settings.frameCount);
  invalidEdit_ = false;
}

void CTitleForgeView::RefreshAttributePage() {
  FrameControls* c = window_.Controls();
  AttributePage* page = c != nullptr ? c->Page() : nullptr;
  if (page == nullptr) {
    invalidEdit_ = false;
    return;
  }
  const title::TitleRecord& r = *doc_.current;
  const FrameBarsState& bars = c->Bars();
  switch (bars.currentPage) {
    case kPageShape: {
      page->SetComboSelection(kIdEdgeCombo, r.edgeStyle & 0xFF);
      const bool edged = r.edgeStyle != 0;
      for (const PageEdit& e : kShapeEdits) {
        if (e.needsEdge)
          for (int id : {e.label, e.edit, e.spin}) page->EnableControl(id, edged);
        page->SetEditInt(e.edit, hundredths(r.*(e.field)));
      }
      break;
    }
    case kPageColour: {
      const title::HsbColor& col = bars.adjustedItem == kAdjustSurface    ? r.surfaceColor
                                   : bars.adjustedItem == kAdjustSpecular ? r.specularColor
                                                                          : r.ambientColor;
      if (bars.adjustedItem == kAdjustSpecular) page->SetSlider(kIdShininessSlider, r.shininess - 1);
      page->SetSlider(kIdSurfaceBrightness, col.brightness);
      page->SetSlider(kIdSurfaceSaturation, col.saturation);
      page->SetSlider(kIdSurfaceHue, col.hue);
      page->SetSwatch(engine::HSBToRGB(col));
      break;
    }
    case kPageLight: {
      const int cur = r.currentLight & 3;
      for (int i = 0; i < 4; ++i) {
        page->SetCheck(kIdCurrentLightFirst + i, i == cur);
        page->EnableControl(kIdCurrentLightFirst + i, r.lights[i].on != 0);
        page->SetCheck(kIdLightSwitchFirst + i, r.lights[i].on != 0);
      }
      const title::TitleLight& l = r.lights[cur];
      page->SetSlider(kIdLightBrightness, l.color.brightness);
      page->SetSlider(kIdLightSaturation, l.color.saturation);
      page->SetSlider(kIdLightHue, l.color.hue);
      page->SetSwatch(engine::HSBToRGB(l.color));
      page->SetComboSelection(kIdLightTypeCombo, l.type != 0 ? 1 : 0);
      for (int id :
           {kIdLightTypeCombo, kIdColourButton, kIdLightBrightness, kIdLightSaturation, kIdLightHue, kIdPositionLight,
            kIdLightModeLabel, kIdColourLabel, kIdBrightnessLabel, kIdSaturationLabel, kIdHueLabel, kIdNoteLabel})
        page->EnableControl(id, l.on != 0);
      break;
    }
    case kPageCamera:
      page->SetSlider(kIdFieldOfViewSlider, static_cast<int>(std::trunc(r.fieldOfView * 5.0 + 0.5)));
      page->SetSlider(kIdDistanceSlider, static_cast<int>(std::trunc(r.cameraZ * -10.0 + 0.5)));
      break;
    case kPageBackground: {
      page->SetCheck(kIdUseBackground, r.backgroundImageOn != 0);
      for (int id : {kIdColourButton, kIdColourLabel, kIdBrightnessLabel, kIdSaturationLabel, kIdHueLabel,
                     kIdBackgroundBrightness, kIdBackgroundSaturation, kIdBackgroundHue})
        page->EnableControl(id, r.backgroundImageOn == 0);
      page->SetSlider(kIdBackgroundBrightness, r.backgroundColor.brightness);
      page->SetSlider(kIdBackgroundSaturation, r.backgroundColor.saturation);
      page->SetSlider(kIdBackgroundHue, r.backgroundColor.hue);
      page->SetSwatch(engine::HSBToRGB(r.backgroundColor));
      break;
    }
    case kPageTexture: {
      const bool applied = r.texture_applied();
      page->SetCheck(kIdUseTexture, applied);
      page->SetComboSelection(kIdMappingCombo, static_cast<int>(r.texture_wrap()));
      for (int id :
           {kIdMappingCombo, kIdMappingLabel, kIdNoteLabel, kIdPositionTexture, kIdRotateTexture, kIdResizeTexture})
        page->EnableControl(id, applied);
      page->EnableControl(kIdClearTint, CanClearTint());
      break;
    }
    default: break;
  }
  invalidEdit_ = false;
}

void CTitleForgeView::OnTitleEditDone() {
  FrameControls* c = window_.Controls();
  if (!renderer_ || !active() || c == nullptr) return;
  const TitleBytes bytes = TitleTextToBytes(c->TitleText());
  if (!bytes.refused.empty()) {
    // The title keeps its text, and the edit shows it again before the box takes the focus: the commit
    // that focus loss runs then finds nothing to refuse, and one refusal shows one box.
    RefreshTitleControls();
    engine::AppMessageBox(kMsgCharacterNotInCodePage, bytes.refused);
    return;
  }
  const TitleCells t = TitleTextToCells(bytes.bytes);
  title::TitleRecord& r = *doc_.current;
  const bool same = t.count == r.charCount && std::equal(t.cells.begin(), t.cells.begin() + t.count, r.chars.begin()) &&
                    renderer_->BuiltCharCount() == t.count;
  if (same) return;
  record(kGroupText);
  r.chars = t.cells;
  r.charCount = t.count;
  doc_.SyncOtherKeyFrame();
  renderer_->Rebuild(engine::kBuildNewCells);
  changed();
}

void CTitleForgeView::OnFontSelected() {
  FrameControls* c = window_.Controls();
  if (!renderer_ || c == nullptr) return;
  const std::string face = c->SelectedFace();
  if (face.empty() || face == doc_.current->face_name()) return;
  record(kGroupText);
  doc_.current->set_face_name(face);
  doc_.SyncOtherKeyFrame();
  renderer_->Rebuild(engine::kBuildGlyphs);
  changed();
}

void CTitleForgeView::OnStyleToggle(int command) {
  if (!renderer_) return;
  record(kGroupText);
  doc_.current->style ^= command == kCmdBold ? 1 : 2;
  doc_.SyncOtherKeyFrame();
  renderer_->Rebuild(engine::kBuildGlyphs);
  changed();
}

void CTitleForgeView::OnCharacterSize(int command) {
  if (!renderer_ || !active()) return;
  title::TitleRecord& r = *doc_.current;
  const std::int32_t k = CharacterSizeStep(r.scale[0]);
  const std::int32_t next = command == kCmdLargerChars ? k + 1 : std::max(k - 1, 1);
  const float s = static_cast<float>(next * 0.05);
  if (r.scale[0] == s && r.scale[1] == s && r.scale[2] == s) return;
  record(kGroupPlacement);
  r.scale = {s, s, s};
  renderer_->Update(SceneUpdate::TitleOrientation);
  changed();
}

void CTitleForgeView::OnCharacterSpacing(int command) {
  if (!renderer_ || !active()) return;
  title::TitleRecord& r = *doc_.current;
  const std::int32_t k = CharacterSpacingStep(r.spacing);
  const double s = (command == kCmdMoreSpacing ? k + 1 : std::max(k - 1, 0)) * 0.05;
  if (s == r.spacing) return;
  record(kGroupSpacing);
  r.spacing = s;
  doc_.SyncOtherKeyFrame();
  renderer_->Rebuild(engine::kBuildFromExtrusion);
  changed();
}

void CTitleForgeView::OnTextureFilter() {
  if (!renderer_) return;
  doc_.current->renderFlags ^= title::kRenderLinearFilter;
  doc_.SyncOtherKeyFrame();
  renderer_->Update(SceneUpdate::RenderState);
  renderer_->Redraw();
}

CommandState CTitleForgeView::UpdateCommand(int command) const {
  const ViewCommandRow* row = FindViewCommand(command);
  return row != nullptr ? row->update(*this) : CommandState{true, false};
}

void CTitleForgeView::OnShapeEdit(int editId) {
  FrameControls* c = window_.Controls();
  AttributePage* page = c != nullptr ? c->Page() : nullptr;
  if (!renderer_ || !active() || page == nullptr || c->Bars().currentPage != kPageShape) return;
  const PageEdit* e = find_shape_edit(editId);
  if (e == nullptr) return;
  std::int32_t n = 0;
  if (!ReadIntEdit(editId, *page, 0, 32767, n)) return;
  title::TitleRecord& r = *doc_.current;
  const double v = n * 0.01;
  if (r.*(e->field) == v) return;
  record(e->undo);
  r.*(e->field) = v;
  doc_.SyncOtherKeyFrame();
  renderer_->Rebuild(e->level);
  changed();
}

void CTitleForgeView::OnEdgeStyle() {
  FrameControls* c = window_.Controls();
  AttributePage* page = c != nullptr ? c->Page() : nullptr;
  if (!renderer_ || page == nullptr) return;
  const int index = page->ComboSelection(kIdEdgeCombo);
  if (index < 0) return;
  const std::int32_t style = index == 0 ? 0 : index + 0x100;
  if (style == doc_.current->edgeStyle) return;
  record(kGroupShape);
  doc_.current->edgeStyle = style;
  doc_.SyncOtherKeyFrame();
  RefreshAttributePage();
  renderer_->Rebuild(engine::kBuildFromBevel);
  changed();
}

void CTitleForgeView::OnOtherScroll() {
  if (renderer_) renderer_->SetDisplayAntiAlias(true);
}

void CTitleForgeView::OnSliderScroll(int sliderId, std::int32_t position, bool endTracking) {
  FrameControls* c = window_.Controls();
  if (!renderer_ || c == nullptr) return;
  renderer_->SetDisplayAntiAlias(false);
  title::TitleRecord& r = *doc_.current;
  const FrameBarsState& bars = c->Bars();
  std::int32_t group = 0;
  std::int32_t* target = nullptr;
  SceneUpdate update = SceneUpdate::TitleColour;
  int arg = 0;
  std::uint32_t status = 0;
  float* floatTarget = nullptr;
  float floatValue = 0.0f;
  AttributePage* page = c->Page();

  auto colour_field = [](title::HsbColor& h, int which) -> std::int32_t* {
    return which == 0 ? &h.brightness : which == 1 ? &h.saturation : &h.hue;
  };
  if (sliderId >= kIdSurfaceBrightness && sliderId <= kIdSurfaceHue) {
    group = kGroupLightColour;
    const int which = sliderId - kIdSurfaceBrightness;
    if (bars.adjustedItem == kAdjustSurface) {
      target = colour_field(r.surfaceColor, which), update = SceneUpdate::TitleColour, status = kIdsSurfaceColourStatus;
    } else if (bars.adjustedItem == kAdjustSpecular) {
      target = colour_field(r.specularColor, which), update = SceneUpdate::SpecularColour,
      status = kIdsSpecularColourStatus;
    } else {
      target = colour_field(r.ambientColor, which), update = SceneUpdate::AmbientLight,
      status = kIdsAmbientColourStatus;
    }
  } else if (sliderId == kIdShininessSlider) {
    group = kGroupLightColour, target = &r.shininess, update = SceneUpdate::Shininess, status = kIdsShininessStatus;
    position += 1;
  } else if (sliderId >= kIdLightBrightness && sliderId <= kIdLightHue) {
    arg = r.currentLight & 3;
    group = kGroupLightColour, target = colour_field(r.lights[arg].color, sliderId - kIdLightBrightness);
    update = SceneUpdate::LightColour, status = kIdsLightColourStatus;
  } else if (sliderId == kIdFieldOfViewSlider) {
    group = kGroupCamera, floatTarget = &r.fieldOfView, floatValue = static_cast<float>(position * 0.2);
    update = SceneUpdate::CameraAngle, status = kIdsFocalLengthStatus;
  } else if (sliderId == kIdDistanceSlider) {
    group = kGroupCamera, floatTarget = &r.cameraZ, floatValue = static_cast<float>(-position * 0.1);
    update = SceneUpdate::CameraPosition, status = kIdsCameraDistanceStatus;
  } else if (sliderId >= kIdBackgroundBrightness && sliderId <= kIdBackgroundHue) {
    if (r.backgroundImageOn == 0) {
      group = kGroupBackgroundColour, target = colour_field(r.backgroundColor, sliderId - kIdBackgroundBrightness);
      update = SceneUpdate::BackgroundColour, status = kIdsBackgroundColourStatus;
    }
  }

  const bool differs = target != nullptr ? *target != position : floatTarget != nullptr && *floatTarget != floatValue;
  if (differs) {
    record(group);
    if (target != nullptr) *target = position;
    if (floatTarget != nullptr) *floatTarget = floatValue;
    doc_.SyncOtherKeyFrame();
    // The camera angle applies at every render: no setter to call.
    if (update != SceneUpdate::CameraAngle) renderer_->Update(update, arg);
    if (page != nullptr && status != kIdsFocalLengthStatus && status != kIdsCameraDistanceStatus &&
        status != kIdsShininessStatus) {
      const title::HsbColor* swatch = nullptr;
      if (status == kIdsSurfaceColourStatus) swatch = &r.surfaceColor;
      if (status == kIdsSpecularColourStatus) swatch = &r.specularColor;
      if (status == kIdsAmbientColourStatus) swatch = &r.ambientColor;
      if (status == kIdsLightColourStatus) swatch = &r.lights[arg].color;
      if (status == kIdsBackgroundColourStatus) swatch = &r.backgroundColor;
      if (swatch != nullptr) page->SetSwatch(engine::HSBToRGB(*swatch));
    }
    show_status(status);
    // The rest of the drag belongs to the same undo step.
    doc_.undoEnabled = 0;
    sliderTracking_ = true;
    if (!endTracking) {
      renderer_->Redraw();
      doc_.SetModifiedFlag(true);
    } else {
      doc_.SetModifiedFlag(true);
    }
  }
  if (endTracking) {
    doc_.undoEnabled = 1;
    sliderTracking_ = false;
    renderer_->SetDisplayAntiAlias(true);
    if (app_.quality.displayLevel() != 0 || differs) renderer_->Redraw();
  }
}

void CTitleForgeView::OnEnter(int focusedEditId) {
  switch (focusedEditId) {
    case kIdTitleEdit: OnTitleEditDone(); break;
    case kIdFrameCountEdit: OnFrameCountEdit(); break;
    case kIdLocationEditX:
    case kIdLocationEditY:
    case kIdLocationEditZ: OnLocationEdit(focusedEditId); break;
    default:
      if (find_shape_edit(focusedEditId) != nullptr) OnShapeEdit(focusedEditId);
      break;
  }
}

}  // namespace editor
