// CD3DRender scene: the title's placement, the lights, material and colour, the texture and background
// images with their surfaces, the texture wrap and the view volume; the one-attribute setters and the
// application of a key-frame difference mask or of the whole record.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/d3d_render.h"
#include "engine/support/colour.h"
#include "title/key_frame_difference.h"

namespace engine {

using namespace platform::d3d;

namespace {

// About 1/255, so a byte of 255 becomes 1.0 within float rounding and 128 becomes about 0.502.
constexpr float kByteToUnit = 0.003921569f;

ColourF to_colour(const title::HsbColor& c) {
  const RgbColour rgb = HSBToRGB(c);
  return {float(rgb.red) * kByteToUnit, float(rgb.green) * kByteToUnit, float(rgb.blue) * kByteToUnit};
}

// Compares with >= rather than ==, so that masked values above kWrapChrome count as chrome too,
// matching the last branch in UpdateTextureWrap.
bool is_chrome(std::uint32_t textureState) { return (textureState & title::kTextureWrapMask) >= title::kWrapChrome; }

// Picks the texture side for a picture side. Up to 256 it rounds up to a power of two: 100 gives
// 128, 256 stays 256, and zero or less gives 1. Above that, 257 to 400 shrink to 256 and anything
// larger becomes 512. Each result maps to itself, so a picture already resized is not resized
// again.
int texture_side(int s) {
  if (s <= 256) {
    int p = 1;
    while (p < s) p <<= 1;
    return p;
  }
  return s <= 400 ? 256 : 512;
}

}  // namespace

HRESULT CD3DRender::UpdateTitlePosition() {
  const auto& p = m_record->position;
  return m_lastResult = m_titleFrame->SetPosition(m_scene.get(), p[0], p[1], p[2]);
}

// Rebuilds the title frame's transform from nothing: scale first, so that it acts along the
// title's own axes, then the turns about z, x and y, then the position. A failing step ends the
// chain and leaves the frame with the steps done so far.
HRESULT CD3DRender::UpdateTitleOrientation() {
  const auto& s = m_record->scale;
  const auto& o = m_record->orientation;
  HRESULT hr;
  if ((hr = m_titleFrame->AddScale(D3DRMCOMBINE_REPLACE, s[0], s[1], s[2])) != D3DRM_OK ||
      (hr = m_titleFrame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, o[2])) != D3DRM_OK ||
      (hr = m_titleFrame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, o[1])) != D3DRM_OK ||
      (hr = m_titleFrame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, o[0])) != D3DRM_OK)
    return m_lastResult = hr;
  // The replacing AddScale also wiped the translation, so the position has to be set again after
  // every change of scale or orientation.
  return UpdateTitlePosition();
}

HRESULT CD3DRender::UpdateLightPosition(int i) {
  // A light that has never been switched on has no frame. That counts as success, because
  // CreateLightFrame reads the placement from the record when the frame is made.
  if (i < 0 || i > 3 || !m_lightFrames[i]) return D3DRM_OK;
  const auto& p = m_record->lights[i].position;
  return m_lastResult = m_lightFrames[i]->SetPosition(m_scene.get(), p[0], p[1], p[2]);
}

HRESULT CD3DRender::UpdateLightPlacement(int i) {
  if (i < 0 || i > 3 || !m_lightFrames[i]) return D3DRM_OK;
  const auto& a = m_record->lights[i].angles;
  Frame& f = *m_lightFrames[i];
  HRESULT hr;
  // The first rotation replaces the frame's old transform, position included, which is why this
  // method finishes with UpdateLightPosition.
  if ((hr = f.AddRotation(D3DRMCOMBINE_REPLACE, 0, 0, 1, a[2])) != D3DRM_OK ||
      (hr = f.AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, a[1])) != D3DRM_OK ||
      (hr = f.AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, a[0])) != D3DRM_OK)
    return m_lastResult = hr;
  return UpdateLightPosition(i);
}

HRESULT CD3DRender::UpdateBackgroundColor() {
  const ColourF c = to_colour(m_record->backgroundColor);
  return m_lastResult = m_scene->SetSceneBackgroundRGB(c.r, c.g, c.b);
}

