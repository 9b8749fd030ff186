#include "editor/document/title_groups.h"

#include <cmath>
#include <limits>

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

void copy_field_groups(title::TitleRecord& t, const title::TitleRecord& s, std::int32_t groups) {
  if (groups & kGroupShape) {
    t.extrusion = s.extrusion;
    t.bevelBorder = s.bevelBorder;
    t.bevelDepth = s.bevelDepth;
    t.edgeStyle = s.edgeStyle;
    t.bevelIntensity = s.bevelIntensity;
  }
  if (groups & kGroupLightColour) {
    t.shininess = s.shininess;
    t.surfaceColor = s.surfaceColor;
    t.transparency = s.transparency;
    t.specularColor = s.specularColor;
    t.ambientColor = s.ambientColor;
    t.legacyAmbient = s.legacyAmbient;
    t.currentLight = s.currentLight;
    t.lights = s.lights;
  }
  if (groups & kGroupTexture) {
    t.textureState = s.textureState;
    t.wrapOrigin = s.wrapOrigin;
    t.wrapAngles = s.wrapAngles;
    t.textureOrigin = s.textureOrigin;
    t.textureScale = s.textureScale;
  }
  if (groups & kGroupCamera) {
    t.cameraParamA = s.cameraParamA;
    t.cameraParamB = s.cameraParamB;
    t.cameraZ = s.cameraZ;
    t.fieldOfView = s.fieldOfView;
  }
  if (groups & kGroupBackgroundColour) {
    t.backgroundImageOn = s.backgroundImageOn;
    t.backgroundColor = s.backgroundColor;
  }
  if (groups & kGroupText) {
    t.charCount = s.charCount;
    t.chars = s.chars;
    t.faceName = s.faceName;
    t.style = s.style;
  }
  if (groups & kGroupSpacing) t.spacing = s.spacing;
  if (groups & kGroupPlacement) {
    t.position = s.position;
    t.orientation = s.orientation;
    t.scale = s.scale;
  }
}

std::int32_t saturate_to_int32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace editor
