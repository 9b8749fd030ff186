#include "platform/d3d/raster_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/lanes4.h"

namespace platform::d3d::raster {
namespace {

using lanes::clamp01;

ClipVert lerp(const ClipVert& a, const ClipVert& b, float t) {
  ClipVert r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.w = a.w + (b.w - a.w) * t;
  for (int i = 0; i < kAttrs; ++i) r.a[i] = a.a[i] + (b.a[i] - a.a[i]) * t;
  return r;
}

// Sutherland-Hodgman in clip space; returns the vertex count (0 when nothing is left).
int clip_polygon(ClipVert* poly, int n, unsigned planes) {
  ClipVert tmp[16];
  for (int pl = 0; pl < 6; ++pl) {
    if (!(planes & (1u << pl))) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVert& a = poly[i];
      const ClipVert& b = poly[(i + 1) % n];
      const float da = Volume::distance(a, pl), db = Volume::distance(b, pl);
      if (da >= 0) tmp[m++] = a;
      if ((da >= 0) != (db >= 0)) tmp[m++] = lerp(a, b, da / (da - db));
    }
    n = m;
    if (n < 3) return 0;
    std::copy(tmp, tmp + n, poly);
  }
  return n;
}

// Clips a segment against the view volume (parametric); false when nothing is left.
bool clip_segment(ClipVert& a, ClipVert& b) {
  float t0 = 0, t1 = 1;
  for (int pl = 0; pl < 6; ++pl) {
    const float da = Volume::distance(a, pl), db = Volume::distance(b, pl);
    if (da < 0 && db < 0) return false;
    if (da < 0) t0 = std::max(t0, da / (da - db));
    if (db < 0) t1 = std::min(t1, da / (da - db));
  }
  if (t0 > t1) return false;
  const ClipVert a0 = a;
  a = lerp(a0, b, t0);
  b = lerp(a0, b, t1);
  return true;
}

// std::llround without the library call: to nearest, halves away from zero.
std::int64_t round_to_int(double v) {
  const std::int64_t i = std::int64_t(v);  // towards zero
  const double f = v - double(i);          // exact
  return i + (f >= 0.5) - (f <= -0.5);
}

// The planes of one screen triangle: its corners' offsets from the first and the reciprocal of twice its
// area, found once for all its attributes.
class PlaneFit {
 public:
  PlaneFit(const ScreenVert& a, const ScreenVert& b, const ScreenVert& c)
      : x0_(px(a.x)),
        y0_(px(a.y)),
        ex1_(px(b.x) - x0_),
        ey1_(px(b.y) - y0_),
        ex2_(px(c.x) - x0_),
        ey2_(px(c.y) - y0_),
        inv_(1.0 / (ex1_ * ey2_ - ex2_ * ey1_)) {}
  Plane3 operator()(float a0, float a1, float a2) const {
    const double d1 = a1 - a0, d2 = a2 - a0;  // differences of floats, as floats
    const double dx = (d1 * ey2_ - d2 * ey1_) * inv_;
    const double dy = (d2 * ex1_ - d1 * ex2_) * inv_;
    return {float(a0 - dx * x0_ - dy * y0_), float(dx), float(dy)};
  }

 private:
  static double px(std::int32_t v) { return double(v) / double(kSub); }
  double x0_, y0_, ex1_, ey1_, ex2_, ey2_, inv_;
};

// A plane whose values stay finite over any pixel of the guarded screen; a face with another is not drawn.
bool usable(const Plane3& p) {
  constexpr float kLimit = 1e30f;
  return std::fabs(p.c) < kLimit && std::fabs(p.dx) < kLimit && std::fabs(p.dy) < kLimit;
}

// Twice the signed area of a screen triangle; positive when clockwise on screen (y down).
std::int64_t doubled_area(const ScreenVert& a, const ScreenVert& b, const ScreenVert& c) {
  return (std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) - (std::int64_t(c.x) - a.x) * (std::int64_t(b.y) - a.y);
}

// Sets up one clockwise screen triangle (`specular`: some corner has a specular colour) and its pixel box
// under the shifts from lo to hi; false when degenerate or covering no pixel centre under any of them.
bool setup_triangle(const ScreenVert& a, const ScreenVert& b, const ScreenVert& c, bool specular, const ChunkRef& r,
                    Prim& p, PixelBox& box) {
  const ScreenVert* v[3] = {&a, &b, &c};
  p.x0 = std::min({a.x, b.x, c.x});
  p.x1 = std::max({a.x, b.x, c.x});
  p.y0 = std::min({a.y, b.y, c.y});
  p.y1 = std::max({a.y, b.y, c.y});
  box = pixel_box(p, r.lo, r.hi, r.view->viewport);
  if (box.empty()) return false;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const std::int64_t dx = std::int64_t(v[j]->x) - v[i]->x, dy = std::int64_t(v[j]->y) - v[i]->y;
    p.ea[i] = -dy;
    p.eb[i] = dx;
    p.ec[i] = -(p.ea[i] * v[i]->x + p.eb[i] * v[i]->y);
    // Top-left rule: pixels exactly on an edge belong to the triangle only on top and left edges.
    const bool top_left = (dy == 0 && dx > 0) || dy < 0;
    if (!top_left) p.ec[i] -= 1;
    EdgeStep& st = p.steps[i];
    st = {0, 0, 0, 0.0};
    if (p.ea[i] == 0) continue;
    st.d = (p.ea[i] > 0 ? p.ea[i] : -p.ea[i]) * kSub;
    st.inv = 1.0 / double(st.d);
    floor_divmod(p.ea[i] > 0 ? -p.eb[i] * kSub : p.eb[i] * kSub, st.d, st.inv, st.q, st.r);
  }
  p.specular = specular;
  const PlaneFit fit(a, b, c);
  p.z = fit(a.z, b.z, c.z);
  p.q = fit(a.q, b.q, c.q);
  bool finite = usable(p.z) && usable(p.q);
  for (int k = 0; k < kAttrs; ++k) {
    p.aq[k] = fit(a.aq[k], b.aq[k], c.aq[k]);
    finite = finite && usable(p.aq[k]);
  }
  return finite;
}

