#include "platform/d3d/raster_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/lanes4.h"
#include "platform/d3d/thread_pool.h"

namespace platform::d3d::raster {
namespace {

using lanes::clamp01;

ColourF mesh_rgb(std::uint32_t argb) {
  return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f};
}

// Scene to clip coordinates of one mesh.
struct CornerProjection {
  Matrix4 to_view;
  float front, kx, ky, cx, cy, kz;
  CornerProjection(const Projection& p, const SceneMesh& sm) : to_view(sm.world * p.view) {
    const float vw = float(p.viewport.width()), vh = float(p.viewport.height());
    const float mside = std::max(vw, vh);
    front = p.front;
    kx = 2.0f * mside / ((p.right - p.left) * vw);
    ky = 2.0f * mside / ((p.top - p.bottom) * vh);
    cx = (p.left + p.right) * 0.5f;
    cy = (p.bottom + p.top) * 0.5f;
    kz = p.back / (p.back - p.front);
  }
  void project(Vec3 pos, ClipVert& o) const {
    const Vec3 v = to_view.transform_point(pos);
    o.x = (v.x * front - cx * v.z) * kx;
    o.y = (v.y * front - cy * v.z) * ky;
    o.z = (v.z - front) * kz;
    o.w = v.z;
  }
};

ClipVert lerp(const ClipVert& a, const ClipVert& b, float t) {
  ClipVert r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.w = a.w + (b.w - a.w) * t;
  for (int i = 0; i < kAttrs; ++i) r.a[i] = a.a[i] + (b.a[i] - a.a[i]) * t;
  return r;
}

// The view volume, in clip space. For a set-up that passes draw moved by a fraction of a pixel, the side
// planes stand a viewport's half-width beyond the viewport (a guard band): what lies between is cut off by
// the tiles, so that no moved pass misses pixels along the viewport's edges, and a face is clipped at the
// sides only when it reaches far out.
struct Volume {
  float side = 1.0f;  // 2 with the guard band
  float distance(const ClipVert& v, int plane) const {
    switch (plane) {
      case 0: return v.w * side + v.x;
      case 1: return v.w * side - v.x;
      case 2: return v.w * side + v.y;
      case 3: return v.w * side - v.y;
      case 4: return v.z;
      default: return v.w - v.z;
    }
  }
};

// Sutherland-Hodgman in clip space; returns the vertex count (0 when nothing is left).
int clip_polygon(const Volume& vol, ClipVert* poly, int n, unsigned planes) {
  ClipVert tmp[16];
  for (int pl = 0; pl < 6; ++pl) {
    if (!(planes & (1u << pl))) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVert& a = poly[i];
      const ClipVert& b = poly[(i + 1) % n];
      const float da = vol.distance(a, pl), db = vol.distance(b, pl);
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
bool clip_segment(const Volume& vol, ClipVert& a, ClipVert& b) {
  float t0 = 0, t1 = 1;
  for (int pl = 0; pl < 6; ++pl) {
    const float da = vol.distance(a, pl), db = vol.distance(b, pl);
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

// A mesh built from a damaged title may hold NaN or infinite corners: such a face is not drawn.
bool finite_corner(const ClipVert& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

unsigned outcode(const Volume& vol, const ClipVert& v) {
  unsigned c = 0;
  for (int pl = 0; pl < 6; ++pl)
    if (vol.distance(v, pl) < 0) c |= 1u << pl;
  return c;
}

struct ScreenVert {
  float x, y, z, q;
  float aq[kAttrs];
  float a[kAttrs];
};

// std::llround without the library call: to nearest, halves away from zero.
std::int64_t round_to_int(double v) {
  const std::int64_t i = std::int64_t(v);  // towards zero
  const double f = v - double(i);          // exact
  return i + (f >= 0.5) - (f <= -0.5);
}

// A clipped corner lies inside the volume up to rounding. One that the clipping of extreme coordinates
// left behind the eye, far outside or not finite is refused, so that every integer made from a corner stays
// small (the edge functions multiply two of them) and its face is dropped instead of drawn from garbage.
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
  s.x = float(round_to_int(double(sx) * kSub)) / float(kSub);
  s.y = float(round_to_int(double(sy) * kSub)) / float(kSub);
  s.z = v.z * q;
  s.q = q;
  bool finite = std::isfinite(s.z) && std::isfinite(q);
  for (int i = 0; i < kAttrs; ++i) {
    s.aq[i] = v.a[i] * q;
    s.a[i] = v.a[i];
    finite = finite && std::isfinite(s.aq[i]);
  }
  return finite;
}

// The planes of one screen triangle: its corners' offsets from the first and the reciprocal of twice its
// area, found once for all its attributes.
class PlaneFit {
 public:
  explicit PlaneFit(const ScreenVert* v)
      : x0_(v[0].x), y0_(v[0].y), ex1_(double(v[1].x) - x0_), ey1_(double(v[1].y) - y0_),
        ex2_(double(v[2].x) - x0_), ey2_(double(v[2].y) - y0_), inv_(1.0 / (ex1_ * ey2_ - ex2_ * ey1_)) {}
  Plane3 operator()(float a0, float a1, float a2) const {
    const double d1 = a1 - a0, d2 = a2 - a0;  // differences of floats, as floats
    const double dx = (d1 * ey2_ - d2 * ey1_) * inv_;
    const double dy = (d2 * ex1_ - d1 * ex2_) * inv_;
    return {float(a0 - dx * x0_ - dy * y0_), float(dx), float(dy)};
  }

 private:
  double x0_, y0_, ex1_, ey1_, ex2_, ey2_, inv_;
};

// A plane whose values stay finite over any pixel of the guarded screen; a face with another is not drawn.
bool usable(const Plane3& p) {
  constexpr float kLimit = 1e30f;
  return std::fabs(p.c) < kLimit && std::fabs(p.dx) < kLimit && std::fabs(p.dy) < kLimit;
}

// Floor quotient and remainder (in [0, d)) of n by d > 0.
void floor_divmod(std::int64_t n, std::int64_t d, std::int64_t& q, std::int64_t& r) {
  q = n / d;
  r = n % d;
  if (r < 0) r += d, --q;
}

// Sets up one screen triangle; false when culled, degenerate or covering no pixel centre under any shift
// from lo to hi.
bool setup_triangle(const ScreenVert* v, const ChunkRef& r, Prim& p) {
  std::int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = round_to_int(double(v[i].x) * kSub);
    Y[i] = round_to_int(double(v[i].y) * kSub);
  }
  const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area <= 0) return false;  // counter-clockwise on screen (y down): a back face
  p.x0 = std::int32_t(std::min({X[0], X[1], X[2]}));
  p.x1 = std::int32_t(std::max({X[0], X[1], X[2]}));
  p.y0 = std::int32_t(std::min({Y[0], Y[1], Y[2]}));
  p.y1 = std::int32_t(std::max({Y[0], Y[1], Y[2]}));
  if (pixel_box(p, r.lo, r.hi, r.view->viewport).empty()) return false;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const std::int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
    p.ea[i] = -dy;
    p.eb[i] = dx;
    p.ec[i] = -(p.ea[i] * X[i] + p.eb[i] * Y[i]);
    // Top-left rule: pixels exactly on an edge belong to the triangle only on top and left edges.
    const bool top_left = (dy == 0 && dx > 0) || dy < 0;
    if (!top_left) p.ec[i] -= 1;
    EdgeStep& st = p.steps[i];
    st = {0, 0, 0};
    if (p.ea[i] == 0) continue;
    st.d = (p.ea[i] > 0 ? p.ea[i] : -p.ea[i]) * kSub;
    floor_divmod(p.ea[i] > 0 ? -p.eb[i] * kSub : p.eb[i] * kSub, st.d, st.q, st.r);
  }
  p.specular = false;
  for (int i = 0; i < 3; ++i) p.specular = p.specular || v[i].a[3] != 0 || v[i].a[4] != 0 || v[i].a[5] != 0;
  const PlaneFit fit(v);
  p.z = fit(v[0].z, v[1].z, v[2].z);
  p.q = fit(v[0].q, v[1].q, v[2].q);
  bool finite = usable(p.z) && usable(p.q);
  for (int k = 0; k < kAttrs; ++k) {
    p.aq[k] = fit(v[0].aq[k], v[1].aq[k], v[2].aq[k]);
    finite = finite && usable(p.aq[k]);
  }
  return finite;
}

bool add_line(const ScreenVert& a, const ScreenVert& b, const ChunkRef& r, bool point, Prim& p) {
  p.kind = point ? kPoint : kLine;
  p.lx[0] = a.x;
  p.ly[0] = a.y;
  p.lz[0] = a.z;
  p.lx[1] = point ? a.x : b.x;
  p.ly[1] = point ? a.y : b.y;
  p.lz[1] = point ? a.z : b.z;
  for (int j = 0; j < 3; ++j) {
    p.lc[0][j] = clamp01(a.a[j] + a.a[j + 3]);
    p.lc[1][j] = clamp01(b.a[j] + b.a[j + 3]);
  }
  return !pixel_box(p, r.lo, r.hi, r.view->viewport).empty();
}

}  // namespace

std::vector<float> lighting_key(const SceneInput& s, const SceneMesh& sm) {
  std::vector<float> k;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) k.push_back(sm.world.m[i][j]);
  k.insert(k.end(), {s.projection.eye.x, s.projection.eye.y, s.projection.eye.z, s.ambient.r, s.ambient.g, s.ambient.b,
                     float(s.quality), float(s.directional.size()), float(s.point.size())});
  for (const auto& l : s.directional)
    k.insert(k.end(), {l.direction.x, l.direction.y, l.direction.z, l.colour.r, l.colour.g, l.colour.b});
  for (const auto& l : s.point)
    k.insert(k.end(), {l.position.x, l.position.y, l.position.z, l.colour.r, l.colour.g, l.colour.b});
  if (const Material* mat = sm.mesh->material().get())
    k.insert(k.end(), {mat->power(), mat->specular().r, mat->specular().g, mat->specular().b});
  return k;
}

