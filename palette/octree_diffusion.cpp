// pal_GetOTDiffusionData: maps a frame onto the common palette by walking the octree, with error diffusion.
#include <cstring>

#include "common/global_block.h"
#include "palette/frame_rows.h"
#include "palette/octree_heap.h"
#include "palette/pal_api.h"
#include "palette/pal_strings.h"

using namespace pal;

LONG pal_GetOTDiffusionData(const BYTE* bits, const BITMAPINFOHEADER* header, BYTE* out) {
  FrameRows f;
  if (bits == nullptr || out == nullptr || !frame_rows_24(header, f))
    return report(kErrInternal, kModuleDiffusion, 201);
  std::lock_guard<std::mutex> guard(octree_lock());
  OctreeHeap& tree = octree();
  tree.prepare_lookup();
  std::size_t row_len = 3 * f.width + 6;
  GlobalBlock block(8 * std::uint64_t{row_len} + 4);
  if (!block.locked()) return report(kErrNoMemory, kModuleDiffusion, 202);
  auto* cur = block.as<std::int32_t>();
  std::int32_t* next = cur + row_len;

  for (std::size_t y = 0; y < f.rows; ++y) {
    const BYTE* src = bits + y * f.source_stride;
    BYTE* dst = out + y * f.dest_stride;
    bool forward = (y & 1) == 0;
    // The error for the next pixel of this row (3 e) and the part of the next row's error that the previous
    // pixel left for this pixel's cell (2 e) stay in registers; each cell of the next row is written once.
    int carry[3] = {0, 0, 0};
    int pending[3] = {0, 0, 0};
    for (std::size_t i = 0; i < f.width; ++i) {
      std::size_t x = forward ? i : f.width - 1 - i;
      std::size_t e = 3 * (x + 1);
      const BYTE* p = src + 3 * x;
      int v[3];
      for (int c = 0; c < 3; ++c) {
        int s = p[c] + ((cur[e + static_cast<std::size_t>(c)] + carry[c]) >> 3);
        v[c] = s < 0 ? 0 : (s > 255 ? 255 : s);
      }
      const OctreeHeap::LeafColour* leaf =
          tree.lookup_leaf(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]));
      int err[3] = {0, 0, 0};
      if (leaf != nullptr) {
        // Leaf colours are red, green, blue; pixel bytes blue, green, red.
        err[0] = v[0] - leaf->blue;
        err[1] = v[1] - leaf->green;
        err[2] = v[2] - leaf->red;
      } else {
        // A cell never seen: the pixel's own colour, and no error passed on.
        leaf = tree.lookup_leaf(p[0], p[1], p[2]);
        if (leaf == nullptr) return report(kErrInternal, kModuleDiffusion, forward ? 204 : 203);
      }
      for (int c = 0; c < 3; ++c) {
        carry[c] = 3 * err[c];
        next[e + static_cast<std::size_t>(c)] = pending[c] + 3 * err[c];
        pending[c] = 2 * err[c];
      }
      dst[x] = leaf->index;
    }
    std::swap(cur, next);
  }
  return 1;
}