bool has_specular(const ClipVert& v) { return v.a[3] != 0 || v.a[4] != 0 || v.a[5] != 0; }

// A line from a to b (their colours from ca and cb), or a point at a, and its pixel box as above; false
// when that is empty.
bool add_line(const ScreenVert& a, const ScreenVert& b, const ClipVert& ca, const ClipVert& cb, const ChunkRef& r,
              bool point, Prim& p, PixelBox& box) {
  auto px = [](std::int32_t v) { return float(v) / float(kSub); };
  p.kind = point ? kPoint : kLine;
  p.lx[0] = px(a.x);
  p.ly[0] = px(a.y);
  p.lz[0] = a.z;
  p.lx[1] = point ? px(a.x) : px(b.x);
  p.ly[1] = point ? px(a.y) : px(b.y);
  p.lz[1] = point ? a.z : b.z;
  for (int j = 0; j < 3; ++j) {
    p.lc[0][j] = clamp01(ca.a[j] + ca.a[j + 3]);
    p.lc[1][j] = clamp01(cb.a[j] + cb.a[j + 3]);
  }
  box = pixel_box(p, r.lo, r.hi, r.view->viewport);
  return !box.empty();
}

}  // namespace

bool to_screen(const ClipVert& v, const RECT& vp, ScreenVert& s) {
  if (!(v.w > 0)) return false;
  const float q = 1.0f / v.w;
  const float sx = float(vp.left) + (v.x * q + 1.0f) * 0.5f * float(vp.width());
  const float sy = float(vp.top) + (1.0f - v.y * q) * 0.5f * float(vp.height());
  const float guard = float(std::max(vp.width(), vp.height()) + 1);
  if (!(sx >= float(vp.left) - guard && sx <= float(vp.right) + guard && sy >= float(vp.top) - guard &&
        sy <= float(vp.bottom) + guard))
    return false;
  // Snap to the sub-pixel grid so that set-up and coverage agree.
  s.x = std::int32_t(round_to_int(double(sx) * kSub));
  s.y = std::int32_t(round_to_int(double(sy) * kSub));
  s.z = v.z * q;
  s.q = q;
  bool finite = std::isfinite(s.z) && std::isfinite(q);
  for (int i = 0; i < kAttrs; ++i) {
    s.aq[i] = v.a[i] * q;
    finite = finite && std::isfinite(s.aq[i]);
  }
  return finite;
}