void process_corners(const SceneInput& s, const Projection& view, std::size_t mesh, std::vector<ClipVert>& out,
                     Device::LightingCache& cache) {
  const SceneMesh& sm = s.meshes[mesh];
  const MeshBuilder& m = *sm.mesh;
  const auto& corners = m.corners();
  out.resize(corners.size());
  std::vector<float> key = lighting_key(s, sm);
  const bool reuse = cache.mesh_id == m.id() && cache.revision == m.revision() && cache.key == key &&
                     cache.lit.size() == corners.size() * 8;
  if (!reuse) {
    cache.mesh_id = m.id();
    cache.revision = m.revision();
    cache.key = std::move(key);
    cache.lit.resize(corners.size() * 8);
  }
  const CornerProjection projection(view, sm);
  // Normals by the inverse transpose of the placement.
  const Matrix4 inv = sm.world.affine_inverse();
  Matrix4 nrm;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) nrm.m[i][j] = inv.m[j][i];
  const bool lit = (s.quality & D3DRMLIGHT_MASK) == D3DRMLIGHT_ON;
  const bool textured = m.texture() != nullptr;
  const ColourF base = textured ? ColourF{1, 1, 1} : mesh_rgb(m.colour());
  const Material* mat = m.material().get();
  const float power = mat ? mat->power() : 0.0f;
  const ColourF specular = mat ? mat->specular() : ColourF{0, 0, 0};
  const bool has_specular = mat && power > 0 && (specular.r > 0 || specular.g > 0 || specular.b > 0);
  const Projection& p = s.projection;
  const int n = int(corners.size());
  const int jobs = (n + 2047) / 2048;
  float* keep = cache.lit.data();
  parallel_for(jobs, [&](int job) {
    const int end = std::min(n, (job + 1) * 2048);
    for (int i = job * 2048; i < end; ++i) {
      const Corner& c = corners[i];
      const Vec3 pos = m.vertices()[c.vertex];
      float* k = keep + std::size_t(i) * 8;
      if (!reuse) {
        ColourF d{1, 1, 1}, sp{0, 0, 0};
        if (lit) {
          const Vec3 wp = sm.world.transform_point(pos);
          const Vec3 nn = normalize(nrm.transform_vector(m.normals()[c.normal]));
          const Vec3 view_dir = normalize(p.eye - wp);
          d = s.ambient;
          auto add = [&](Vec3 l, ColourF col) {
            const float ndl = dot(nn, l);
            if (ndl <= 0) return;
            d.r += col.r * ndl;
            d.g += col.g * ndl;
            d.b += col.b * ndl;
            if (!has_specular) return;
            const float nh = dot(nn, normalize(l + view_dir));
            if (nh <= 0) return;
            const float kk = std::pow(nh, power);
            sp.r += col.r * kk;
            sp.g += col.g * kk;
            sp.b += col.b * kk;
          };
          for (const auto& l : s.directional) add(normalize(l.direction * -1.0f), l.colour);
          for (const auto& l : s.point) add(normalize(l.position - wp), l.colour);
        }
        k[0] = base.r * clamp01(d.r);
        k[1] = base.g * clamp01(d.g);
        k[2] = base.b * clamp01(d.b);
        k[3] = specular.r * sp.r;
        k[4] = specular.g * sp.g;
        k[5] = specular.b * sp.b;
        k[6] = m.uv()[2 * c.vertex];
        k[7] = m.uv()[2 * c.vertex + 1];
      }
      ClipVert& o = out[i];
      projection.project(pos, o);
      std::memcpy(o.a, k, sizeof o.a);
    }
  });
}

