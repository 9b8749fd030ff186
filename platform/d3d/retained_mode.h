// The Retained Mode object of the stand-in: the factory of frames, mesh builders, lights, materials,
// textures, wraps, devices and viewports, and the defaults for texture colours and shades. Every creation
// asks the fault hook under the platform operation's name ("CreateFrame", "CreateMeshBuilder", ...).
//
//   std::shared_ptr<Direct3DRM> rm;  Direct3DRMCreate(&rm);
//   rm->CreateFrame(nullptr, &scene); rm->CreateFrame(scene, &camera); camera->SetPosition(scene, 0, 0, -8);
//   rm->CreateDeviceFromSurface(software_rgb_device(), dd, surface, &device);
//   rm->CreateViewport(device, camera, 0, 0, w, h, &viewport); viewport->Clear(); viewport->Render(scene.get());
#pragma once

#include <memory>

#include "platform/d3d/direct_draw.h"
#include "platform/d3d/rm_device.h"
#include "platform/d3d/rm_frame.h"
#include "platform/d3d/rm_mesh_builder.h"
#include "platform/d3d/rm_objects.h"

namespace platform::d3d {

class Direct3DRM {
 public:
  HRESULT CreateFrame(const std::shared_ptr<Frame>& parent, std::shared_ptr<Frame>* out);
  HRESULT CreateMeshBuilder(std::shared_ptr<MeshBuilder>* out);
  HRESULT CreateLightRGB(LightType type, float r, float g, float b, std::shared_ptr<Light>* out);
  HRESULT CreateMaterial(float power, std::shared_ptr<Material>* out);
  // Copies the surface's pixels into a texture; sides need not be powers of two.
  HRESULT CreateTextureFromSurface(Surface* surface, std::shared_ptr<Texture>* out);
  HRESULT CreateWrap(WrapType type, const std::shared_ptr<Frame>& reference, float ox, float oy, float oz, float dx,
                     float dy, float dz, float ux, float uy, float uz, float ou, float ov, float su, float sv,
                     std::shared_ptr<Wrap>* out);
  HRESULT CreateDeviceFromSurface(const GUID& guid, DirectDraw* dd, const std::shared_ptr<Surface>& surface,
                                  std::shared_ptr<Device>* out);
  HRESULT CreateViewport(const std::shared_ptr<Device>& device, const std::shared_ptr<Frame>& camera, int x, int y,
                         int w, int h, std::shared_ptr<Viewport>* out);
  HRESULT SetDefaultTextureColors(std::uint32_t colours);
  HRESULT SetDefaultTextureShades(std::uint32_t shades);
};

HRESULT Direct3DRMCreate(std::shared_ptr<Direct3DRM>* out);

}  // namespace platform::d3d
