#include "platform/d3d/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/lanes4.h"
#include "platform/d3d/rm_device.h"
#include "platform/d3d/thread_pool.h"
#include "platform/d3d/tile_sums.h"

namespace platform::d3d {
namespace {

// Wide, short tiles: each tile's rows are long runs of memory for the clear, fill and resolve.
constexpr int kTileW = 256, kTileH = 16;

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
constexpr int kChunk = 1024;  // triangles per set-up job
constexpr int kSubBits = 8;   // sub-pixel precision of the snapped vertices
constexpr std::int64_t kSub = 1 << kSubBits;

// A corner after lighting and projection: clip coordinates, modulating colour, specular colour, texture
// coordinates.
struct ClipVert {
  float x, y, z, w;
  float a[8];  // r, g, b, sr, sg, sb, u, v
};
constexpr int kAttrs = 8;

struct Plane3 {
  float c, dx, dy;
  float at(float x, float y) const { return c + dx * x + dy * y; }
};

enum PrimKind : std::uint8_t { kTriangle, kLine, kPoint };

struct Prim {
  PrimKind kind;
  bool flat;
  bool textured;
  bool specular;                     // some corner has a specular colour
  int minx, miny, maxx, maxy;        // covered pixels, inclusive
  std::int64_t ea[3], eb[3], ec[3];  // edge functions over fixed-point sample positions
  Plane3 z, q;
  Plane3 aq[kAttrs];  // attribute x q
  float flat_colour[6];
  float alpha;
  const MeshBuilder* mesh;
  // Lines and points: end points in pixels with depth and colour.
  float lx[2], ly[2], lz[2], lc[2][3];
};

// Each on its own cache lines: the set-up jobs grow their chunks side by side.
struct alignas(64) Chunk {
  std::vector<Prim> prims;
  std::vector<std::vector<std::uint32_t>> bins;
};

using lanes::clamp01;

ColourF mesh_rgb(std::uint32_t argb) {
  return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f};
}

// What the lighting of a mesh depends on, besides the mesh's own revision.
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

// Scene to clip coordinates of one mesh in one pass.
struct CornerProjection {
  Matrix4 to_view;
  float front, kx, ky, cx, cy, kz;
  CornerProjection(const SceneInput& s, const SceneMesh& sm) : to_view(sm.world * s.projection.view) {
    const Projection& p = s.projection;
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

// Lights every corner of one mesh once (or takes the lighting of the last render) and projects it for
// each pass; the passes share the mesh's placement, lights and camera position (the lighting key) and
// differ only in their view volume. out[k] receives the corners of passes[k].
void process_corners(const std::vector<const SceneInput*>& passes, std::size_t mesh,
                     const std::vector<std::vector<ClipVert>*>& out, Device::LightingCache& cache) {
  const SceneInput& s = *passes.front();
  const SceneMesh& sm = s.meshes[mesh];
  const MeshBuilder& m = *sm.mesh;
  const auto& corners = m.corners();
  for (auto* o : out) o->resize(corners.size());
  std::vector<float> key = lighting_key(s, sm);
  const bool reuse = cache.mesh_id == m.id() && cache.revision == m.revision() && cache.key == key &&
                     cache.lit.size() == corners.size() * 8;
  if (!reuse) {
    cache.mesh_id = m.id();
    cache.revision = m.revision();
    cache.key = std::move(key);
    cache.lit.resize(corners.size() * 8);
  }
  std::vector<CornerProjection> projections;
  for (const SceneInput* pass : passes) projections.emplace_back(*pass, pass->meshes[mesh]);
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
      for (std::size_t pass = 0; pass < projections.size(); ++pass) {
        ClipVert& o = (*out[pass])[i];
        projections[pass].project(pos, o);
        std::memcpy(o.a, k, sizeof o.a);
      }
    }
  });
}

