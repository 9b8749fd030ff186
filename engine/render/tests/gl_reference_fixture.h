// A reference renderer on Mesa's llvmpipe through EGL (surfaceless, OpenGL ES 3): draws the same meshes with
// the same projection, culling and per-vertex lighting formulas as the stand-in's rasterizer, with jittered
// multipass accumulation and box downsampling done on the GPU side. Used by the outside check of the
// renderer and by the rendering benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/retained_mode.h"

namespace glref {

struct GlLight {
  float v[3];  // direction the light travels (directional) or position (point)
  float colour[3];
};

struct GlMesh {
  std::vector<float> positions;  // x, y, z per corner, mesh coordinates
  std::vector<float> normals;    // per corner
  std::vector<std::uint32_t> triangles;
  platform::d3d::Matrix4 world;
  float colour[4];  // r, g, b, a
  float specular[3];
  float power = 0;
};

struct GlScene {
  std::vector<GlMesh> meshes;
  float ambient[3] = {0, 0, 0};
  std::vector<GlLight> directional, point;
  float background[3] = {0, 0, 0};
  platform::d3d::Matrix4 view;
  float eye[3] = {0, 0, 0};
  float front = 1, back = 100;
  platform::d3d::Plane plane;
  bool lighting = true;
};

// Reads meshes, lights, camera and view volume from a Retained Mode scene as a viewport renders it.
GlScene scene_from(platform::d3d::Frame& root, platform::d3d::Viewport& viewport, bool lighting);

// A picture as GL reads it (red, green, blue, alpha rows bottom-up) as blue, green, red rows top-down.
std::vector<std::uint8_t> bgr_top_down(const std::vector<std::uint8_t>& rgba, int width, int height);

class GlReference {
 public:
  GlReference();
  ~GlReference();
  // False (with why()) when no EGL display or context can be had.
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  std::string renderer() const;

  // Uploads the scene's meshes (done once per scene).
  void load(const GlScene& scene);
  // A new placement of the loaded meshes (a title moving between frames): their world matrices, the lights,
  // camera and view volume of `s`, whose meshes come in the order of the loaded ones (their corners unused).
  void place(const GlScene& s);
  // What the jittered passes are summed in: half floats, or 8 bits a channel (each pass rounded to 1/n).
  enum class Accumulation { HalfFloat, Byte };
  void set_accumulation(Accumulation a);
  // width x height output; renders at scale x the size with the jitter points (pixels of the large
  // picture) accumulated, then box-filters down. Returns blue, green, red rows top-down.
  std::vector<std::uint8_t> render(int width, int height, int scale,
                                   const std::vector<std::pair<double, double>>& jitter, bool read_back = true);
  // The same picture read into `rgba` as the context has it: red, green, blue, alpha rows bottom-up.
  void render_into(int width, int height, int scale, const std::vector<std::pair<double, double>>& jitter,
                   std::vector<std::uint8_t>& rgba);

 private:
  // Draws the picture; gives the framebuffer that holds it.
  unsigned draw(int width, int height, int scale, const std::vector<std::pair<double, double>>& jitter);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string why_;
};

}  // namespace glref