// Writes the colour into the shared material and then sets that material on the mesh again. The
// material must already exist; the mesh may still be missing.
HRESULT CD3DRender::UpdateSpecularColor() {
  const ColourF c = to_colour(m_record->specularColor);
  HRESULT hr = m_material->SetSpecular(c.r, c.g, c.b);
  if (hr == D3DRM_OK && m_mesh) hr = m_mesh->SetMaterial(m_material);
  return m_lastResult = hr;
}

HRESULT CD3DRender::UpdateTitleColor() {
  const RgbColour c = HSBToRGB(m_record->surfaceColor);
  // The record stores transparency but the mesh takes opacity: 0 gives alpha 255, 55 gives 200,
  // and 255 or more gives 0. The clamp keeps an out-of-range value from spilling out of the top
  // byte.
  const std::uint32_t alpha = std::uint32_t(std::clamp(255 - m_record->transparency, 0, 255));
  const std::uint32_t argb = (alpha << 24) | (std::uint32_t(c.red & 0xFF) << 16) |
                             (std::uint32_t(c.green & 0xFF) << 8) | std::uint32_t(c.blue & 0xFF);
  return m_lastResult = m_mesh->SetColor(argb);
}

HRESULT CD3DRender::UpdateShininess() {
  HRESULT hr = m_material->SetPower(float(m_record->shininess));
  if (hr == D3DRM_OK) hr = m_mesh->SetMaterial(m_material);
  return m_lastResult = hr;
}

HRESULT CD3DRender::UpdateAmbientLight() {
  const ColourF c = to_colour(m_record->ambientColor);
  return m_lastResult = m_ambient->SetColorRGB(c.r, c.g, c.b);
}

HRESULT CD3DRender::UpdateLightColor(int i) {
  if (i < 0 || i > 3 || !m_lights[i]) return D3DRM_OK;
  const ColourF c = to_colour(m_record->lights[i].color);
  return m_lastResult = m_lights[i]->SetColorRGB(c.r, c.g, c.b);
}

HRESULT CD3DRender::UpdateLightType(int i) {
  if (i < 0 || i > 3 || !m_lights[i]) return D3DRM_OK;
  // Any nonzero type is a point light; zero is a directional one.
  return m_lastResult = m_lights[i]->SetType(m_record->lights[i].type ? D3DRMLIGHT_POINT : D3DRMLIGHT_DIRECTIONAL);
}

HRESULT CD3DRender::UpdateCameraPosition() {
  // The camera stays on the scene's z axis; only its distance comes from the record.
  // UpdateViewVolume subtracts the same cameraZ, so the clipping planes must be worked out again
  // after this changes.
  return m_lastResult = m_camera->SetPosition(m_scene.get(), 0, 0, m_record->cameraZ);
}

// The field of view takes effect through the view volume at the next render.
HRESULT CD3DRender::UpdateCameraAngle() { return D3DRM_OK; }
HRESULT CD3DRender::UpdateCamera() { return D3DRM_OK; }
HRESULT CD3DRender::UpdateCameraReserved() { return D3DRM_OK; }

// Makes the frame as a child of the scene, so the light is attached as soon as this succeeds. The
// caller has to set m_lightAttached itself. The frame must be stored before UpdateLightPlacement
// runs, since that method skips lights without one.
HRESULT CD3DRender::CreateLightFrame(int i) {
  HRESULT hr = m_rm->CreateFrame(m_scene, &m_lightFrames[i]);
  if (hr == D3DRM_OK) hr = UpdateLightPlacement(i);
  if (hr == D3DRM_OK) hr = m_lightFrames[i]->AddLight(m_lights[i]);
  return m_lastResult = hr;
}

