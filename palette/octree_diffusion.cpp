// pal_GetOTDiffusionData: maps a frame onto the common palette by walking the octree, with error diffusion.
#include "common/global_block.h"
#include "palette/frame_rows.h"
#include "palette/octree_heap.h"
#include "palette/pal_api.h"
#include "palette/pal_strings.h"

using namespace pal;

namespace {

struct Cells {
  const std::uint16_t* table;
  const OctreeHeap::LeafColour* leaves;
  const OctreeHeap::LeafColour* find(int b, int g, int r) const {
    std::uint32_t n = table[(static_cast<std::uint32_t>(b) >> 2 << 12) | (static_cast<std::uint32_t>(g) >> 2 << 6) |
                            (static_cast<std::uint32_t>(r) >> 2)];
    return n != 0 ? &leaves[n] : nullptr;
  }
};

int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One row in one direction (step +1 or -1). The error for the next pixel of this row (3 e) and the part of
// the next row's error that the previous pixel left for this pixel's cell (2 e) stay in registers, so each
// cell of the next row is written once. False when a pixel's own colour is not in the tree.
template <int Step>
bool diffuse_row(const Cells& cells, const BYTE* src, BYTE* dst, const std::int32_t* cur, std::int32_t* next,
                 std::size_t width) {
  std::ptrdiff_t x = Step > 0 ? 0 : static_cast<std::ptrdiff_t>(width) - 1;
  int carry_b = 0, carry_g = 0, carry_r = 0, pend_b = 0, pend_g = 0, pend_r = 0;
  for (std::size_t i = 0; i < width; ++i, x += Step) {
    const BYTE* p = src + 3 * x;
    const std::int32_t* ce = cur + 3 * (x + 1);
    std::int32_t* ne = next + 3 * (x + 1);
    int vb = clamp255(p[0] + ((ce[0] + carry_b) >> 3));
    int vg = clamp255(p[1] + ((ce[1] + carry_g) >> 3));
    int vr = clamp255(p[2] + ((ce[2] + carry_r) >> 3));
    const OctreeHeap::LeafColour* leaf = cells.find(vb, vg, vr);
    int eb = 0, eg = 0, er = 0;
    if (leaf != nullptr) {
      eb = vb - leaf->blue;  // leaves hold red, green, blue; pixels blue, green, red
      eg = vg - leaf->green;
      er = vr - leaf->red;
    } else {
      // A cell never seen: the pixel's own colour, and no error passed on.
      leaf = cells.find(p[0], p[1], p[2]);
      if (leaf == nullptr) return false;
    }
    carry_b = 3 * eb;
    carry_g = 3 * eg;
    carry_r = 3 * er;
    ne[0] = pend_b + 3 * eb;
    ne[1] = pend_g + 3 * eg;
    ne[2] = pend_r + 3 * er;
    pend_b = 2 * eb;
    pend_g = 2 * eg;
    pend_r = 2 * er;
    dst[x] = leaf->index;
  }
  return true;
}

}  // namespace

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
  const Cells cells{tree.lookup_table(), tree.leaf_colours()};
  for (std::size_t y = 0; y < f.rows; ++y) {
    const BYTE* src = bits + y * f.source_stride;
    BYTE* dst = out + y * f.dest_stride;
    // Serpentine: even rows left to right, odd rows right to left.
    bool forward = (y & 1) == 0;
    bool ok = forward ? diffuse_row<1>(cells, src, dst, cur, next, f.width)
                      : diffuse_row<-1>(cells, src, dst, cur, next, f.width);
    if (!ok) return report(kErrInternal, kModuleDiffusion, forward ? 204 : 203);
    std::swap(cur, next);
  }
  return 1;
}