ClipVert lerp(const ClipVert& a, const ClipVert& b, float t) {
  ClipVert r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.w = a.w + (b.w - a.w) * t;
  for (int i = 0; i < kAttrs; ++i) r.a[i] = a.a[i] + (b.a[i] - a.a[i]) * t;
  return r;
}

float plane_distance(const ClipVert& v, int plane) {
  switch (plane) {
    case 0: return v.w + v.x;
    case 1: return v.w - v.x;
    case 2: return v.w + v.y;
    case 3: return v.w - v.y;
    case 4: return v.z;
    default: return v.w - v.z;
  }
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
      const float da = plane_distance(a, pl), db = plane_distance(b, pl);
      if (da >= 0) tmp[m++] = a;
      if ((da >= 0) != (db >= 0)) tmp[m++] = lerp(a, b, da / (da - db));
    }
    n = m;
    if (n < 3) return 0;
    std::copy(tmp, tmp + n, poly);
  }
  return n;
}

// A mesh built from a damaged title may hold NaN or infinite corners: such a face is not drawn.
bool finite_corner(const ClipVert& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

unsigned outcode(const ClipVert& v) {
  unsigned c = 0;
  for (int pl = 0; pl < 6; ++pl)
    if (plane_distance(v, pl) < 0) c |= 1u << pl;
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

// A clipped corner lies inside the viewport up to rounding. One that the clipping of extreme coordinates left
// behind the eye, far outside or not finite is refused, so that every integer made from a corner stays small
// (the edge functions multiply two of them) and its face is dropped instead of drawn from garbage.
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

Plane3 make_plane(const ScreenVert* v, float a0, float a1, float a2) {
  const double x0 = v[0].x, y0 = v[0].y, x1 = v[1].x, y1 = v[1].y, x2 = v[2].x, y2 = v[2].y;
  const double det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  const double dx = ((a1 - a0) * (y2 - y0) - (a2 - a0) * (y1 - y0)) / det;
  const double dy = ((a2 - a0) * (x1 - x0) - (a1 - a0) * (x2 - x0)) / det;
  return {float(a0 - dx * x0 - dy * y0), float(dx), float(dy)};
}

// A plane whose values stay finite over any pixel of the guarded screen; a face with another is not drawn.
bool usable(const Plane3& p) {
  constexpr float kLimit = 1e30f;
  return std::fabs(p.c) < kLimit && std::fabs(p.dx) < kLimit && std::fabs(p.dy) < kLimit;
}

// Sets up one screen triangle; false when culled, degenerate or covering no pixel centre.
bool setup_triangle(const ScreenVert* v, const RECT& vp, Prim& p) {
  std::int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = round_to_int(double(v[i].x) * kSub);
    Y[i] = round_to_int(double(v[i].y) * kSub);
  }
  const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area <= 0) return false;  // counter-clockwise on screen (y down): a back face
  const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  auto first = [](std::int64_t lo) { return int((lo - kSub / 2 + kSub - 1) >> kSubBits); };
  auto last = [](std::int64_t hi) { return int((hi - kSub / 2) >> kSubBits); };
  p.minx = std::max<int>(vp.left, first(minX));
  p.maxx = std::min<int>(vp.right - 1, last(maxX));
  p.miny = std::max<int>(vp.top, first(minY));
  p.maxy = std::min<int>(vp.bottom - 1, last(maxY));
  if (p.minx > p.maxx || p.miny > p.maxy) return false;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const std::int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
    p.ea[i] = -dy;
    p.eb[i] = dx;
    p.ec[i] = -(p.ea[i] * X[i] + p.eb[i] * Y[i]);
    // Top-left rule: pixels exactly on an edge belong to the triangle only on top and left edges.
    const bool top_left = (dy == 0 && dx > 0) || dy < 0;
    if (!top_left) p.ec[i] -= 1;
  }
  p.specular = false;
  for (int i = 0; i < 3; ++i) p.specular = p.specular || v[i].a[3] != 0 || v[i].a[4] != 0 || v[i].a[5] != 0;
  p.z = make_plane(v, v[0].z, v[1].z, v[2].z);
  p.q = make_plane(v, v[0].q, v[1].q, v[2].q);
  bool finite = usable(p.z) && usable(p.q);
  for (int k = 0; k < kAttrs; ++k) {
    p.aq[k] = make_plane(v, v[0].aq[k], v[1].aq[k], v[2].aq[k]);
    finite = finite && usable(p.aq[k]);
  }
  return finite;
}

