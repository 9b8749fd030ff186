// The title view's mouse modes: dragging the title, the current light or the texture wrap with the left
// or right button, the status texts of the placement fields, and the cursor keys of a one-character title.
#include <cstdio>

#include "editor/document/title_groups.h"
#include "editor/view/edit_rows.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/title_view.h"
#include "engine/support/app_strings.h"

namespace editor {
namespace {

// As the Location tool bar shows them.
using Length = unit::RoundedHundredths;
using Angle = unit::Degrees<1>;

}  // namespace

// The status texts of the placement fields; the other ids are the attribute commands'.
std::string PlacementStatusText(std::uint32_t id, const title::TitleRecord& r) {
  // The text from the string table is itself the printf format, so its conversions must match the
  // number, order and type of the arguments passed in the case for that id.
  const std::string f = engine::LoadAppString(id);
  // The mask keeps the index within 0..3, the four lights of a title.
  const int light = r.currentLight & 3;
  const title::TitleLight& l = r.lights[light];
  char buf[256];
  switch (id) {
    case kIdsTitlePositionStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), Length::shown(r.position[0]), Length::shown(r.position[1]),
                    Length::shown(r.position[2]));
      return buf;
    // The first two angles are stored in the other order and with the other sign than they are
    // shown: the first number is the negated orientation[1], the second the negated
    // orientation[0]. The third is shown as stored. The light direction and the texture
    // orientation follow the same pattern.
    case kIdsTitleOrientationStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), Angle::shown(-r.orientation[1]), Angle::shown(-r.orientation[0]),
                    Angle::shown(r.orientation[2]));
      return buf;
    // Lights are stored from 0 but numbered from 1 in the text, so index 2 reads as light 3.
    case kIdsLightPositionStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), light + 1, Length::shown(l.position[0]), Length::shown(l.position[1]),
                    Length::shown(l.position[2]));
      return buf;
    case kIdsLightDirectionStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), light + 1, Angle::shown(-l.angles[1]), Angle::shown(-l.angles[0]));
      return buf;
    case kIdsTexturePositionStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), Length::shown(r.wrapOrigin[0]), Length::shown(r.wrapOrigin[1]),
                    Length::shown(r.wrapOrigin[2]));
      return buf;
    case kIdsTextureOrientationStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), Angle::shown(-r.wrapAngles[1]), Angle::shown(-r.wrapAngles[0]),
                    Angle::shown(r.wrapAngles[2]));
      return buf;
    case kIdsTextureScaleStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), Length::shown(r.textureScale[0]), Length::shown(r.textureScale[1]));
      return buf;
    case kIdsTextureOriginStatus:
      std::snprintf(buf, sizeof buf, f.c_str(), Length::shown(r.textureOrigin[0]), Length::shown(r.textureOrigin[1]));
      return buf;
    default: return {};
  }
}

