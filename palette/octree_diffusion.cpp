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
  const OctreeHeap& tree = octree();
  std::size_t row_len = 3 * f.width + 6;
  GlobalBlock block(8 * std::uint64_t{row_len} + 4);
  if (!block.locked()) return report(kErrNoMemory, kModuleDiffusion, 202);
  auto* cur = block.as<std::int32_t>();
  std::int32_t* next = cur + row_len;

  for (std::size_t y = 0; y < f.rows; ++y) {
    const BYTE* src = bits + y * f.source_stride;
    BYTE* dst = out + y * f.dest_stride;
    std::memset(next, 0, row_len * sizeof(std::int32_t));
    bool forward = (y & 1) == 0;
    std::ptrdiff_t d = forward ? 3 : -3;
    for (std::size_t i = 0; i < f.width; ++i) {
      std::size_t x = forward ? i : f.width - 1 - i;
      std::size_t e = 3 * (x + 1);
      const BYTE* p = src + 3 * x;
      int v[3];
      for (int c = 0; c < 3; ++c) {
        int s = p[c] + (cur[e + static_cast<std::size_t>(c)] >> 3);
        v[c] = s < 0 ? 0 : (s > 255 ? 255 : s);
      }
      const PalOctreeNode* leaf =
          tree.find_leaf(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]));
      if (leaf != nullptr) {
        // Leaf colours are red, green, blue; pixel bytes blue, green, red.
        const int avg[3] = {static_cast<int>(leaf->sum[2]), static_cast<int>(leaf->sum[1]), static_cast<int>(leaf->sum[0])};
        for (int c = 0; c < 3; ++c) {
          int err = v[c] - avg[c];
          std::ptrdiff_t at = static_cast<std::ptrdiff_t>(e) + c;
          cur[at + d] += 3 * err;
          next[at] += 3 * err;
          next[at + d] += 2 * err;
        }
      } else {
        leaf = tree.find_leaf(p[0], p[1], p[2]);
        if (leaf == nullptr) return report(kErrInternal, kModuleDiffusion, forward ? 204 : 203);
      }
      dst[x] = static_cast<BYTE>(leaf->palette_index);
    }
    std::swap(cur, next);
  }
  return 1;
}
