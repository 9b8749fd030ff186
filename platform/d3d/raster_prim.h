// The rasterizer's primitives between set-up and fill: a triangle's edge functions over snapped sub-pixel
// corners and its attribute planes, or a line or point in pixels; the shift by which a pass moves a set-up
// it shares with other passes (a front plane moved by an anti-aliasing jitter moves the whole picture by a
// fraction of a pixel); and the tile being filled. Internal to the rasterizer (rasterizer.cpp, set-up in
// raster_setup.cpp, fill in raster_fill.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/d3d/rasterizer.h"

namespace platform::d3d::raster {

constexpr int kSubBits = 8;  // sub-pixel precision of the snapped corners
constexpr std::int64_t kSub = 1 << kSubBits;
constexpr int kAttrs = 8;     // r, g, b, sr, sg, sb, u, v
constexpr int kRowSlack = 8;  // entries after each row of a tile's buffers, where a last group of lanes may run
// Wide, short tiles: each tile's rows are long runs of memory for the clear, fill and resolve.
constexpr int kTileW = 256, kTileH = 16;

// A plane over pixel centres: c + dx * x + dy * y.
struct Plane3 {
  float c, dx, dy;
};

// How one edge function a * X + b * Y + c moves where it crosses 0 from row to row: for an edge that rises
// along x (a > 0) the first pixel on its side is ceil(-e / d) pixels on, for a falling one (a < 0) the last
// is floor(e / d); d = |a| * kSub, and (q, r) is the floor quotient and remainder by d of what the
// numerator gains per row; `inv` is 1 / d, for a first quotient by a product. A level edge (a = 0) has d = 0.
struct EdgeStep {
  std::int64_t d, q, r;
  double inv;
};

// Floor quotient and remainder (in [0, d)) of n by d > 0, for |n| below 2^53, by the reciprocal `inv` of d: a
// product is much quicker than a division, and the correction mends its rounding.
inline void floor_divmod(std::int64_t n, std::int64_t d, double inv, std::int64_t& q, std::int64_t& r) {
  q = std::int64_t(double(n) * inv);
  r = n - q * d;
  while (r < 0) r += d, --q;
  while (r >= d) r -= d, ++q;
}
inline void floor_divmod(std::int64_t n, std::int64_t d, std::int64_t& q, std::int64_t& r) {
  floor_divmod(n, d, 1.0 / double(d), q, r);
}

enum PrimKind : std::uint8_t { kTriangle, kLine, kPoint };

struct Prim {
  PrimKind kind;
  bool flat;
  bool textured;
  bool specular;  // some corner has a specular colour
  float alpha;
  const MeshBuilder* mesh;
  // Triangles: the extent of the snapped corners in sub-pixel units, and the edge functions over them.
  std::int32_t x0, y0, x1, y1;
  std::int64_t ea[3], eb[3], ec[3];
  EdgeStep steps[3];
  Plane3 z, q;
  Plane3 aq[kAttrs];  // attribute x q
  float flat_colour[6];
  // Lines and points: end points in pixels with depth and colour.
  float lx[2], ly[2], lz[2], lc[2][3];
};

// A pass's move of a set-up it shares, in sub-pixel units.
struct Shift {
  std::int64_t x = 0, y = 0;
  float px() const { return float(x) / float(kSub); }
  float py() const { return float(y) / float(kSub); }
};

// Pixels, inclusive; empty when x0 > x1 or y0 > y1.
struct PixelBox {
  int x0, y0, x1, y1;
  bool empty() const { return x0 > x1 || y0 > y1; }
};

// The pixels a primitive may cover under any shift from `lo` to `hi`, inside `clip`.
inline PixelBox pixel_box(const Prim& p, const Shift& lo, const Shift& hi, const RECT& clip) {
  PixelBox b;
  if (p.kind == kTriangle) {
    // Pixel centres at or after the lowest coordinate, at or before the highest.
    auto first = [](std::int64_t v) { return int((v - kSub / 2 + kSub - 1) >> kSubBits); };
    auto last = [](std::int64_t v) { return int((v - kSub / 2) >> kSubBits); };
    b = {first(p.x0 + lo.x), first(p.y0 + lo.y), last(p.x1 + hi.x), last(p.y1 + hi.y)};
  } else {
    auto floor_int = [](float v) { return int(std::floor(v)); };
    b = {floor_int(std::min(p.lx[0], p.lx[1]) + lo.px()), floor_int(std::min(p.ly[0], p.ly[1]) + lo.py()),
         floor_int(std::max(p.lx[0], p.lx[1]) + hi.px()), floor_int(std::max(p.ly[0], p.ly[1]) + hi.py())};
  }
  return {std::max<int>(b.x0, clip.left), std::max<int>(b.y0, clip.top), std::min<int>(b.x1, clip.right - 1),
          std::min<int>(b.y1, clip.bottom - 1)};
}

// The tile's pixels (rows kRowSlack entries longer than the tile) and how its textures are filtered.
struct Target {
  PixelRect px;
  bool linear;
};

// Fills a triangle's pixels inside `box` (its pixel box under the pass's shift, inside the tile), moved by
// the shift, with depth test.
void fill_triangle(const Prim& p, const PixelBox& box, const RECT& tile, const Target& t, const Shift& s);
// Draws a line or point inside `box` (as above), moved by the pass's shift.
void draw_line(const Prim& p, const PixelBox& box, const Target& t, const Shift& s);

}  // namespace platform::d3d::raster
