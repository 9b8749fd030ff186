// The stand-in's software rasterizer: lights each mesh corner once (ambient, directional and point lights,
// material power and specular), clips triangles against the view volume in homogeneous coordinates, culls
// faces that are counter-clockwise on screen as the platform does, and fills them tile by tile on the worker
// threads with the top-left rule, a depth buffer, perspective-correct colours and texture coordinates,
// nearest or bilinear texturing and alpha blending. Triangles reach every tile in submission order, so the
// picture is the same for any thread count.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d/math3d.h"
#include "platform/d3d/rm_mesh_builder.h"
#include "platform/d3d/rm_objects.h"
#include "platform/win/win_types.h"

namespace platform::d3d {

class Device;

struct Projection {
  Matrix4 view;  // scene to camera coordinates
  Vec3 eye;      // camera position in the scene
  float front = 1, back = 100;
  float left = -0.5f, right = 0.5f, bottom = -0.5f, top = 0.5f;  // the front plane
  float field = 0.5f;  // the viewport's field: the front plane centred is -field..field both ways
  RECT viewport;       // in device pixels
};

struct DirectionalLight {
  Vec3 direction;  // the way the light travels, in scene coordinates
  ColourF colour;
};
struct PointLight {
  Vec3 position;
  ColourF colour;
};

struct SceneMesh {
  const MeshBuilder* mesh = nullptr;
  Matrix4 world;
};

struct SceneInput {
  Projection projection;
  ColourF ambient;
  std::vector<DirectionalLight> directional;
  std::vector<PointLight> point;
  std::vector<SceneMesh> meshes;
  std::uint32_t quality = 0x89;
  bool linear_filter = false;
};

struct ClearRequest {
  RECT rect;
  std::uint32_t colour = 0;
  std::shared_ptr<Texture> image;  // stretched over rect when set
};

// Pixels of a rectangle of a device while they are drawn (the device's own buffers, or a tile's kept by the
// thread that draws it): colour entries (0xAARRGGBB) and depths, rows `stride` apart, the first at the
// rectangle's top-left corner.
struct PixelRect {
  std::uint32_t* colour;
  float* depth;
  int stride;
  RECT rect;
  std::size_t at(int x, int y) const {
    return std::size_t(y - rect.top) * std::size_t(stride) + std::size_t(x - rect.left);
  }
};

// One render of a batch: the scene and the clear requested before it.
struct RenderPass {
  SceneInput scene;
  std::optional<ClearRequest> clear;
};

// Draws the scene into the device's buffers (after any pending clear) and hands the viewport on (into the
// device's surface, or as sums to its sum sink).
void rasterize_scene(Device& device, const SceneInput& scene);
// Draws the passes in order; passes on one viewport go tile by tile, each tile through all of them.
void rasterize_passes(Device& device, const std::vector<RenderPass>& passes);

// For tests: at most this many pixels or corners per step of the span filler and the corner lighting (4,
// or 0 for the widest the processor runs); every width gives the same bytes.
void set_fill_lanes(int lanes);
int fill_lanes();  // what set_fill_lanes set

}  // namespace platform::d3d
