// pal_CreateNodeHeap, pal_FreeNodeHeap and pal_GetOTCommPal: the common palette of a whole clip.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/global_block.h"
#include "common/packed_dib.h"
#include "palette/octree_heap.h"
#include "palette/pal_api.h"
#include "palette/pal_strings.h"
#include "platform/core/byte_codec.h"
#include "platform/core/fd_io.h"

using namespace pal;

namespace {

// Entry 0 for black plus the 235 leaves, which are numbered from 1.
constexpr std::uint32_t kCommonEntries = 236;

using platform::core::write_full;

// Makes the logical palette from the tree and copies it into the caller's table. Errors are recorded
// only: the build keeps its result.
void make_common_palette(OctreeHeap& tree, BITMAPINFO* out) {
  while (tree.leaves() > kPaletteLeaves) tree.reduce();
  GlobalBlock block(kLogPaletteHeaderSize + 4 * kCommonEntries, platform::win::GHND);
  if (!block.allocated()) {
    report(kErrNoMemory, kModuleDiffusion, 501);
    return;
  }
  if (!block.locked()) {
    report(kErrNoMemory, kModuleDiffusion, 502);
    return;
  }
  std::uint8_t colours[kCommonEntries][3];
  // Entries without a leaf stay white. With no heap the palette is therefore black followed by 235
  // white entries.
  for (auto& c : colours) c[0] = c[1] = c[2] = 255;
  colours[0][0] = colours[0][1] = colours[0][2] = 0;
  tree.number_leaves(colours, kCommonEntries);
  // The logical palette: version, count, then red, green, blue, flags per entry.
  std::uint8_t* lp = block.as<std::uint8_t>();
  // The bytes are little-endian: version 0x0300, then the count 236. The flag bytes keep the zeros
  // of GHND.
  lp[0] = 0x00;
  lp[1] = 0x03;
  lp[2] = static_cast<std::uint8_t>(kCommonEntries);
  lp[3] = 0;
  for (std::uint32_t i = 0; i < kCommonEntries; ++i) std::memcpy(lp + 4 + 4 * i, colours[i], 3);
  if (out == nullptr) {
    report(kErrNoPalette, kModuleDiffusion, 503);
    return;
  }
  // The logical palette has red first, RGBQUAD blue first, hence the reversed offsets.
  for (std::uint32_t i = 0; i < kCommonEntries; ++i)
    out->bmiColors[i] = RGBQUAD{lp[4 + 4 * i + 2], lp[4 + 4 * i + 1], lp[4 + 4 * i], 0};
  out->bmiHeader.biClrUsed = kCommonEntries;
  out->bmiHeader.biSize = 40;
}

}  // namespace

LONG pal_CreateNodeHeap(void) {
  std::lock_guard<std::mutex> guard(octree_lock());
  return octree().create();
}

LONG pal_FreeNodeHeap(void) {
  std::lock_guard<std::mutex> guard(octree_lock());
  octree().free();
  return 0;
}

// Feeds frames first to last into the tree and writes the palette after the last one.
// pal_CreateNodeHeap must have run before. The lock is held during proc, so proc must not call an
// entry point that takes octree_lock(): the mutex is not recursive.
LONG pal_GetOTCommPal(BITMAPINFO* out, LONG first, LONG last, int spool, std::intptr_t user, PalFrameProc proc) {
  std::lock_guard<std::mutex> guard(octree_lock());
  OctreeHeap& tree = octree();
  // An empty range adds no frame and makes the palette from what the tree already holds, such as
  // after proc ended an earlier call with 0.
  if (first > last) {
    make_common_palette(tree, out);
    return 1;
  }
  if (!tree.exists()) return report(kErrInternal, kModuleDiffusion, 201);
  GlobalBlock copy;  // the 24-bit copy of frames of other depths, grown for a larger frame
  for (LONG index = first; index <= last; ++index) {
    bool last_frame = index == last;
    const BYTE* dib = nullptr;
    if (proc == nullptr || proc(user, index, &dib) <= 0 || dib == nullptr) return 0;
    common::PackedDib frame;
    bool eight = dib[14] == 8 && dib[15] == 0;  // biBitCount, little-endian at offset 14
    if (!common::view_packed_dib(dib, frame, eight ? 256 : 0) || !common::dib_convertible(frame.header))
      return report(kErrInternal, kModuleDiffusion, 201);
    BITMAPINFOHEADER h24 = common::header_24(frame.header);
    std::uint64_t bytes = common::dib_image_bytes(h24);
    const std::uint8_t* pixels = frame.bits.data();
    if (frame.header.biBitCount != 24) {
      // One block serves the frames in turn and is replaced only when a frame needs more bytes.
      if (!copy.allocated() || copy.size() < bytes) {
        copy.reset();
        copy = GlobalBlock(bytes);
        if (!copy.locked()) return report(kErrNoMemory, kModuleDiffusion, 201);
      }
      common::dib_to_24(frame, copy.as<std::uint8_t>());
      pixels = copy.as<std::uint8_t>();
    }
    if (spool >= 0) {
      std::vector<std::uint8_t> head;
      platform::core::ByteWriter w(head);
      // The length covers header and pixels but not itself: a 4 x 2 frame has 2 rows of 12 bytes,
      // so 24 + 40 = 64.
      w.u32(static_cast<std::uint32_t>(bytes + 40));
      if (!write_full(spool, head.data(), head.size())) return report(kErrSpool, kModuleDiffusion, 202);
      head.clear();
      platform::win::encode(head, h24);
      if (!write_full(spool, head.data(), head.size()) || !write_full(spool, pixels, static_cast<std::size_t>(bytes)))
        return report(kErrSpool, kModuleDiffusion, 203);
    }
    std::size_t width = static_cast<std::size_t>(h24.biWidth);
    std::size_t stride = (3 * width + 3) & ~std::size_t{3};
    std::size_t rows = static_cast<std::size_t>(common::dib_rows(h24));
    for (std::size_t y = 0; y < rows; ++y) {
      const std::uint8_t* p = pixels + y * stride;
      for (std::size_t x = 0; x < width;) {
        std::uint32_t run = 1;
        while (x + run < width && p[3 * run] == p[0] && p[3 * run + 1] == p[1] && p[3 * run + 2] == p[2]) ++run;
        // One pixel goes in before the reduction and the rest of the run after it, because reduce
        // compares pixel counts; adding the whole run first could change which node is merged.
        LONG r = tree.insert(p[0], p[1], p[2]);
        // A failed insert ends the build before make_common_palette, so out keeps its contents.
        if (r != 1) {
          if (last_frame)
            while (tree.leaves() > kPaletteLeaves) tree.reduce();
          return r;
        }
        while (tree.leaves() > kFrameLeaves) tree.reduce();
        // The rest of a run of equal pixels finds its path made: no node is added, nothing is reduced.
        if (run > 1) tree.insert(p[0], p[1], p[2], run - 1);
        // A run of 3 pixels moves p by 9 bytes and x by 3.
        p += 3 * run;
        x += run;
      }
    }
    // Between frames up to 299 leaves may stay, leaving room for later colours; the cut to 235
    // waits for the last frame.
    if (last_frame) {
      while (tree.leaves() > kPaletteLeaves) tree.reduce();
      make_common_palette(tree, out);
    }
  }
  // This is the limit, not the number of leaves found: a clip of one colour gives 235 too.
  return static_cast<LONG>(kPaletteLeaves);
}