std::uint32_t sample(const Texture& t, float u, float v, bool linear) {
  const int w = t.width(), h = t.height();
  const std::uint32_t* px = t.texels();
  auto wrapi = [](int i, int n) {
    i %= n;
    return i < 0 ? i + n : i;
  };
  // Coordinates that no integer holds (a wrap of extreme scale, a pixel where 1 / q overflowed) take texel 0.
  constexpr float kLimit = 1 << 30;
  if (!(std::fabs(u * float(w)) < kLimit && std::fabs(v * float(h)) < kLimit)) u = v = 0;
  if (!linear) {
    const int x = wrapi(int(std::floor(u * float(w))), w), y = wrapi(int(std::floor(v * float(h))), h);
    return px[std::size_t(y) * w + x];
  }
  const float fu = u * float(w) - 0.5f, fv = v * float(h) - 0.5f;
  const float x0f = std::floor(fu), y0f = std::floor(fv);
  const float tx = fu - x0f, ty = fv - y0f;
  const int x0 = wrapi(int(x0f), w), y0 = wrapi(int(y0f), h), x1 = wrapi(int(x0f) + 1, w), y1 = wrapi(int(y0f) + 1, h);
  const std::uint32_t c00 = px[std::size_t(y0) * w + x0], c10 = px[std::size_t(y0) * w + x1];
  const std::uint32_t c01 = px[std::size_t(y1) * w + x0], c11 = px[std::size_t(y1) * w + x1];
  std::uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const float a = float((c00 >> sh) & 0xFF), b = float((c10 >> sh) & 0xFF);
    const float c = float((c01 >> sh) & 0xFF), d = float((c11 >> sh) & 0xFF);
    const float top = a + (b - a) * tx, bot = c + (d - c) * tx;
    out |= std::uint32_t(top + (bot - top) * ty + 0.5f) << sh;
  }
  return out;
}

// The tile's pixels and how its textures are filtered.
struct Target {
  PixelRect px;
  bool linear;
};

// Floor division with a remainder in [0, d), d > 0.
struct Quotient {
  std::int64_t q, r;
  Quotient(std::int64_t n, std::int64_t d) : q(n / d), r(n % d) {
    if (r < 0) r += d, --q;
  }
};

// Where one edge function is >= 0 along the rows of a triangle: for an edge that rises along x the first
// covered pixel (ceil(-e / step) from x0), for one that falls the last (floor(e / -step)), for a level one
// whether the row is covered at all. Stepped from row to row exactly, without a division per row.
class EdgeWalk {
 public:
  EdgeWalk(std::int64_t e, std::int64_t step, std::int64_t row_step)
      : kind_(step > 0 ? 1 : (step < 0 ? -1 : 0)),
        d_(step > 0 ? step : -step),
        at_(kind_ ? (kind_ > 0 ? -e : e) : e, kind_ ? d_ : 1),
        by_(kind_ > 0 ? -row_step : row_step, kind_ ? d_ : 1),
        e_(e),
        row_step_(row_step) {}
  // Narrows [lo, hi] (pixel offsets from x0) to this edge's side on the current row.
  void narrow(std::int64_t& lo, std::int64_t& hi) const {
    if (kind_ > 0) lo = std::max(lo, at_.q + (at_.r != 0));
    else if (kind_ < 0) hi = std::min(hi, at_.q);
    else if (e_ < 0) hi = -1;
  }
  void next_row() {
    if (!kind_) {
      e_ += row_step_;
      return;
    }
    at_.q += by_.q;
    at_.r += by_.r;
    if (at_.r >= d_) at_.r -= d_, ++at_.q;
  }