// The mouse mode and the button choose which one or two floats of the title record the drag
// changes; drag_to then writes through those pointers. A press is ignored while a drag is running,
// so a second button cannot replace the first one's targets, and also while an edit holds an
// invalid value.
void CTitleForgeView::OnButtonDown(bool right, std::int32_t x, std::int32_t y) {
  FrameControls* c = window_.Controls();
  if (invalidEdit_ || !renderer_ || drag_ || c == nullptr) return;
  title::TitleRecord& r = *doc_.current;
  // Kept local until the mode has supplied its targets: the early returns below leave drag_ empty,
  // so later mouse moves do nothing.
  auto d = std::make_unique<DragTracker>();
  std::int32_t group = 0;
  // A divisor is the mouse distance that changes its value by 1. Window y grows downward, so a
  // negative y divisor makes an upward drag raise the value: 75 up gives -75 / -75 = +1. A null
  // target switches that axis off, and its divisor of 1 is not used.
  auto set = [&](float* tx, float dx, float* ty, float dy, std::int32_t g, SceneUpdate u, std::uint32_t status) {
    d->targetX = tx, d->divisorX = dx, d->targetY = ty, d->divisorY = dy;
    group = g, d->update = u, d->statusTextId = status;
  };
  switch (c->Bars().mouseMode) {
    case kModeMoveObject:
      if (!right)
        set(&r.position[0], 75, &r.position[1], -75, kGroupPlacement, SceneUpdate::TitlePosition,
            kIdsTitlePositionStatus);
      else set(nullptr, 1, &r.position[2], -75, kGroupPlacement, SceneUpdate::TitlePosition, kIdsTitlePositionStatus);
      break;
    // Dragging 100 to the right adds 100 / -50 = -2 to orientation[0]; the status text negates
    // that angle and shows it as its second number.
    case kModeRotateObject:
      if (!right)
        set(&r.orientation[0], -50, &r.orientation[1], -50, kGroupPlacement, SceneUpdate::TitleOrientation,
            kIdsTitleOrientationStatus);
      else
        set(nullptr, 1, &r.orientation[2], -50, kGroupPlacement, SceneUpdate::TitleOrientation,
            kIdsTitleOrientationStatus);
      break;
    case kModeLight: {
      const int i = r.currentLight & 3;
      title::TitleLight& l = r.lights[i];
      // A light that is off cannot be dragged; leaving here comes before record(), so nothing has
      // been changed.
      if (!l.on) return;
      d->light = i;
      // A light of type 0 is placed by its angles, any other type by its position; target, scene
      // update and status text must change together.
      if (l.type != 0) {
        if (!right)
          set(&l.position[0], 75, &l.position[1], -75, kGroupLightColour, SceneUpdate::LightPosition,
              kIdsLightPositionStatus);
        else
          set(nullptr, 1, &l.position[2], -75, kGroupLightColour, SceneUpdate::LightPosition, kIdsLightPositionStatus);
      } else {
        if (!right)
          set(&l.angles[0], -50, &l.angles[1], -50, kGroupLightColour, SceneUpdate::LightPlacement,
              kIdsLightDirectionStatus);
        else
          set(nullptr, 1, &l.angles[2], -50, kGroupLightColour, SceneUpdate::LightPlacement, kIdsLightDirectionStatus);
      }
      break;
    }
    case kModeTexturePosition:
      if (!right)
        set(&r.wrapOrigin[0], 300, &r.wrapOrigin[1], -300, kGroupTexture, SceneUpdate::TextureWrap,
            kIdsTexturePositionStatus);
      else set(nullptr, 1, &r.wrapOrigin[2], -300, kGroupTexture, SceneUpdate::TextureWrap, kIdsTexturePositionStatus);
      break;
    // Here the horizontal movement turns angle 1 and the vertical one angle 0, the reverse of the
    // title's rotation. The divisor of 300 makes the wrap turn six times slower than the title's
    // 50.
    case kModeTextureRotation:
      if (!right)
        set(&r.wrapAngles[1], -300, &r.wrapAngles[0], -300, kGroupTexture, SceneUpdate::TextureWrap,
            kIdsTextureOrientationStatus);
      else
        set(nullptr, 1, &r.wrapAngles[2], -300, kGroupTexture, SceneUpdate::TextureWrap, kIdsTextureOrientationStatus);
      break;
    // The right button moves the texture origin on both axes here, while in the other modes it
    // changes a single value by vertical movement.
    case kModeTextureSize:
      if (!right)
        set(&r.textureScale[0], -300, &r.textureScale[1], -300, kGroupTexture, SceneUpdate::TextureWrap,
            kIdsTextureScaleStatus);
      else
        set(&r.textureOrigin[0], 300, &r.textureOrigin[1], -300, kGroupTexture, SceneUpdate::TextureWrap,
            kIdsTextureOriginStatus);
      break;
    default: return;
  }
  // Called once for the whole drag and before drag_to first writes to the title, not on each mouse
  // move.
  record(group);
  d->startX = x;
  d->startY = y;
  d->startValueX = d->targetX ? *d->targetX : 0.0f;
  d->startValueY = d->targetY ? *d->targetY : 0.0f;
  drag_ = std::move(d);
  // Anti-aliasing stays off for the redraws of the drag; OnButtonUp turns it on again.
  renderer_->SetDisplayAntiAlias(false);
  show_status(drag_->statusTextId);
}

// Each value is computed from the start point and start value, not from the previous move, so
// rounding does not add up and returning the mouse to the start gives the start value back. With a
// start value of 0.5 and a divisor of 75, a move of 150 gives 2.5.
void CTitleForgeView::drag_to(std::int32_t x, std::int32_t y) {
  DragTracker& d = *drag_;
  if (d.targetX) *d.targetX = static_cast<float>(x - d.startX) / d.divisorX + d.startValueX;
  if (d.targetY) *d.targetY = static_cast<float>(y - d.startY) / d.divisorY + d.startValueY;
  // Must follow the two writes, as the text is built from the values in the title record.
  show_status(d.statusTextId);
  renderer_->ApplySceneUpdates(title::update(d.update, d.light));
  renderer_->Redraw();
  doc_.SetModifiedFlag(true);
}

void CTitleForgeView::OnMouseMove(std::int32_t x, std::int32_t y) {
  if (drag_ && renderer_) drag_to(x, y);
}

// The release point is applied as a last move before the drag ends. The drag is dropped even when
// there is no renderer.
void CTitleForgeView::OnButtonUp(std::int32_t x, std::int32_t y) {
  if (!drag_) return;
  if (renderer_) drag_to(x, y);
  drag_.reset();
  if (!renderer_) return;
  renderer_->SetDisplayAntiAlias(true);
  // At display level 0 the picture drawn by the last drag_to stays as it is.
  if (app_.quality.displayLevel() != 0) renderer_->Redraw();
}

// Left and Right count as handled even when the title does not have exactly one character; other
// keys are passed back with false.
bool CTitleForgeView::OnKeyDown(int vk) {
  if (!renderer_ || (vk != kVirtualKeyLeft && vk != kVirtualKeyRight)) return false;
  title::TitleRecord& r = *doc_.current;
  if (r.charCount != 1) return true;
  // Adding 255 steps back by one without a negative remainder: 0 becomes 255 on Left, and 255
  // becomes 0 on Right.
  apply(edit_rows::kFirstCharacter, vk == kVirtualKeyLeft ? (r.chars[0] + 255) % 256 : (r.chars[0] + 1) % 256);
  return true;
}

}  // namespace editor
