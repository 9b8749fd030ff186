// The rasterizer's work before the fill: each mesh corner lit (or taken from the device's lighting cache)
// and projected, triangles clipped against the front and back planes and a guard band round the viewport,
// snapped, culled, set up as edge functions and attribute planes, and binned into the tiles they may cover
// under every shift of the passes that share the set-up. Internal to the rasterizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/raster_prim.h"
#include "platform/d3d/rm_device.h"

namespace platform::d3d::raster {

// The tiles of a viewport: as above, or the largest multiples of a block side below that.
struct TileGrid {
  RECT vp;
  int w, h, columns, count;
  TileGrid(const RECT& viewport, int block)
      : vp(viewport), w(kTileW - kTileW % block), h(kTileH - kTileH % block), columns((vp.width() + w - 1) / w) {
    count = columns * ((vp.height() + h - 1) / h);
  }
  RECT tile(int index) const {
    const int tx = index % columns, ty = index / columns;
    return RECT{vp.left + tx * w, vp.top + ty * h, std::min<LONG>(vp.right, vp.left + (tx + 1) * w),
                std::min<LONG>(vp.bottom, vp.top + (ty + 1) * h)};
  }
};

// A corner after lighting and projection: clip coordinates, modulating colour, specular colour, texture
// coordinates.
struct ClipVert {
  float x, y, z, w;
  float a[kAttrs];  // r, g, b, sr, sg, sb, u, v
};

// A corner on the screen: snapped to the sub-pixel grid, its depth, 1 / w and its attributes times 1 / w.
struct ScreenVert {
  std::int32_t x, y;  // sub-pixel units
  float z, q;
  float aq[kAttrs];
};

// The view volume, in clip space.
struct Volume {
  static float distance(const ClipVert& v, int plane) {
    switch (plane) {
      case 0: return v.w + v.x;
      case 1: return v.w - v.x;
      case 2: return v.w + v.y;
      case 3: return v.w - v.y;
      case 4: return v.z;
      default: return v.w - v.z;
    }
  }
  // Bit i set when the corner is outside plane i.
  static unsigned outcode(const ClipVert& v) {
    unsigned c = 0;
    for (int pl = 0; pl < 6; ++pl)
      if (distance(v, pl) < 0) c |= 1u << pl;
    return c;
  }
};

// A corner inside the volume (up to rounding) on the screen of the viewport; false for one behind the
// eye, far outside or not finite.
bool to_screen(const ClipVert& v, const RECT& vp, ScreenVert& s);

// A mesh's corners for one set-up: in clip space, on the screen where they can be placed there, and how
// each lies to the volume.
struct ProjectedCorners {
  static constexpr std::uint8_t kOutside = 0x3F, kNotFinite = 0x40, kNotPlaced = 0x80;
  std::vector<ClipVert> clip;
  std::vector<ScreenVert> screen;
  std::vector<std::uint8_t> codes;  // the outcode (kOutside), or the flags above
};

// What the lighting of a mesh depends on, besides the mesh's own revision.
std::vector<float> lighting_key(const SceneInput& s, const SceneMesh& sm);

// Lights every corner of one mesh of the scene once (or takes the lighting the cache holds for the same
// mesh, placement, lights and camera position) and projects it for `view` (the scene's, or its front
// plane centred), in clip space and, where it lies inside the volume, on the screen.
void process_corners(const SceneInput& s, const Projection& view, std::size_t mesh, ProjectedCorners& out,
                     Device::LightingCache& cache);

// One set-up job: a run of triangles of one mesh of a scene, for a view.
struct ChunkRef {
  const SceneInput* scene;
  const Projection* view;
  const ProjectedCorners* corners;
  std::size_t mesh, first, count;
  Shift lo, hi;  // the least and greatest shift of the passes that draw the chunk
};

// The primitives of a chunk and its bins: for each tile, the primitives that may cover it, in order.
// Each on its own cache lines: the set-up jobs grow their chunks side by side.
struct alignas(64) Chunk {
  std::vector<Prim> prims;
  std::vector<std::uint32_t> offsets;  // tile i's entries are items[offsets[i], offsets[i + 1])
  std::vector<std::uint32_t> items;
  std::vector<PixelBox> boxes;  // the primitives' pixel boxes, then their tiles, while they are binned
};

// Sets up and bins a chunk's triangles, or, in wireframe and points, the edges of its faces.
void setup_chunk(const ChunkRef& r, const TileGrid& grid, Chunk& ch);

// What the rasterizer keeps from one render of a device to the next, so that a frame does not allocate it
// again: projected corners per set-up and mesh, and the chunks.
struct Scratch {
  std::vector<std::vector<ProjectedCorners>> corners;
  std::vector<Chunk> chunks;
};

}  // namespace platform::d3d::raster