 private:
  int kind_;
  std::int64_t d_;
  Quotient at_, by_;
  std::int64_t e_, row_step_;
};

namespace wide4 {
namespace lanes = ::platform::d3d::lanes;
#include "platform/d3d/triangle_fill.inc"
}  // namespace wide4

#if defined(__x86_64__)
}  // namespace
}  // namespace platform::d3d
// GCC takes the target for the region; clang only as an attribute given to every function in it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "platform/d3d/lanes8.h"
namespace platform::d3d {
namespace {
namespace wide8 {
namespace lanes = ::platform::d3d::lanes8;
#include "platform/d3d/triangle_fill.inc"
}  // namespace wide8
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// The widest filler the processor runs, unless a test narrowed it.
int g_fill_lanes = 0;

int widest_fill_lanes() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return 8;
#endif
  return 4;
}

void fill_triangle(const Prim& p, const RECT& tile, const Target& t) {
  static const int widest = widest_fill_lanes();
#if defined(__x86_64__)
  if (widest == 8 && g_fill_lanes != 4) return wide8::fill_triangle(p, tile, t);
#endif
  wide4::fill_triangle(p, tile, t);
}

void plot(const Prim& p, const RECT& tile, const Target& t, int x, int y, float z, const float* c) {
  if (x < tile.left || x >= tile.right || y < tile.top || y >= tile.bottom) return;
  float* d = t.px.depth + t.px.at(x, y);
  if (!(z < *d)) return;
  std::uint32_t* col = t.px.colour + t.px.at(x, y);
  const float cc[6] = {c[0], c[1], c[2], 0, 0, 0};
  *col = wide4::shade(cc, 0u, false, p.alpha, *col);
  *d = z;
}

void draw_line(const Prim& p, const RECT& tile, const Target& t) {
  const float dx = p.lx[1] - p.lx[0], dy = p.ly[1] - p.ly[0];
  const int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  for (int i = 0; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    const int x = int(std::floor(p.lx[0] + dx * k)), y = int(std::floor(p.ly[0] + dy * k));
    if (x < p.minx || x > p.maxx || y < p.miny || y > p.maxy) continue;
    float c[3];
    for (int j = 0; j < 3; ++j) c[j] = p.lc[0][j] + (p.lc[1][j] - p.lc[0][j]) * k;
    plot(p, tile, t, x, y, p.lz[0] + (p.lz[1] - p.lz[0]) * k, c);
  }
}

// Clips a segment against the view volume (parametric); false when nothing is left.
bool clip_segment(ClipVert& a, ClipVert& b) {
  float t0 = 0, t1 = 1;
  for (int pl = 0; pl < 6; ++pl) {
    const float da = plane_distance(a, pl), db = plane_distance(b, pl);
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

void add_line(const ScreenVert& a, const ScreenVert& b, const RECT& vp, const Prim& proto, bool point,
              std::vector<Prim>& out) {
  Prim p = proto;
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
  p.minx = std::max<int>(vp.left, int(std::floor(std::min(p.lx[0], p.lx[1]))));
  p.maxx = std::min<int>(vp.right - 1, int(std::floor(std::max(p.lx[0], p.lx[1]))));
  p.miny = std::max<int>(vp.top, int(std::floor(std::min(p.ly[0], p.ly[1]))));
  p.maxy = std::min<int>(vp.bottom - 1, int(std::floor(std::max(p.ly[0], p.ly[1]))));
  if (p.minx <= p.maxx && p.miny <= p.maxy) out.push_back(p);
}

}  // namespace

namespace {

// A pass to draw: its scene and the clear before it.
struct PassRef {
  const SceneInput* scene;
  const ClearRequest* clear;
};

// Sets up and bins the triangles, lines and points of one pass, a chunk of triangles per job.
struct ChunkRef {
  int pass;
  std::size_t mesh;
  std::size_t first, count;  // triangles
};

void setup_chunk(const SceneInput& s, const ChunkRef& r, const std::vector<ClipVert>& cv, const TileGrid& grid,
                 Chunk& ch) {
  const RECT vp = s.projection.viewport;
  const std::uint32_t fill = s.quality & D3DRMFILL_MASK;
  const MeshBuilder& m = *s.meshes[r.mesh].mesh;
  const auto& tri = m.triangles();
  ch.bins.assign(grid.count, {});
  Prim proto{};
  proto.flat = (s.quality & D3DRMSHADE_MASK) == D3DRMSHADE_FLAT;
  proto.textured = m.texture() != nullptr && fill == D3DRMFILL_SOLID;
  proto.alpha = float((m.colour() >> 24) & 0xFF) / 255.0f;
  proto.mesh = &m;
  for (std::size_t t = r.first; t < r.first + r.count; ++t) {
    ClipVert poly[16];
    for (int i = 0; i < 3; ++i) poly[i] = cv[tri[3 * t + i]];
    if (!finite_corner(poly[0]) || !finite_corner(poly[1]) || !finite_corner(poly[2])) continue;
    const unsigned c0 = outcode(poly[0]), c1 = outcode(poly[1]), c2 = outcode(poly[2]);
    if (c0 & c1 & c2) continue;
    int n = 3;
    if (c0 | c1 | c2) n = clip_polygon(poly, 3, c0 | c1 | c2);
    if (n < 3) continue;
    ScreenVert sv[16];
    bool placed = true;
    for (int i = 0; i < n && placed; ++i) placed = to_screen(poly[i], vp, sv[i]);
    if (!placed) continue;
    // Clipping keeps the winding, so each fan triangle is culled on its own.
    const std::size_t before = ch.prims.size();
    if (fill == D3DRMFILL_SOLID) {
      for (int i = 1; i + 1 < n; ++i) {
        const ScreenVert tv[3] = {sv[0], sv[i], sv[i + 1]};
        Prim p = proto;
        p.kind = kTriangle;
        if (!setup_triangle(tv, vp, p)) continue;
        for (int k = 0; k < 6; ++k) p.flat_colour[k] = cv[tri[3 * t]].a[k];
        ch.prims.push_back(p);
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
        if (!clip_segment(a, b) || !to_screen(a, vp, sa) || !to_screen(b, vp, sb)) continue;
        add_line(sa, sb, vp, proto, fill == D3DRMFILL_POINTS, ch.prims);
      }
    }
    for (std::size_t k = before; k < ch.prims.size(); ++k) {
      const Prim& p = ch.prims[k];
      const int tx0 = (p.minx - vp.left) / grid.w, tx1 = (p.maxx - vp.left) / grid.w;
      const int ty0 = (p.miny - vp.top) / grid.h, ty1 = (p.maxy - vp.top) / grid.h;
      for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) ch.bins[std::size_t(ty) * grid.columns + tx].push_back(std::uint32_t(k));
    }
  }
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool same_clear(const ClearRequest& a, const ClearRequest& b) {
  return same_rect(a.rect, b.rect) && a.colour == b.colour && a.image == b.image;
}

bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// A tile's colours, depths and (while passes are summed) sums, kept by the thread that draws it.
struct TileBuffers {
  std::vector<std::uint32_t> colour;
  std::vector<float> depth;
  std::vector<std::uint16_t> sums;
  PixelRect take(const RECT& tile, bool summing) {
    const std::size_t n = std::size_t(tile.right - tile.left) * std::size_t(tile.bottom - tile.top);
    colour.resize(n);
    depth.resize(n);
    if (summing) sums.resize(4 * n);
    return {colour.data(), depth.data(), int(tile.right - tile.left), tile};
  }
};

// Copies the pixels of `to`'s rectangle, which `from` holds too.
void copy_pixels(const PixelRect& from, const PixelRect& to) {
  const RECT& r = to.rect;
  const int w = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    std::copy_n(from.colour + from.at(r.left, y), w, to.colour + to.at(r.left, y));
    std::copy_n(from.depth + from.at(r.left, y), w, to.depth + to.at(r.left, y));
  }
}

void clear_depth(const RECT& r, const PixelRect& px) {
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(px.depth + px.at(r.left, y), r.right - r.left, 1.0f);
}

// Passes on one viewport: lighting and projection per mesh and pass, set-up and binning per chunk, then
// each tile through every pass in order (clear, fill, hand on) while its pixels are in cache.
void draw_passes(Device& device, const std::vector<PassRef>& passes) {
  const RECT vp = passes.front().scene->projection.viewport;
  const TileGrid grid(vp, device.sum_block());
  const int tile_count = grid.count;
  const int pass_count = int(passes.size());

  std::vector<std::vector<std::vector<ClipVert>>> verts(pass_count);
  std::vector<ChunkRef> refs;
  std::vector<std::size_t> first_chunk(pass_count + 1);
  // One lighting cache entry per mesh, in scene order; entries of meshes no longer drawn are dropped.
  auto& caches = device.lighting_cache();
  // Passes that draw the same meshes under the same lighting have their corners lit once.
  const SceneInput& s0 = *passes.front().scene;
  auto lit_as_first = [&](const PassRef& pass) {
    const SceneInput& s = *pass.scene;
    if (s.meshes.size() != s0.meshes.size()) return false;
    for (std::size_t i = 0; i < s.meshes.size(); ++i)
      if (s.meshes[i].mesh != s0.meshes[i].mesh ||
          (s.meshes[i].mesh && lighting_key(s, s.meshes[i]) != lighting_key(s0, s0.meshes[i])))
        return false;
    return true;
  };
  const int group = std::all_of(passes.begin() + 1, passes.end(), lit_as_first) ? pass_count : 1;
  for (int p = 0; p < pass_count; ++p) verts[p].resize(passes[p].scene->meshes.size());
  for (int p = 0; p < pass_count; p += group) {
    std::vector<const SceneInput*> scenes;
    for (int q = p; q < p + group; ++q) scenes.push_back(passes[q].scene);
    const SceneInput& s = *scenes.front();
    caches.resize(s.meshes.size());
    for (std::size_t i = 0; i < s.meshes.size(); ++i) {
      if (!s.meshes[i].mesh) continue;
      std::vector<std::vector<ClipVert>*> out;
      for (int q = p; q < p + group; ++q) out.push_back(&verts[q][i]);
      process_corners(scenes, i, out, caches[i]);
    }
  }
  for (int p = 0; p < pass_count; ++p) {
    const SceneInput& s = *passes[p].scene;
    first_chunk[p] = refs.size();
    for (std::size_t i = 0; i < s.meshes.size(); ++i) {
      if (!s.meshes[i].mesh) continue;
      const std::size_t tris = s.meshes[i].mesh->triangles().size() / 3;
      for (std::size_t f = 0; f < tris; f += kChunk) refs.push_back({p, i, f, std::min<std::size_t>(kChunk, tris - f)});
    }
  }
  first_chunk[pass_count] = refs.size();
  std::vector<Chunk> chunks(refs.size());
  parallel_for(int(refs.size()), [&](int ci) {
    const ChunkRef& r = refs[ci];
    setup_chunk(*passes[r.pass].scene, r, verts[r.pass][r.mesh], grid, chunks[ci]);
  });

  // The busiest tiles first, so that no thread is left with a long one after the others are done.
  std::vector<std::size_t> work(tile_count, 0);
  for (const Chunk& ch : chunks)
    for (int ti = 0; ti < tile_count; ++ti) work[ti] += ch.bins[ti].size();
  std::vector<int> order(tile_count);
  for (int ti = 0; ti < tile_count; ++ti) order[ti] = ti;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return work[a] > work[b]; });

