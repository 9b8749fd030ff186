// The Location tool bar seen from the title view: its numbers and picture by mouse mode, and the edits
// X, Y, Z that place the title, the current light or the texture wrap.
#include <cmath>

#include "editor/document/title_groups.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/title_view.h"

namespace editor {
namespace {

constexpr double kPi = 3.14159265358979323846;

int hundredths_round(double v) { return static_cast<int>(std::floor(v * 100.0 + 0.5)); }
int degrees_round(double a) { return static_cast<int>(std::floor(a * 180.0 / kPi + 0.5)); }

// What the three edits show in a mode: each a field, its sign and unit, or none (disabled).
struct LocationField {
  float* field = nullptr;
  bool angle = false;
  float sign = 1.0f;
};
struct LocationLayout {
  int context = kIdLocationTitleOrientation;
  LocationField axis[3];
  SceneUpdate update = SceneUpdate::TitlePosition;
  std::int32_t group = kGroupPlacement;
};

LocationLayout layout_of(int mode, title::TitleRecord& r) {
  LocationLayout l;
  auto lengths = [](auto& v, int count) {
    LocationLayout out;
    for (int i = 0; i < count; ++i) out.axis[i] = {&v[static_cast<std::size_t>(i)], false, 1.0f};
    return out;
  };
  // X shows minus the angle about y, Y minus the angle about x, Z the angle about z.
  auto angles = [](std::array<float, 3>& v, bool withZ) {
    LocationLayout out;
    out.axis[0] = {&v[1], true, -1.0f};
    out.axis[1] = {&v[0], true, -1.0f};
    if (withZ) out.axis[2] = {&v[2], true, 1.0f};
    return out;
  };
  title::TitleLight& light = r.lights[static_cast<std::size_t>(r.currentLight & 3)];
  switch (mode) {
    case kModeMoveObject:
      l = lengths(r.position, 3);
      l.context = kIdLocationTitlePosition;
      l.update = SceneUpdate::TitlePosition;
      break;
    case kModeLight:
      if (!light.on) l = LocationLayout{};
      else if (light.type != 0) l = lengths(light.position, 3), l.update = SceneUpdate::LightPosition;
      else l = angles(light.angles, false), l.update = SceneUpdate::LightPlacement;
      l.context = kIdLocationLightPosition;
      l.group = kGroupLightColour;
      break;
    case kModeTexturePosition:
    case kModeTextureRotation:
    case kModeTextureSize:
      if (!r.texture_applied()) l = LocationLayout{};
      else if (mode == kModeTexturePosition) l = lengths(r.wrapOrigin, 3);
      else if (mode == kModeTextureRotation) l = angles(r.wrapAngles, true);
      else l = lengths(r.textureScale, 2);
      l.context = mode == kModeTexturePosition   ? kIdLocationTexturePosition
                  : mode == kModeTextureRotation ? kIdLocationTextureOrientation
                                                 : kIdLocationTextureSize;
      l.update = SceneUpdate::TextureWrap;
      l.group = kGroupTexture;
      break;
    default:
      l = angles(r.orientation, true);
      l.context = kIdLocationTitleOrientation;
      l.update = SceneUpdate::TitleOrientation;
      break;
  }
  return l;
}

int shown_value(const LocationField& f) {
  return f.angle ? degrees_round(f.sign * *f.field) : hundredths_round(*f.field);
}

}  // namespace

void CTitleForgeView::RefreshLocationBar(bool redraw) {
  FrameControls* c = window_.Controls();
  LocationBar* bar = c != nullptr ? c->Location() : nullptr;
  if (bar == nullptr) return;
  const LocationLayout l = layout_of(c->Bars().mouseMode, *doc_.current);
  if (redraw) bar->SetLocationContext(l.context);
  for (int i = 0; i < 3; ++i) {
    const LocationField& f = l.axis[i];
    if (f.field != nullptr) bar->SetEditInt(kIdLocationEditX + i, shown_value(f));
    else if (redraw) bar->BlankEdit(kIdLocationEditX + i);
  }
  if (redraw) {
    bar->EnableXY(l.axis[0].field != nullptr);
    bar->EnableZ(l.axis[2].field != nullptr);
  }
  invalidEdit_ = false;
}

void CTitleForgeView::OnLocationEdit(int editId) {
  FrameControls* c = window_.Controls();
  LocationBar* bar = c != nullptr ? c->Location() : nullptr;
  if (!renderer_ || !active() || bar == nullptr || editId < kIdLocationEditX || editId > kIdLocationEditZ) return;
  title::TitleRecord& r = *doc_.current;
  const LocationLayout l = layout_of(c->Bars().mouseMode, r);
  const LocationField& f = l.axis[editId - kIdLocationEditX];
  if (f.field == nullptr) return;
  std::int32_t n = 0;
  if (!ReadIntEdit(editId, *bar, -32767, 32767, n)) return;
  const float value = f.angle ? static_cast<float>(f.sign * n * kPi / 180.0) : static_cast<float>(n * 0.01);
  if (*f.field == value) return;
  record(l.group);
  *f.field = value;
  doc_.SyncOtherKeyFrame();
  renderer_->Update(l.update, r.currentLight & 3);
  RefreshLocationBar(false);
  changed();
}

}  // namespace editor