void setup_chunk(const ChunkRef& r, const TileGrid& grid, Chunk& ch) {
  const SceneInput& s = *r.scene;
  const std::vector<ClipVert>& cv = *r.corners;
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
  const Volume vol{r.guarded ? 2.0f : 1.0f};
  for (std::size_t t = r.first; t < r.first + r.count; ++t) {
    ClipVert poly[16];
    for (int i = 0; i < 3; ++i) poly[i] = cv[tri[3 * t + i]];
    if (!finite_corner(poly[0]) || !finite_corner(poly[1]) || !finite_corner(poly[2])) continue;
    const unsigned c0 = outcode(vol, poly[0]), c1 = outcode(vol, poly[1]), c2 = outcode(vol, poly[2]);
    if (c0 & c1 & c2) continue;
    int n = 3;
    if (c0 | c1 | c2) n = clip_polygon(vol, poly, 3, c0 | c1 | c2);
    if (n < 3) continue;
    ScreenVert sv[16];
    bool placed = true;
    for (int i = 0; i < n && placed; ++i) placed = to_screen(poly[i], vp, sv[i]);
    if (!placed) continue;
    // Clipping keeps the winding, so each fan triangle is culled on its own.
    if (fill == D3DRMFILL_SOLID) {
      for (int i = 1; i + 1 < n; ++i) {
        const ScreenVert tv[3] = {sv[0], sv[i], sv[i + 1]};
        Prim& p = ch.prims.emplace_back(proto);
        p.kind = kTriangle;
        if (!setup_triangle(tv, r, p)) {
          ch.prims.pop_back();
          continue;
        }
        for (int k = 0; k < 6; ++k) p.flat_colour[k] = cv[tri[3 * t]].a[k];
      }
    } else {
      // Wireframe and points keep the faces that solid filling would keep, and draw only face edges.
      double area = 0;
      for (int i = 1; i + 1 < n; ++i)
        area +=
            double(sv[i].x - sv[0].x) * (sv[i + 1].y - sv[0].y) - double(sv[i + 1].x - sv[0].x) * (sv[i].y - sv[0].y);
      if (area <= 0) continue;
      const std::uint8_t edges = m.face_edges()[t];
      for (int e = 0; e < 3; ++e) {
        if (!(edges & (1 << e))) continue;
        ClipVert a = cv[tri[3 * t + e]], b = cv[tri[3 * t + (e + 1) % 3]];
        ScreenVert sa, sb;
        if (!clip_segment(vol, a, b) || !to_screen(a, vp, sa) || !to_screen(b, vp, sb)) continue;
        Prim& p = ch.prims.emplace_back(proto);
        if (!add_line(sa, sb, r, fill == D3DRMFILL_POINTS, p)) ch.prims.pop_back();
      }
    }
  }
  // Bins: counted per tile, then filled in order.
  ch.offsets.assign(std::size_t(grid.count) + 1, 0);
  for (const Prim& p : ch.prims) {
    const PixelBox b = pixel_box(p, r.lo, r.hi, vp);
    ch.boxes.push_back({(b.x0 - vp.left) / grid.w, (b.y0 - vp.top) / grid.h, (b.x1 - vp.left) / grid.w,
                        (b.y1 - vp.top) / grid.h});
    const PixelBox& tb = ch.boxes.back();
    for (int ty = tb.y0; ty <= tb.y1; ++ty)
      for (int tx = tb.x0; tx <= tb.x1; ++tx) ++ch.offsets[std::size_t(ty) * grid.columns + tx + 1];
  }
  for (int i = 0; i < grid.count; ++i) ch.offsets[i + 1] += ch.offsets[i];
  ch.items.resize(ch.offsets[grid.count]);
  for (std::size_t k = 0; k < ch.prims.size(); ++k) {
    const PixelBox& tb = ch.boxes[k];
    for (int ty = tb.y0; ty <= tb.y1; ++ty)
      for (int tx = tb.x0; tx <= tb.x1; ++tx) ch.items[ch.offsets[std::size_t(ty) * grid.columns + tx]++] = std::uint32_t(k);
  }
  // The filling moved each tile's start to the next tile's: move them back.
  for (int i = grid.count; i > 0; --i) ch.offsets[i] = ch.offsets[i - 1];
  ch.offsets[0] = 0;
}

}  // namespace platform::d3d::raster