  const Device::SumSink& sum_sink = device.sum_sink();
  parallel_for(tile_count, [&](int item) {
    const int ti = order[item];
    const RECT tile = grid.tile(ti);
    const int tw = tile.right - tile.left, th = tile.bottom - tile.top;
    // The tile is drawn in buffers of the thread's own, which stay in cache through all the passes.
    thread_local TileBuffers buffers;
    const PixelRect px = buffers.take(tile, sum_sink != nullptr && pass_count > 1);
    const PixelRect kept = device.buffers(tile);
    // The first pass draws over what the device's buffers hold, unless its clear covers the tile.
    const ClearRequest* first_clear = passes.front().clear;
    if (!first_clear || !covers(first_clear->rect, tile)) copy_pixels(kept, px);
    // After a pass, only the pixels it drew differ from its clear: a next pass with the same clear
    // clears just those.
    RECT drawn{};
    const ClearRequest* cleared = nullptr;
    bool cleared_ahead = false;  // the summing of the pass before set the colours already
    for (int p = 0; p < pass_count; ++p) {
      const ClearRequest* clear = passes[p].clear;
      if (clear && cleared_ahead) {
        clear_depth(cleared && same_clear(*clear, *cleared) ? drawn : tile, px);
      } else if (clear) {
        Device::clear_pixels(*clear, cleared && same_clear(*clear, *cleared) ? drawn : tile, px);
      }
      cleared = clear;
      cleared_ahead = false;
      drawn = RECT{tile.right, tile.bottom, tile.left, tile.top};
      const Target target{px, passes[p].scene->linear_filter};
      for (std::size_t c = first_chunk[p]; c < first_chunk[p + 1]; ++c)
        for (std::uint32_t k : chunks[c].bins[ti]) {
          const Prim& prim = chunks[c].prims[k];
          if (prim.kind == kTriangle) fill_triangle(prim, tile, target);
          else draw_line(prim, tile, target);
          drawn.left = std::min<LONG>(drawn.left, std::max<LONG>(prim.minx, tile.left));
          drawn.top = std::min<LONG>(drawn.top, std::max<LONG>(prim.miny, tile.top));
          drawn.right = std::max<LONG>(drawn.right, std::min<LONG>(prim.maxx + 1, tile.right));
          drawn.bottom = std::max<LONG>(drawn.bottom, std::min<LONG>(prim.maxy + 1, tile.bottom));
        }
      if (!sum_sink) continue;
      if (p == pass_count - 1) {
        sum_sink(tile, px.colour, px.stride, pass_count > 1 ? buffers.sums.data() : nullptr, pass_count);
        break;
      }
      // A next clear of one colour over the whole tile is made while the colours are read.
      const ClearRequest* next = passes[p + 1].clear;
      cleared_ahead = next && !next->image && covers(next->rect, tile);
      add_tile_colours(px.colour, px.stride, tw, th, buffers.sums.data(), p == 0,
                       cleared_ahead ? &next->colour : nullptr);
    }
    if (sum_sink) return;
    device.resolve(px);
    copy_pixels(px, kept);
  });
}

}  // namespace

void rasterize_scene(Device& device, const SceneInput& s) {
  if (s.projection.viewport.empty()) return;
  const std::optional<ClearRequest> clear = device.pending_clear();
  device.finish_clear();
  draw_passes(device, {{&s, clear ? &*clear : nullptr}});
}

void rasterize_passes(Device& device, const std::vector<RenderPass>& passes) {
  std::vector<PassRef> group;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const RenderPass& p = passes[i];
    const RECT& vp = p.scene.projection.viewport;
    if (vp.empty()) continue;
    if (!group.empty() && !same_rect(vp, group.front().scene->projection.viewport)) {
      draw_passes(device, group);
      group.clear();
    }
    group.push_back({&p.scene, p.clear ? &*p.clear : nullptr});
  }
  if (!group.empty()) draw_passes(device, group);
}

void set_fill_lanes(int lanes) { g_fill_lanes = lanes; }

}  // namespace platform::d3d