void setup_chunk(const ChunkRef& r, const TileGrid& grid, Chunk& ch) {
  const SceneInput& s = *r.scene;
  const ProjectedCorners& pc = *r.corners;
  const RECT vp = r.view->viewport;
  const std::uint32_t fill = s.quality & D3DRMFILL_MASK;
  const MeshBuilder& m = *s.meshes[r.mesh].mesh;
  const auto& tri = m.triangles();
  ch.prims.clear();
  ch.boxes.clear();
  Prim proto{};
  proto.flat = (s.quality & D3DRMSHADE_MASK) == D3DRMSHADE_FLAT;
  proto.textured = m.texture() != nullptr && fill == D3DRMFILL_SOLID;
  proto.alpha = float((m.colour() >> 24) & 0xFF) / 255.0f;
  proto.mesh = &m;
  // A clockwise triangle (a back face goes before its set-up), flat-shaded in the colour of `first`.
  auto add_triangle = [&](const ScreenVert& a, const ScreenVert& b, const ScreenVert& c, bool specular,
                          const ClipVert& first) {
    if (doubled_area(a, b, c) <= 0) return;  // counter-clockwise on screen (y down): a back face
    Prim& p = ch.prims.emplace_back(proto);
    p.kind = kTriangle;
    PixelBox box;
    if (!setup_triangle(a, b, c, specular, r, p, box)) {
      ch.prims.pop_back();
      return;
    }
    ch.boxes.push_back(box);
    for (int k = 0; k < 6; ++k) p.flat_colour[k] = first.a[k];
  };
  for (std::size_t t = r.first; t < r.first + r.count; ++t) {
    const std::uint32_t i0 = tri[3 * t], i1 = tri[3 * t + 1], i2 = tri[3 * t + 2];
    const unsigned c0 = pc.codes[i0], c1 = pc.codes[i1], c2 = pc.codes[i2];
    const unsigned outside = (c0 | c1 | c2) & ProjectedCorners::kOutside;
    // A mesh built from a damaged title may hold NaN or infinite corners: such a face is not drawn.
    if ((c0 | c1 | c2) & ProjectedCorners::kNotFinite) continue;
    if (c0 & c1 & c2) continue;
    if (fill == D3DRMFILL_SOLID && !(c0 | c1 | c2)) {
      // Inside the volume: the corners' places on the screen serve.
      add_triangle(pc.screen[i0], pc.screen[i1], pc.screen[i2],
                   has_specular(pc.clip[i0]) || has_specular(pc.clip[i1]) || has_specular(pc.clip[i2]), pc.clip[i0]);
      continue;
    }
    if (!outside && ((c0 | c1 | c2) & ProjectedCorners::kNotPlaced)) continue;
    ClipVert poly[16] = {pc.clip[i0], pc.clip[i1], pc.clip[i2]};
    int n = 3;
    if (outside) n = clip_polygon(poly, 3, outside);
    if (n < 3) continue;
    ScreenVert sv[16];
    bool placed = true;
    for (int i = 0; i < n && placed; ++i) placed = to_screen(poly[i], vp, sv[i]);
    if (!placed) continue;
    // Clipping keeps the winding, so each fan triangle is culled on its own.
    if (fill == D3DRMFILL_SOLID) {
      for (int i = 1; i + 1 < n; ++i)
        add_triangle(sv[0], sv[i], sv[i + 1],
                     has_specular(poly[0]) || has_specular(poly[i]) || has_specular(poly[i + 1]), pc.clip[i0]);
      continue;
    }
    // Wireframe and points keep the faces that solid filling would keep, and draw only face edges.
    std::int64_t area = 0;
    for (int i = 1; i + 1 < n; ++i) area += doubled_area(sv[0], sv[i], sv[i + 1]);
    if (area <= 0) continue;
    const std::uint8_t edges = m.face_edges()[t];
    for (int e = 0; e < 3; ++e) {
      if (!(edges & (1 << e))) continue;
      ClipVert a = pc.clip[tri[3 * t + e]], b = pc.clip[tri[3 * t + (e + 1) % 3]];
      ScreenVert sa, sb;
      if (!clip_segment(a, b) || !to_screen(a, vp, sa) || !to_screen(b, vp, sb)) continue;
      Prim& p = ch.prims.emplace_back(proto);
      PixelBox box;
      if (add_line(sa, sb, a, b, r, fill == D3DRMFILL_POINTS, p, box)) ch.boxes.push_back(box);
      else ch.prims.pop_back();
    }
  }
  // Bins: each primitive's pixel box made its tiles, counted per tile, then filled in order.
  ch.offsets.assign(std::size_t(grid.count) + 1, 0);
  for (PixelBox& tb : ch.boxes) {
    tb = {(tb.x0 - vp.left) / grid.w, (tb.y0 - vp.top) / grid.h, (tb.x1 - vp.left) / grid.w, (tb.y1 - vp.top) / grid.h};
    for (int ty = tb.y0; ty <= tb.y1; ++ty)
      for (int tx = tb.x0; tx <= tb.x1; ++tx) ++ch.offsets[std::size_t(ty) * grid.columns + tx + 1];
  }
  for (int i = 0; i < grid.count; ++i) ch.offsets[i + 1] += ch.offsets[i];
  ch.items.resize(ch.offsets[grid.count]);
  for (std::size_t k = 0; k < ch.prims.size(); ++k) {
    const PixelBox& tb = ch.boxes[k];
    for (int ty = tb.y0; ty <= tb.y1; ++ty)
      for (int tx = tb.x0; tx <= tb.x1; ++tx)
        ch.items[ch.offsets[std::size_t(ty) * grid.columns + tx]++] = std::uint32_t(k);
  }
  // The filling moved each tile's start to the next tile's: move them back.
  for (int i = grid.count; i > 0; --i) ch.offsets[i] = ch.offsets[i - 1];
  ch.offsets[0] = 0;
}

}  // namespace platform::d3d::raster