// Writes the wish into the record first, then brings the scene into line with it. m_lightAttached
// holds what the scene really contains and changes only after the scene call has succeeded.
HRESULT CD3DRender::EnableLight(int i, bool on) {
  if (i < 0 || i > 3) return D3DRMERR_BADVALUE;
  m_record->lights[i].on = on ? 1 : 0;
  // Without this test a second "on" would add the same frame to the scene again, and a second
  // "off" would try to delete a child that is not there.
  if ((m_lightAttached[i] != 0) == on) return D3DRM_OK;
  HRESULT hr;
  if (on) {
    // Only the first switch-on builds a frame. Later ones put the kept frame back.
    hr = m_lightFrames[i] ? m_scene->AddChild(m_lightFrames[i]) : CreateLightFrame(i);
    if (hr != D3DRM_OK) return m_lastResult = hr;
    m_lightAttached[i] = 1;
  } else {
    // Takes the frame out of the scene, while m_lightFrames keeps its reference for the next
    // switch-on.
    if ((hr = m_scene->DeleteChild(m_lightFrames[i].get())) != D3DRM_OK) return m_lastResult = hr;
    m_lightAttached[i] = 0;
  }
  return D3DRM_OK;
}

// Switches the existing background texture on or off without rebuilding it. m_backgroundShown
// remembers the last state set, so the scene is called only on a change. A request to show an
// image with no texture is turned back to 0 in the record.
HRESULT CD3DRender::ShowBackgroundImage() {
  if (m_record->backgroundImageOn && !m_backgroundTexture) m_record->backgroundImageOn = 0;
  const std::int32_t on = m_record->backgroundImageOn ? 1 : 0;
  if (on != m_backgroundShown) {
    if (HRESULT hr = m_scene->SetSceneBackgroundImage(on ? m_backgroundTexture : nullptr); hr != D3DRM_OK)
      return m_lastResult = hr;
    m_backgroundShown = on;
  }
  return D3DRM_OK;
}

// Rebuilds the background from the record's picture, or keeps the present texture if the record
// has none. A picture that cannot be converted is not reported as an error: the missing texture
// turns backgroundImageOn off instead.
HRESULT CD3DRender::UpdateBackgroundImage() {
  if (m_record->backgroundImage.filled()) {
    m_backgroundTexture.reset();
    m_backgroundSurface.reset();
    CreateBackgroundFromRecord();
  }
  m_record->backgroundImageOn = m_backgroundTexture ? 1 : 0;
  // Set without comparing to m_backgroundShown, because the texture may be a new object even when
  // the on state has not changed.
  HRESULT hr = m_scene->SetSceneBackgroundImage(m_backgroundTexture);
  m_backgroundShown = m_record->backgroundImageOn;
  return m_lastResult = hr;
}

// Rebuilds the texture from the record if it holds a picture, otherwise goes on with the present
// one. Whether a texture exists afterwards decides the kTextureNotApplied bit, so a failed
// conversion shows up there and not in the return value.
HRESULT CD3DRender::UpdateTexture() {
  if (m_record->texture.filled()) {
    m_texture.reset();
    m_textureSurface.reset();
    CreateTextureFromRecord();
  }
  HRESULT hr = D3DRM_OK;
  if (m_texture) {
    m_record->textureState &= ~title::kTextureNotApplied;
    hr = m_mesh->SetTexture(m_texture);
  } else {
    m_record->textureState |= title::kTextureNotApplied;
  }
  m_textureShown = m_texture ? 1 : 0;
  return m_lastResult = hr;
}

// Puts the present texture on the mesh or takes it off without converting the picture again.
// Asking for "on" without a texture succeeds and changes nothing on the mesh.
HRESULT CD3DRender::ShowTexture(bool on) {
  HRESULT hr = D3DRM_OK;
  if (on && !m_textureShown) {
    if (m_texture) {
      hr = m_mesh->SetTexture(m_texture);
      if (hr == D3DRM_OK) m_textureShown = 1;
    }
  } else if (!on && m_textureShown) {
    hr = m_mesh->SetTexture(nullptr);
    if (hr == D3DRM_OK) m_textureShown = 0;
  }
  // The record's bit follows m_textureShown and not the request, so after a failed SetTexture it
  // still describes what the mesh carries.
  if (m_textureShown) m_record->textureState &= ~title::kTextureNotApplied;
  else m_record->textureState |= title::kTextureNotApplied;
  return m_lastResult = hr;
}

