// A small scene for the stand-in's tests: a DirectDraw object, a surface of a given format, a device and a
// viewport on a camera at the origin looking along +z, and helpers to add flat quads and read pixels.
#pragma once

#include <memory>

#include "platform/d3d/retained_mode.h"

namespace d3dtest {

using namespace platform::d3d;

struct Scene {
  std::shared_ptr<DirectDraw> dd;
  std::shared_ptr<Direct3DRM> rm;
  std::shared_ptr<Frame> root, camera, object;
  std::shared_ptr<Surface> surface;
  std::shared_ptr<Device> device;
  std::shared_ptr<Viewport> viewport;

  // A w x h surface in `format`; front 1, back 100, field 0.5 (a 90-degree view across the larger side).
  Scene(int w, int h, const PixelFormat& format = format_bgrx32());
  // A mesh on the object frame with its colour; lighting off unless asked for.
  std::shared_ptr<MeshBuilder> add_mesh(std::uint32_t argb);
  HRESULT render();
  Rgb8 pixel(int x, int y) const;
};

// A quad from (x0, y0) to (x1, y1) at depth z, facing the camera (clockwise as seen from it).
void add_quad(MeshBuilder& m, float x0, float y0, float x1, float y1, float z);

}  // namespace d3dtest
