/*
 * Builds the objects of a Retained Mode scene and hands each back through an out pointer. The
 * creators share one pattern: reject null arguments, ask the fault hook, check remaining values
 * where there are any, and assign the out pointer only once the object is complete, so an error
 * return leaves the caller's pointer as it was. The factory keeps no list of what it made;
 * ownership rests with the returned shared pointers and whatever they are attached to. A surface
 * must exist before its device, and a device and a camera frame before a viewport.
 */
#include "platform/d3d/retained_mode.h"

#include "platform/d3d/fault_hook.h"

namespace platform::d3d {

HRESULT Direct3DRMCreate(std::shared_ptr<Direct3DRM>* out) {
  if (!out) return D3DRMERR_BADVALUE;
  if (HRESULT hr = check_fault("Direct3DRMCreate"); hr != DD_OK) return hr;
  *out = std::make_shared<Direct3DRM>();
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateFrame(const std::shared_ptr<Frame>& parent, std::shared_ptr<Frame>* out) {
  if (!out) return D3DRMERR_BADVALUE;
  if (HRESULT hr = check_fault("CreateFrame"); hr != DD_OK) return hr;
  auto f = std::make_shared<Frame>();
  // A null parent gives a root frame. Otherwise the parent's child list shares ownership, so the
  // frame lives on in the tree even if the caller drops its pointer; if AddChild refuses, the new
  // frame is released on return.
  if (parent) {
    if (HRESULT hr = parent->AddChild(f); hr != D3DRM_OK) return hr;
  }
  *out = std::move(f);
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateMeshBuilder(std::shared_ptr<MeshBuilder>* out) {
  if (!out) return D3DRMERR_BADVALUE;
  if (HRESULT hr = check_fault("CreateMeshBuilder"); hr != DD_OK) return hr;
  *out = std::make_shared<MeshBuilder>();
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateLightRGB(LightType type, float r, float g, float b, std::shared_ptr<Light>* out) {
  if (!out) return D3DRMERR_BADVALUE;
  if (HRESULT hr = check_fault("CreateLightRGB"); hr != DD_OK) return hr;
  *out = std::make_shared<Light>(type, ColourF{r, g, b});
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateMaterial(float power, std::shared_ptr<Material>* out) {
  if (!out) return D3DRMERR_BADVALUE;
  if (HRESULT hr = check_fault("CreateMaterial"); hr != DD_OK) return hr;
  *out = std::make_shared<Material>(power);
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateTextureFromSurface(Surface* surface, std::shared_ptr<Texture>* out) {
  if (!out || !surface || surface->primary()) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("CreateTextureFromSurface"); hr != DD_OK) return hr;
  SurfaceDesc d;
  if (HRESULT hr = surface->Lock(nullptr, &d, DDLOCK_READONLY | DDLOCK_WAIT); hr != DD_OK) return hr;
  const ChannelLayout in(d.format);
  std::vector<std::uint32_t> texels(std::size_t(d.width) * std::size_t(d.height));
  // Source rows are stepped by the pitch, which can exceed width times bytes per pixel, while the
  // texels are packed without gaps. Alpha is forced to opaque: red 0x12, green 0x34, blue 0x56
  // becomes 0xFF123456.
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const Rgb8 c = in.read(d.surface + std::size_t(y) * d.pitch + std::size_t(x) * d.format.bytes_per_pixel());
      texels[std::size_t(y) * d.width + x] = 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    }
  surface->Unlock();
  *out = std::make_shared<Texture>(d.width, d.height, std::move(texels));
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateWrap(WrapType type, const std::shared_ptr<Frame>& reference, float ox, float oy, float oz,
                               float dx, float dy, float dz, float ux, float uy, float uz, float ou, float ov, float su,
                               float sv, std::shared_ptr<Wrap>* out) {
  if (!out) return D3DRMERR_BADVALUE;
  if (HRESULT hr = check_fault("CreateWrap"); hr != DD_OK) return hr;
  if (type < D3DRMWRAP_FLAT || type > D3DRMWRAP_CHROME) return D3DRMERR_BADVALUE;
  // The direction must not be zero and the up vector must not be zero or parallel to it, or the
  // two span no plane. Direction (0, 0, 1) with up (0, 0, 2) has a zero cross product and is
  // refused.
  if (length(Vec3{dx, dy, dz}) == 0 || length(cross(Vec3{ux, uy, uz}, Vec3{dx, dy, dz})) == 0) return D3DRMERR_BADVALUE;
  WrapParams p{type, {ox, oy, oz}, {dx, dy, dz}, {ux, uy, uz}, ou, ov, su, sv};
  *out = std::make_shared<Wrap>(p, reference);
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateDeviceFromSurface(const GUID& guid, DirectDraw*, const std::shared_ptr<Surface>& surface,
                                            std::shared_ptr<Device>* out) {
  if (!out || !surface || surface->primary()) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("CreateDeviceFromSurface"); hr != DD_OK) return hr;
  // Every enumerated identifier selects the one software rasterizer.
  bool known = false;
  Direct3D d3d;
  // The callback returns D3DENUMRET_OK even after a match, so the enumeration goes on; the "known
  // ||" keeps an earlier match from being overwritten by later devices.
  d3d.EnumDevices([&](const GUID& g, const std::string&, const std::string&, const DeviceDesc&, const DeviceDesc&) {
    known = known || g == guid;
    return D3DENUMRET_OK;
  });
  if (!known) return D3DRMERR_BADDEVICE;
  try {
    *out = std::make_shared<Device>(surface);
  } catch (const std::bad_alloc&) {
    return D3DRMERR_BADALLOC;
  }
  return D3DRM_OK;
}

HRESULT Direct3DRM::CreateViewport(const std::shared_ptr<Device>& device, const std::shared_ptr<Frame>& camera, int x,
                                   int y, int w, int h, std::shared_ptr<Viewport>* out) {
  if (!out || !device || !camera) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("CreateViewport"); hr != DD_OK) return hr;
  // The whole rectangle must lie on the device: at a width of 640, x = 600 with w = 40 just fits
  // and w = 41 is refused.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > device->GetWidth() || y + h > device->GetHeight())
    return D3DRMERR_BADVALUE;
  *out = std::make_shared<Viewport>(device, camera, x, y, w, h);
  return D3DRM_OK;
}

HRESULT Direct3DRM::SetDefaultTextureColors(std::uint32_t colours) {
  if (HRESULT hr = check_fault("SetDefaultTextureColors"); hr != DD_OK) return hr;
  return colours ? D3DRM_OK : D3DRMERR_BADVALUE;
}

HRESULT Direct3DRM::SetDefaultTextureShades(std::uint32_t shades) {
  if (HRESULT hr = check_fault("SetDefaultTextureShades"); hr != DD_OK) return hr;
  return shades ? D3DRM_OK : D3DRMERR_BADVALUE;
}

}  // namespace platform::d3d