// Builds a new wrap from the record's kind, angles, origin and scale. The old wrap is dropped
// first, so after a failure ApplyChromeWrap finds none and does nothing.
HRESULT CD3DRender::UpdateTextureWrap() {
  m_wrap.reset();
  const std::uint32_t kind = m_record->textureState & title::kTextureWrapMask;
  // Every value from 3 up is the chrome wrap, here and wherever the wrap is applied.
  const WrapType type = kind == 0   ? D3DRMWRAP_FLAT
                        : kind == 1 ? D3DRMWRAP_CYLINDER
                        : kind == 2 ? D3DRMWRAP_SPHERE
                                    : D3DRMWRAP_CHROME;
  // With all three angles at zero the wrap looks along -z with +y up; the record's angles turn
  // both vectors together, which keeps them perpendicular.
  Vec3 dir{0, 0, -1}, up{0, 1, 0};
  const auto& a = m_record->wrapAngles;
  const Matrix4 turn =
      Matrix4::rotation({1, 0, 0}, a[0]) * Matrix4::rotation({0, 1, 0}, a[1]) * Matrix4::rotation({0, 0, 1}, a[2]);
  dir = turn.transform_vector(dir);
  up = turn.transform_vector(up);
  const auto& o = m_record->wrapOrigin;
  // Flat, cylinder and sphere wraps are placed relative to the title, so they move with it. The
  // chrome wrap is tied to the scene, so its picture shifts over the title as the title turns.
  HRESULT hr = m_rm->CreateWrap(type, type == D3DRMWRAP_CHROME ? m_scene : m_titleFrame, o[0], o[1], o[2], dir.x, dir.y,
                                dir.z, up.x, up.y, up.z, m_record->textureOrigin[0], m_record->textureOrigin[1],
                                m_record->textureScale[0], m_record->textureScale[1], &m_wrap);
  if (hr != D3DRM_OK) return m_lastResult = hr;
  // Chrome is left to ApplyChromeWrap, since its texture coordinates depend on how the title
  // stands in the scene at that moment.
  if (type != D3DRMWRAP_CHROME) hr = m_wrap->Apply(m_mesh.get());
  return m_lastResult = hr;
}

// Works out the chrome coordinates for the title frame's present placement, so it has to run again
// after the title moves. Other wraps were already applied in UpdateTextureWrap.
HRESULT CD3DRender::ApplyChromeWrap() {
  if (!m_wrap || !is_chrome(m_record->textureState)) return D3DRM_OK;
  return m_lastResult = m_wrap->ApplyRelative(m_titleFrame.get(), m_mesh.get());
}

