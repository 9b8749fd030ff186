#include "editor/document/title_groups.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "title/title_field_groups.h"

namespace editor {

void zero_title_record(title::TitleRecord& r) {
  r.texture.release();
  r.backgroundImage.release();
  r.recordSize = 0;
  r.charCount = 0;
  r.chars.fill(0);
  r.faceName.fill(0);
  r.style = 0;
  r.titleSize = r.spacing = 0.0;
  r.curveSteps = r.lineSteps = 0;
  r.extrusion = r.bevelBorder = r.bevelDepth = 0.0;
  r.roundSteps = 0;
  r.insetFraction = 0.0;
  r.renderFlags = 0;
  r.creaseSharp = r.creaseSmooth = 0.0;
  r.edgeStyle = r.shininess = 0;
  r.surfaceColor = r.specularColor = r.backgroundColor = r.ambientColor = {};
  r.transparency = 0;
  r.position.fill(0);
  r.orientation.fill(0);
  r.backgroundImageOn = 0;
  r.lights.fill(title::TitleLight{});
  r.currentLight = 0;
  r.legacyAmbient = r.cameraParamA = r.cameraParamB = r.cameraZ = r.fieldOfView = 0.0f;
  r.textureState = 0;
  r.scale.fill(0);
  r.bevelIntensity = 0.0;
  r.extentX = r.extentY = 0;
  r.wrapOrigin.fill(0);
  r.wrapAngles.fill(0);
  r.textureOrigin.fill(0);
  r.textureScale.fill(0);
}

namespace {

// The undo groups that copy record fields, each with its fields.
template <typename Group>
struct UndoRow {
  std::int32_t bit;
  Group fields;
};
template <typename Group>
UndoRow(std::int32_t, Group) -> UndoRow<Group>;

constexpr std::tuple kUndoRows{
    UndoRow{kGroupShape, title::kShapeFields},
    UndoRow{kGroupLightColour, title::kLightColourFields},
    UndoRow{kGroupTexture, title::kTextureFields},
    UndoRow{kGroupCamera, title::kCameraFields},
    UndoRow{kGroupBackgroundColour, title::kBackgroundFields},
    UndoRow{kGroupText, title::kTextFields},
    UndoRow{kGroupSpacing, title::kSpacingFields},
    UndoRow{kGroupPlacement, title::kPlacementFields},
};

}  // namespace

void copy_field_groups(title::TitleRecord& t, const title::TitleRecord& s, std::int32_t groups) {
  std::apply([&](const auto&... row) { ((groups & row.bit ? row.fields.copy(t, s) : void()), ...); }, kUndoRows);
}

std::int32_t saturate_to_int32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace editor
