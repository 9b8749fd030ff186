// Interpolation of one frame: x(a) = (A.x (L - a) + B.x a) / L with L = frameCount - 1, in double for
// floating fields and in integers truncating toward zero for integer fields; fields equal in both key
// frames are left as they are in the working record.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/document/key_frame_fields.h"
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
    engine::RgbColour p = engine::HSBToRGB(x);
    engine::RgbColour q = engine::HSBToRGB(y);
    engine::RgbColour m{lerp(p.red, q.red), lerp(p.green, q.green), lerp(p.blue, q.blue)};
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

  void blend(double& out, double x, double y, Blend) const { field(out, x, y); }
  void blend(std::int32_t& out, std::int32_t x, std::int32_t y, Blend) const { field(out, x, y); }
  void blend(float& out, float x, float y, Blend how) const {
    if (how == Blend::FocalLength) field_of_view(out, x, y);
    else floats(out, x, y);
  }
  template <std::size_t N>
  void blend(std::array<float, N>& out, const std::array<float, N>& x, const std::array<float, N>& y, Blend) const {
    floats(out, x, y);
  }
  void blend(HsbColor& out, const HsbColor& x, const HsbColor& y, Blend how) const {
    if (how == Blend::ThroughRgb) {
      colour(out, x, y);
      return;
    }
    field(out.hue, x.hue, y.hue);
    field(out.saturation, x.saturation, y.saturation);
    field(out.brightness, x.brightness, y.brightness);
  }
  template <typename Group>
  void blend(TitleRecord& w, const TitleRecord& a, const TitleRecord& b, const Group& group, Blend how) const {
    group.each([&](auto m) { blend(w.*m, a.*m, b.*m, how); });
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

  std::apply([&](const auto&... row) { ((d & row.bit ? f.blend(W, A, B, row.fields, row.blend) : void()), ...); },
             kKeyFrameRows);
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
  if (d & kDiffTextureWrap) f.blend(W, A, B, title::kTextureWrapFields, Blend::Linear);
  if (d & kDiffBackgroundColour) f.colour(W.backgroundColor, A.backgroundColor, B.backgroundColor);
}

}  // namespace editor