// Fits the front and back clipping planes around the title as it now stands and sets the field
// from the record's angle. It depends on the mesh, the title frame and cameraZ, so those must be
// up to date before the call.
HRESULT CD3DRender::UpdateViewVolume(RenderTarget& target) {
  if (!target.viewport) return D3DRM_OK;
  Box box;
  if (m_mesh) {
    if (HRESULT hr = m_mesh->GetBox(&box); hr != D3DRM_OK) return m_lastResult = hr;
  }
  const Matrix4 m = m_titleFrame->world();
  float zmin = 0, zmax = 0;
  for (int k = 0; k < 8; ++k) {
    // The three low bits of k choose min or max per axis, which visits all eight corners: k = 5
    // takes max x, min y and max z. All are needed because after a turn any corner may be the
    // nearest.
    const Vec3 c{(k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y, (k & 4) ? box.max.z : box.min.z};
    const float z = m.transform_point(c).z;
    if (k == 0 || z < zmin) zmin = z;
    if (k == 0 || z > zmax) zmax = z;
  }
  // Distances from the camera with half a unit of margin. With cameraZ = -10 and a title from z =
  // -1 to 1, front is 8.5 and back is 11.5.
  float back = zmax - m_record->cameraZ + 0.5f;
  float front = zmin - m_record->cameraZ - 0.5f;
  // Perspective needs a front plane ahead of the camera and a back plane beyond it. A title wholly
  // behind the camera ends with planes at 0.01 and 0.02. The negated comparisons also catch NaN.
  if (!(front >= 0.01f)) front = 0.01f;
  if (!(back > front)) back = front + 0.01f;
  const float fov = m_record->fieldOfView;
  if (front != target.front || back != target.back || fov != target.fieldAngle) {
    Viewport& vp = *target.viewport;
    HRESULT hr;
    // Never put the front plane behind the back plane, not even for a moment.
    if (!(back > vp.GetFront())) {
      // Moving nearer: from planes 8 and 12 to 1 and 5, a back plane set first would land at 5, in
      // front of the old front at 8.
      if ((hr = vp.SetFront(front)) != D3DRM_OK || (hr = vp.SetBack(back)) != D3DRM_OK) return m_lastResult = hr;
    } else {
      // Moving away: from 8 and 12 to 20 and 25, a front plane set first would pass the old back
      // plane at 12.
      if ((hr = vp.SetBack(back)) != D3DRM_OK || (hr = vp.SetFront(front)) != D3DRM_OK) return m_lastResult = hr;
    }
    target.front = front;
    target.back = back;
    target.fieldAngle = fov;
    // The constant is pi/360, turning the full angle in degrees into half of it in radians. The
    // field is measured on the front plane: 60 degrees with front 8.5 gives 8.5 * tan(30°), about
    // 4.91. It therefore changes whenever the front plane does.
    const float field = float(double(front) * std::tan(double(fov) * 0.008726646259971653));
    if ((hr = vp.SetField(field)) != D3DRM_OK) return m_lastResult = hr;
  }
  return D3DRM_OK;
}

// Gives a relative cost, not a time: ten characters cost 20 for a bevel change and 10 for an
// extrusion change. Bevel is tested first, as in ApplyChanges, so both bits together still cost
// 20.
std::int32_t CD3DRender::EstimateRebuildCost(std::uint32_t mask) const {
  using namespace title::key_frame;
  if (mask & kDiffBevel) return m_record->charCount * 2;
  if (mask & kDiffExtrusion) return m_record->charCount;
  return 0;
}

// Applies only the groups named in the mask. Of bevel, extrusion and surface just the first one
// set is handled, in that order. Results of the single steps are not checked here, and the return
// value is 1 in every case.
std::int32_t CD3DRender::ApplyChanges(std::uint32_t mask) {
  using namespace title::key_frame;
  if (mask & kDiffBevel) UpdateScene(kBuildFromBevel);
  else if (mask & kDiffExtrusion) UpdateScene(kBuildFromExtrusion);
  else if (mask & kDiffSurface) UpdateTitleColor();
  if (mask & kDiffShininess) UpdateShininess();
  if (mask & kDiffSpecular) UpdateSpecularColor();
  // UpdateTitleOrientation ends by setting the position, so the position bit needs no work of its
  // own when both are set.
  if (mask & kDiffOrientation) UpdateTitleOrientation();
  else if (mask & kDiffPosition) UpdateTitlePosition();
  if (mask & kDiffFieldOfView) UpdateCameraAngle();
  if (mask & kDiffCameraZ) UpdateCameraPosition();
  // Each light has its own bit, counted up from the base bit: light 2 is the base shifted left by
  // two.
  for (int i = 0; i < 4; ++i)
    if (mask & (kDiffLightPlacement << i)) UpdateLightPlacement(i);
  for (int i = 0; i < 4; ++i)
    if (mask & (kDiffLightColour << i)) UpdateLightColor(i);
  if (mask & kDiffAmbient) UpdateAmbientLight();
  if (mask & kDiffTextureWrap) UpdateTextureWrap();
  if (mask & kDiffBackgroundColour) UpdateBackgroundColor();
  m_fresh = 0xFF;
  return 1;
}

// Brings the scene into line with the whole record and, unlike ApplyChanges, stops with 0 at the
// first setter that fails, leaving its code in m_lastResult. Pictures that cannot be converted do
// not stop it; they only switch their flag off.
std::int32_t CD3DRender::ApplyAllSettings() {
  auto ok = [this](HRESULT hr) { return (m_lastResult = hr) == D3DRM_OK; };
  if (!ok(UpdateBackgroundColor())) return 0;
  m_backgroundTexture.reset();
  m_backgroundSurface.reset();
  if (m_record->backgroundImageOn == 1) {
    if (m_record->backgroundImage.filled()) CreateBackgroundFromRecord();
    if (m_backgroundTexture) {
      if (!ok(m_scene->SetSceneBackgroundImage(m_backgroundTexture))) return 0;
    } else {
      m_record->backgroundImageOn = 0;
      if (!ok(m_scene->SetSceneBackgroundImage(nullptr))) return 0;
    }
    m_backgroundShown = m_record->backgroundImageOn;
  } else {
    // The released texture must not stay on the scene.
    if (!ok(m_scene->SetSceneBackgroundImage(nullptr))) return 0;
    m_backgroundShown = 0;
    // Reached when the flag is not exactly 1. As there is no texture now, ShowBackgroundImage
    // resets any other nonzero flag to 0.
    if (!ok(ShowBackgroundImage())) return 0;
  }
  if (!ok(UpdateCameraPosition()) || !ok(UpdateTitleOrientation())) return 0;
  for (int i = 0; i < 4; ++i) {
    if (!ok(UpdateLightType(i)) || !ok(UpdateLightColor(i))) return 0;
    // Lights without a frame are passed over here; EnableLight creates and places the frame if the
    // record has them on.
    if (m_lightFrames[i] && !ok(UpdateLightPlacement(i))) return 0;
    if (!ok(EnableLight(i, m_record->lights[i].on != 0))) return 0;
  }
  if (!ok(UpdateAmbientLight()) || !ok(UpdateSpecularColor()) || !ok(UpdateShininess())) return 0;
  m_texture.reset();
  m_textureSurface.reset();
  if (!(m_record->textureState & title::kTextureNotApplied)) {
    if (m_record->texture.filled()) CreateTextureFromRecord();
    if (!m_texture) m_record->textureState |= title::kTextureNotApplied;
  }
  // The new texture is not on the mesh yet. Clearing this lets a later ShowTexture(true) set it
  // instead of taking it as already shown.
  m_textureShown = 0;
  if (!UpdateScene(kBuildNewCells)) return 0;
  // Must follow the rebuild: the view volume measures the mesh's box, and the wrap is applied to
  // the mesh.
  if (!ok(UpdateViewVolume(m_view)) || !ok(UpdateTextureWrap())) return 0;
  m_fresh = 0xFF;
  return 1;
}

// Copies a record picture into a new system-memory surface, converting the pixels to the format
// ChooseAccFormat picks. The caller's pointer is cleared at the start and filled only on success.
HRESULT CD3DRender::CreateImageSurface(const title::ImageBuffer& image, std::shared_ptr<Surface>* out) {
  out->reset();
  // Titles also carry 32-bit pictures (alpha unused) and 8-bit ones (grey); each is shown, and so kept.
  if (!image.filled() || title::check_image_header(image) != title::ImageHeaderCheck::Valid) return DDERR_INVALIDPARAMS;
  SurfaceDesc d;
  d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;
  d.width = image.width;
  d.height = image.height;
  if (!ChooseAccFormat(d)) return m_lastResult;
  std::shared_ptr<Surface> s;
  if (HRESULT hr = m_dd->CreateSurface(d, &s); hr != DD_OK) return hr;
  SurfaceDesc l;
  if (HRESULT hr = s->Lock(nullptr, &l, DDLOCK_WRITEONLY | DDLOCK_WAIT); hr != DD_OK) return hr;
  // Format and pitch are taken from the locked surface, not from the request, since DirectDraw
  // decides the row length.
  const ChannelLayout out_layout(l.format);
  const int bpp = l.format.bytes_per_pixel();
  const int in_bytes = image.bitsPerPixel / 8;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* src = image.row(y);
    std::uint8_t* dst = l.surface + std::size_t(y) * l.pitch;
    if (in_bytes == 3 && bpp == 3 && l.format.bgr_order()) {
      // Same byte order on both sides, so whole rows can be copied. Row padding may differ, and
      // the smaller length keeps the copy inside both rows.
      std::memcpy(dst, src, std::min<std::size_t>(std::size_t(image.stride), std::size_t(l.pitch)));
      continue;
    }
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = src + std::size_t(in_bytes) * x;
      // An 8-bit pixel is repeated in all three channels; 24-bit and 32-bit pixels are stored
      // blue, green, red. Alpha is always written as opaque.
      const Rgb8 c = in_bytes == 1 ? Rgb8{p[0], p[0], p[0], 0xFF} : Rgb8{p[2], p[1], p[0], 0xFF};
      out_layout.write(dst + std::size_t(x) * bpp, c);
    }
  }
  s->Unlock();
  *out = std::move(s);
  return DD_OK;
}

