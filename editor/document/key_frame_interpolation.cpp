// Interpolation of one frame: x(a) = (A.x (L - a) + B.x a) / L with L = frameCount - 1, in double for
// floating fields and in integers truncating toward zero for integer fields; fields equal in both key
// frames are left as they are in the working record.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/document/key_frame_interpolator.h"
#include "editor/document/title_groups.h"
#include "engine/support/colour.h"

namespace editor {

using title::HsbColor;
using title::TitleRecord;

namespace {

struct Frame {
  std::int64_t a;
  std::int64_t L;

  double lerp(double x, double y) const { return (x * double(L - a) + y * double(a)) / double(L); }
  std::int32_t lerp(std::int32_t x, std::int32_t y) const {
    // 64-bit products: the result lies between x and y, so it fits again.
    return static_cast<std::int32_t>((std::int64_t(x) * (L - a) + std::int64_t(y) * a) / L);
  }
  template <typename T>
  void field(T& out, T x, T y) const {
    if (x != y) out = static_cast<T>(lerp(x, y));
  }
  void floats(float& out, float x, float y) const {
    if (x != y) out = static_cast<float>(lerp(double(x), double(y)));
  }
  template <std::size_t N>
  void floats(std::array<float, N>& out, const std::array<float, N>& x, const std::array<float, N>& y) const {
    for (std::size_t i = 0; i < N; ++i) floats(out[i], x[i], y[i]);
  }

  void colour(HsbColor& out, const HsbColor& x, const HsbColor& y) const {
    if (x.hue == y.hue) {
      field(out.saturation, x.saturation, y.saturation);
      field(out.brightness, x.brightness, y.brightness);
      return;
    }
    engine::RgbColor p = engine::HSBToRGB(x);
    engine::RgbColor q = engine::HSBToRGB(y);
    engine::RgbColor m{lerp(p.red, q.red), lerp(p.green, q.green), lerp(p.blue, q.blue)};
    out = engine::RGBToHSB(m);
  }

  // Field of view through the focal length of a 35 mm frame; a view of 0 degrees has an infinite focal
  // length, which the mean carries through as a view of 0.
  void field_of_view(float& out, float x, float y) const {
    if (x == y) return;
    if (a == 0 || a == L) {
      out = a == 0 ? x : y;  // the key frames themselves, without a round trip through the tangent
      return;
    }
    auto focal = [](double fov) { return 17.5 / std::tan(fov * std::numbers::pi / 360.0); };
    double fx = focal(x), fy = focal(y);
    double f = (fx * double(L - a) + fy * double(a)) / double(L);
    out = static_cast<float>(std::atan(17.5 / f) * 360.0 / std::numbers::pi);
  }
};

}  // namespace

void KeyFrameInterpolator::InterpolateFrame(std::int32_t frame) {
  if (!settings || !first || !last || !working) return;
  // A frame count below 2 would divide by zero; the document clamps it on load, this guards the rest.
  std::int64_t n = std::clamp<std::int64_t>(settings->frameCount, kMinFrameCount, kMaxFrameCount);
  Frame f{std::clamp<std::int64_t>(frame, 0, n - 1), n - 1};
  const TitleRecord& A = *first;
  const TitleRecord& B = *last;
  TitleRecord& W = *working;
  auto d = static_cast<std::uint32_t>(difference);

  if (d & kDiffExtrusion) f.field(W.extrusion, A.extrusion, B.extrusion);
  if (d & kDiffBevel) {
    f.field(W.bevelBorder, A.bevelBorder, B.bevelBorder);
    f.field(W.bevelDepth, A.bevelDepth, B.bevelDepth);
    f.field(W.bevelIntensity, A.bevelIntensity, B.bevelIntensity);
  }
  if (d & kDiffSurface) {
    f.colour(W.surfaceColor, A.surfaceColor, B.surfaceColor);
    f.field(W.transparency, A.transparency, B.transparency);
  }
  if (d & kDiffShininess) f.field(W.shininess, A.shininess, B.shininess);
  if (d & kDiffSpecular) f.colour(W.specularColor, A.specularColor, B.specularColor);
  if (d & kDiffOrientation) f.floats(W.orientation, A.orientation, B.orientation);
  if (d & kDiffPosition) f.floats(W.position, A.position, B.position);
  if (d & kDiffCameraZ) f.floats(W.cameraZ, A.cameraZ, B.cameraZ);
  if (d & kDiffFieldOfView) f.field_of_view(W.fieldOfView, A.fieldOfView, B.fieldOfView);
  for (int i = 0; i < 4; ++i) {
    if (!A.lights[i].on) continue;
    title::TitleLight& w = W.lights[i];
    const title::TitleLight& la = A.lights[i];
    const title::TitleLight& lb = B.lights[i];
    if (d & (kDiffLightColour << i)) f.colour(w.color, la.color, lb.color);
    if (d & (kDiffLightPlacement << i)) {
      if (la.type != 0) {
        f.floats(w.position, la.position, lb.position);
      } else {
        f.floats(w.angles[0], la.angles[0], lb.angles[0]);
        f.floats(w.angles[1], la.angles[1], lb.angles[1]);
      }
    }
  }
  if (d & kDiffAmbient) {
    f.field(W.ambientColor.hue, A.ambientColor.hue, B.ambientColor.hue);
    f.field(W.ambientColor.saturation, A.ambientColor.saturation, B.ambientColor.saturation);
    f.field(W.ambientColor.brightness, A.ambientColor.brightness, B.ambientColor.brightness);
  }
  if (d & kDiffTextureWrap) {
    f.floats(W.wrapOrigin, A.wrapOrigin, B.wrapOrigin);
    f.floats(W.wrapAngles, A.wrapAngles, B.wrapAngles);
    f.floats(W.textureOrigin, A.textureOrigin, B.textureOrigin);
    f.floats(W.textureScale, A.textureScale, B.textureScale);
  }
  if (d & kDiffBackgroundColour) f.colour(W.backgroundColor, A.backgroundColor, B.backgroundColor);
}

}  // namespace editor
