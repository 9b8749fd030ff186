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

// What the lighting of a mesh depends on, besides the mesh's own revision.
std::vector<float> lighting_key(const SceneInput& s, const SceneMesh& sm);

// Lights every corner of one mesh of the scene once (or takes the lighting the cache holds for the same
// mesh, placement, lights and camera position) and projects it for `view` (the scene's, or its front
// plane centred).
void process_corners(const SceneInput& s, const Projection& view, std::size_t mesh, std::vector<ClipVert>& out,
                     Device::LightingCache& cache);

// One set-up job: a run of triangles of one mesh of a scene, for a view.
struct ChunkRef {
  const SceneInput* scene;
  const Projection* view;
  const std::vector<ClipVert>* corners;
  std::size_t mesh, first, count;
  Shift lo, hi;     // the least and greatest shift of the passes that draw the chunk
  bool guarded;     // clipped at the sides against a guard band, not the viewport (see raster_setup.cpp)
};

// The primitives of a chunk and its bins: for each tile, the primitives that may cover it, in order.
// Each on its own cache lines: the set-up jobs grow their chunks side by side.
struct alignas(64) Chunk {
  std::vector<Prim> prims;
  std::vector<std::uint32_t> offsets;  // tile i's entries are items[offsets[i], offsets[i + 1])
  std::vector<std::uint32_t> items;
  std::vector<PixelBox> boxes;  // the primitives' boxes while they are binned
};

// Sets up and bins a chunk's triangles, or, in wireframe and points, the edges of its faces.
void setup_chunk(const ChunkRef& r, const TileGrid& grid, Chunk& ch);

// What the rasterizer keeps from one render of a device to the next, so that a frame does not allocate it
// again: projected corners per set-up and mesh, and the chunks.
struct Scratch {
  std::vector<std::vector<std::vector<ClipVert>>> corners;
  std::vector<Chunk> chunks;
};

}  // namespace platform::d3d::raster