// Stretches the surface to the given size, swaps it for the caller's one and stores the result in
// the record as well. The next build from the record then finds the sides already fitting and
// skips this step.
HRESULT CD3DRender::CreateResizedSurface(std::shared_ptr<Surface>* surface, int width, int height) {
  SurfaceDesc d;
  d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;
  d.width = width;
  d.height = height;
  if (!ChooseAccFormat(d)) return m_lastResult;
  std::shared_ptr<Surface> s;
  if (HRESULT hr = m_dd->CreateSurface(d, &s); hr != DD_OK) return hr;
  // Null rectangles mean the whole of both surfaces, so this blit does the scaling.
  if (HRESULT hr = s->Blt(nullptr, surface->get(), nullptr, DDBLT_WAIT); hr != DD_OK) return hr;
  *surface = std::move(s);
  // The record keeps what is shown: a 24-bit copy of the resized picture.
  SurfaceDesc l;
  if (HRESULT hr = (*surface)->Lock(nullptr, &l, DDLOCK_READONLY | DDLOCK_WAIT); hr != DD_OK) return hr;
  title::ImageBuffer resized;
  if (!resized.allocate(24, width, height)) {
    (*surface)->Unlock();
    return DDERR_OUTOFMEMORY;
  }
  const ChannelLayout in(l.format);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* dst = resized.mutable_row(y);
    for (int x = 0; x < width; ++x) {
      const Rgb8 c = in.read(l.surface + std::size_t(y) * l.pitch + std::size_t(x) * l.format.bytes_per_pixel());
      // Written blue first, the order in which CreateImageSurface reads 24-bit rows.
      dst[3 * x] = c.b;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.r;
    }
  }
  (*surface)->Unlock();
  // Replaced only after the full copy, so an earlier failure leaves the record's picture as it
  // was.
  m_record->texture = std::move(resized);
  return DD_OK;
}

