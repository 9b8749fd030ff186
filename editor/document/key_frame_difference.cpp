// The key-frame difference mask and the shared-attribute copies.
#include <cmath>
#include <numbers>

#include "editor/document/key_frame_interpolator.h"

namespace editor {

using title::TitleRecord;

bool IsWholeTurn(double d) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  constexpr double kTolerance = 0.0001;
  double r = std::fabs(std::fmod(d, kTurn));
  return r <= kTolerance || r >= kTurn - kTolerance;
}

std::int32_t KeyFrameInterpolator::ComputeDifference() {
  const TitleRecord& a = *first;
  const TitleRecord& b = *last;
  std::uint32_t mask = 0;
  bool distinct = false;
  auto turns = [&](float x, float y) {
    if (!IsWholeTurn(double(x) - double(y))) distinct = true;
  };
  if (a.extrusion != b.extrusion) mask |= kDiffExtrusion;
  if (a.bevelBorder != b.bevelBorder || a.bevelDepth != b.bevelDepth || a.bevelIntensity != b.bevelIntensity)
    mask |= kDiffBevel;
  if (a.surfaceColor != b.surfaceColor || a.transparency != b.transparency) mask |= kDiffSurface;
  if (a.shininess != b.shininess) mask |= kDiffShininess;
  if (a.specularColor != b.specularColor) mask |= kDiffSpecular;
  if (a.orientation != b.orientation) {
    mask |= kDiffOrientation;
    for (int i = 0; i < 3; ++i) turns(a.orientation[i], b.orientation[i]);
  }
  if (a.position != b.position) mask |= kDiffPosition;
  if (a.cameraZ != b.cameraZ) mask |= kDiffCameraZ;
  if (a.fieldOfView != b.fieldOfView) mask |= kDiffFieldOfView;
  for (int i = 0; i < 4; ++i) {
    const title::TitleLight& la = a.lights[i];
    const title::TitleLight& lb = b.lights[i];
    if (!la.on) continue;
    if (la.color != lb.color) {
      mask |= kDiffLightColour << i;
      distinct = true;
    }
    if (la.type != 0) {
      if (la.position != lb.position) {
        mask |= kDiffLightPlacement << i;
        distinct = true;
      }
    } else if (la.angles[0] != lb.angles[0] || la.angles[1] != lb.angles[1]) {
      mask |= kDiffLightPlacement << i;
      turns(la.angles[0], lb.angles[0]);
      turns(la.angles[1], lb.angles[1]);
    }
  }
  if (a.ambientColor != b.ambientColor) mask |= kDiffAmbient;
  if (a.texture_applied()) {
    if (a.wrapOrigin != b.wrapOrigin || a.textureOrigin != b.textureOrigin || a.textureScale != b.textureScale) {
      mask |= kDiffTextureWrap;
      distinct = true;
    } else if (a.wrapAngles != b.wrapAngles) {
      mask |= kDiffTextureWrap;
      for (int i = 0; i < 3; ++i) turns(a.wrapAngles[i], b.wrapAngles[i]);
    }
  }
  if (a.backgroundImageOn == 0 && a.backgroundColor != b.backgroundColor) mask |= kDiffBackgroundColour;
  if (mask & 0xA01CFu) distinct = true;
  if (distinct) mask |= kDiffDistinctEnds;
  difference = static_cast<std::int32_t>(mask);
  return difference;
}

void KeyFrameInterpolator::CopySharedAttributes(TitleRecord& t, TitleRecord& s, bool moveImages) {
  t.charCount = s.charCount;
  t.chars = s.chars;
  t.faceName = s.faceName;
  t.style = s.style;
  t.titleSize = s.titleSize;
  t.spacing = s.spacing;
  t.edgeStyle = s.edgeStyle;
  t.currentLight = s.currentLight;
  t.scale = s.scale;
  t.extentX = s.extentX;
  t.extentY = s.extentY;
  for (int i = 0; i < 4; ++i) {
    t.lights[i].on = s.lights[i].on;
    t.lights[i].type = s.lights[i].type;
  }
  t.backgroundImageOn = s.backgroundImageOn;
  t.textureState = s.textureState;
  if (moveImages && &t != &s) {
    t.backgroundImage = s.backgroundImage;
    t.texture = s.texture;
    s.backgroundImage.release();
    s.texture.release();
  }
}

void KeyFrameInterpolator::CopyAttributeGroups(TitleRecord& t, const TitleRecord& s, std::int32_t mask) {
  auto m = static_cast<std::uint32_t>(mask);
  if (m & 0x3u) {
    t.extrusion = s.extrusion;
    t.bevelBorder = s.bevelBorder;
    t.bevelDepth = s.bevelDepth;
    t.edgeStyle = s.edgeStyle;
    t.bevelIntensity = s.bevelIntensity;
  }
  if (m & 0x3FE1Cu) {
    t.surfaceColor = s.surfaceColor;
    t.transparency = s.transparency;
    t.lights = s.lights;
    t.specularColor = s.specularColor;
    t.ambientColor = s.ambientColor;
    t.shininess = s.shininess;
    t.currentLight = s.currentLight;
  }
  if (m & 0x1E0u) {
    t.orientation = s.orientation;
    t.position = s.position;
    t.cameraZ = s.cameraZ;
    t.fieldOfView = s.fieldOfView;
  }
  if (m & kDiffTextureWrap) {
    t.wrapOrigin = s.wrapOrigin;
    t.wrapAngles = s.wrapAngles;
    t.textureOrigin = s.textureOrigin;
    t.textureScale = s.textureScale;
  }
  if (m & kDiffBackgroundColour) t.backgroundColor = s.backgroundColor;
}

}  // namespace editor
