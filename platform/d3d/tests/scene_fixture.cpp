/*
 * Builds a small retained-mode scene on an off-screen system-memory surface, draws it and reads
 * pixels back. The constructor works in a fixed order: the cooperative level before the surface,
 * the surface before the device, the device and camera before the viewport. A test then hangs
 * meshes on the object frame, calls render and looks at pixels.
 */
#include "platform/d3d/tests/scene_fixture.h"

#include <gtest/gtest.h>

namespace d3dtest {

Scene::Scene(int w, int h, const PixelFormat& format) {
  EXPECT_EQ(DirectDrawCreate(&dd), DD_OK);
  dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  SurfaceDesc d;
  d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;
  d.width = w;
  d.height = h;
  d.format = format;
  EXPECT_EQ(dd->CreateSurface(d, &surface), DD_OK);
  EXPECT_EQ(Direct3DRMCreate(&rm), D3DRM_OK);
  rm->CreateFrame(nullptr, &root);
  rm->CreateFrame(root, &camera);
  rm->CreateFrame(root, &object);
  EXPECT_EQ(rm->CreateDeviceFromSurface(software_rgb_device(), dd.get(), surface, &device), D3DRM_OK);
  device->SetQuality(D3DRMSHADE_GOURAUD | D3DRMLIGHT_OFF | D3DRMFILL_SOLID);
  device->SetDither(false);
  EXPECT_EQ(rm->CreateViewport(device, camera, 0, 0, w, h, &viewport), D3DRM_OK);
  viewport->SetBack(100.0f);
}

std::shared_ptr<MeshBuilder> Scene::add_mesh(std::uint32_t argb) {
  std::shared_ptr<MeshBuilder> m;
  rm->CreateMeshBuilder(&m);
  m->SetColor(argb);
  object->AddVisual(m);
  return m;
}

HRESULT Scene::render() {
  // Stops at the first step that fails and returns its code, so Update is not reached after a
  // failed Clear or Render.
  if (HRESULT hr = viewport->Clear(); hr != D3DRM_OK) return hr;
  if (HRESULT hr = viewport->Render(root.get()); hr != D3DRM_OK) return hr;
  return device->Update();
}

Rgb8 Scene::pixel(int x, int y) const {
  const ChannelLayout l(surface->format());
  return l.read(surface->bits() + std::size_t(y) * surface->pitch() +
                std::size_t(x) * surface->format().bytes_per_pixel());
}

void add_quad(MeshBuilder& m, float x0, float y0, float x1, float y1, float z) {
  const Vec3 v[4] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
  const Vec3 n[1] = {{0, 0, -1}};
  // One face: 4 corners, a vertex and a normal index for each, and a closing 0.
  const std::int32_t data[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
  ASSERT_EQ(m.AddFaces(4, v, 1, n, data, std::size(data)), D3DRM_OK);
}

}  // namespace d3dtest