// Turns the record's picture into a texture whose sides come from texture_side; a 300 by 100
// picture becomes 256 by 128. On failure both members stay empty, which callers in this class test
// instead of the returned code.
HRESULT CD3DRender::CreateTextureFromRecord() {
  m_texture.reset();
  m_textureSurface.reset();
  const title::ImageBuffer& img = m_record->texture;
  std::shared_ptr<Surface> s;
  HRESULT hr = CreateImageSurface(img, &s);
  if (hr == DD_OK) {
    // Both sides are computed before the resize, because img refers to the record's own picture
    // and CreateResizedSurface replaces that.
    const int w = texture_side(img.width), h = texture_side(img.height);
    if (w != img.width || h != img.height) hr = CreateResizedSurface(&s, w, h);
  }
  if (hr == DD_OK) hr = m_rm->CreateTextureFromSurface(s.get(), &m_texture);
  if (hr != DD_OK) {
    m_texture.reset();
    return m_lastResult = hr;
  }
  m_textureSurface = std::move(s);
  return D3DRM_OK;
}

// Like CreateTextureFromRecord, but the picture keeps its own size and the record is not changed.
HRESULT CD3DRender::CreateBackgroundFromRecord() {
  m_backgroundTexture.reset();
  m_backgroundSurface.reset();
  std::shared_ptr<Surface> s;
  HRESULT hr = CreateImageSurface(m_record->backgroundImage, &s);
  if (hr == DD_OK) hr = m_rm->CreateTextureFromSurface(s.get(), &m_backgroundTexture);
  if (hr != DD_OK) {
    m_backgroundTexture.reset();
    return m_lastResult = hr;
  }
  m_backgroundSurface = std::move(s);
  return D3DRM_OK;
}

}  // namespace engine
