// The rasterizer's fill: a triangle's exact spans row by row (top-left rule, from its edge functions),
// filled a lane set at a time with depth test, perspective-correct colours and texture coordinates, nearest
// or bilinear texturing and alpha blending; lines and points pixel by pixel.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/d3d/lanes4.h"
#include "platform/d3d/lanes_avx2.h"
#include "platform/d3d/raster_prim.h"
#include "platform/d3d/rm_objects.h"

namespace platform::d3d::raster {
namespace {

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

// One side of a triangle's spans: its crossing as quotient and remainder by d, and their step per row.
struct Side {
  std::int64_t q, r, bq, br, d;
  // Without a branch: whether the remainder carries depends on the slope and is no better guessed than a
  // coin.
  void next_row() {
    r += br;
    const std::int64_t carry = -std::int64_t(r >= d);
    q += bq - carry;
    r -= d & carry;
  }
};

// A box's rows for the span finders: up to a tile's height, in lane sets of eight.
constexpr int kSpanRows = (kTileH + 7) / 8 * 8;

#if KX_AVX2
// The spans of a box's rows by each sloped edge's crossing, eight rows at a time: the exact floor quotient of
// f + b * k by |a| for row k (see Spans), estimated in floats and corrected by its remainder in 32-bit
// integers. Only for edges whose values fit: false (and nothing written) otherwise.
[[gnu::target("avx2")]] bool spans_avx2(const std::int64_t* a, const std::int64_t* b, const std::int64_t* f, int edges,
                                        int width, int x0, int* lo, int* hi) {
  constexpr std::int64_t kMost = std::int64_t(1) << 22, kMostF = std::int64_t(1) << 29;
  for (int i = 0; i < edges; ++i)
    if (std::abs(a[i]) > kMost || std::abs(b[i]) > kMost || std::abs(f[i]) > kMostF) return false;
  // Quotients beyond this many pixels either way lie outside any box, and stay outside after correction.
  const __m256 far_below = _mm256_set1_ps(-300.0f), far_above = _mm256_set1_ps(300.0f);
  const __m256i rows = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), zero = _mm256_setzero_si256();
  for (int k0 = 0; k0 < kSpanRows; k0 += 8) {
    __m256i from = zero, to = _mm256_set1_epi32(width);
    const __m256i k = _mm256_add_epi32(rows, _mm256_set1_epi32(k0));
    for (int i = 0; i < edges; ++i) {
      const std::int32_t d = std::int32_t(std::abs(a[i]));
      const __m256i g = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(f[i])),
                                         _mm256_mullo_epi32(_mm256_set1_epi32(std::int32_t(b[i])), k));
      const __m256 estimate = _mm256_mul_ps(_mm256_cvtepi32_ps(g), _mm256_set1_ps(1.0f / float(d)));
      __m256i q = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_min_ps(_mm256_max_ps(estimate, far_below), far_above)));
      const __m256i r = _mm256_sub_epi32(g, _mm256_mullo_epi32(q, _mm256_set1_epi32(d)));
      q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(zero, r));                      // r < 0: one less
      q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, _mm256_set1_epi32(d - 1)));  // r >= d: one more
      if (a[i] > 0) from = _mm256_max_epi32(from, _mm256_sub_epi32(zero, q));
      else to = _mm256_min_epi32(to, q);
    }
    from = _mm256_min_epi32(from, _mm256_set1_epi32(width + 1));
    const __m256i first = _mm256_set1_epi32(x0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo + k0), _mm256_add_epi32(first, from));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(hi + k0),
                        _mm256_add_epi32(first, _mm256_max_epi32(to, _mm256_sub_epi32(from, _mm256_set1_epi32(1)))));
  }
  return true;
}
#endif

// Where a triangle's edge functions are >= 0 along its rows inside a box of the tile: its level edges
// narrow the rows, each rising edge bounds a row's first pixel and each falling edge its last (a triangle
// has one or two of each). Pixel centres are at (x, y) * kSub + kSub / 2, so at pixel (x0 + i, y0 + k) of
// the box an edge a * X + b * Y + c is kSub * (a * i + b * k) + e0, e0 its value at the box's first
// centre; that is >= 0 exactly where a * i + b * k + f >= 0, f = floor(e0 / kSub). A row's first pixel by
// a rising edge is -floor((f + b * k) / a), its last by a falling one floor((f + b * k) / -a). The spans
// are found before any pixel is filled: eight rows at a time where the processor allows and the values fit,
// or stepped exactly from row to row without a division, in a loop made for the triangle's count of rising
// and falling edges.
class Spans {
 public:
  Spans(const Prim& p, PixelBox& box, const Shift& s, bool wide) : y0_(box.y0) {
    std::int64_t c[3];
    for (int i = 0; i < 3; ++i) c[i] = p.ec[i] - p.ea[i] * s.x - p.eb[i] * s.y;
    for (int i = 0; i < 3; ++i) {
      if (p.ea[i] != 0) continue;
      // e = b * Y + c at the row's centre Y = y * kSub + kSub / 2.
      const std::int64_t b = p.eb[i] * kSub, e = p.eb[i] * (kSub / 2) + c[i];
      std::int64_t q, r;
      if (b > 0) {
        floor_divmod(-e, b, q, r);
        box.y0 = int(std::max<std::int64_t>(box.y0, q + (r != 0)));
      } else if (b < 0) {
        floor_divmod(e, -b, q, r);
        box.y1 = int(std::min<std::int64_t>(box.y1, q));
      } else if (e < 0) {
        box.y1 = box.y0 - 1;
      }
    }
    y0_ = box.y0;
    if (box.empty()) return;
    const std::int64_t sx = std::int64_t(box.x0) * kSub + kSub / 2, sy = std::int64_t(box.y0) * kSub + kSub / 2;
#if KX_AVX2
    if (wide) {
      std::int64_t a[3], b[3], f[3];
      int edges = 0;
      for (int i = 0; i < 3; ++i) {
        if (p.ea[i] == 0) continue;
        a[edges] = p.ea[i];
        b[edges] = p.eb[i];
        f[edges++] = (p.ea[i] * sx + p.eb[i] * sy + c[i]) >> kSubBits;  // an arithmetic shift: the floor
      }
      if (spans_avx2(a, b, f, edges, box.x1 - box.x0, box.x0, lo_, hi_)) return;
    }
#else
    (void)wide;
#endif
    // A degenerate triangle may lack a side: one that bounds nothing stands in.
    constexpr std::int64_t kFar = std::int64_t(1) << 40;
    Side rising[2] = {{-kFar, 0, 0, 0, 1}, {-kFar, 0, 0, 0, 1}}, falling[2] = {{kFar, 0, 0, 0, 1}, {kFar, 0, 0, 0, 1}};
    int nr = 0, nf = 0;
    for (int i = 0; i < 3; ++i) {
      if (p.ea[i] == 0) continue;
      const std::int64_t e = p.ea[i] * sx + p.eb[i] * sy + c[i];
      const EdgeStep& st = p.steps[i];
      Side& side = p.ea[i] > 0 ? rising[nr++] : falling[nf++];
      floor_divmod(p.ea[i] > 0 ? -e : e, st.d, st.inv, side.q, side.r);
      side.bq = st.q;
      side.br = st.r;
      side.d = st.d;
    }
    const int rows = box.y1 - box.y0 + 1;
    if (nr == 2) walk<2, 1>(rising, falling, rows, box);
    else if (nf == 2) walk<1, 2>(rising, falling, rows, box);
    else walk<1, 1>(rising, falling, rows, box);
  }
  // Row y's first and last covered pixel; false when it has none.
  bool row(int y, int& lo, int& hi) const {
    lo = lo_[y - y0_];
    hi = hi_[y - y0_];
    return lo <= hi;
  }

 private:
  template <int kRising, int kFalling>
  void walk(Side* rising, Side* falling, int rows, const PixelBox& box) {
    const std::int64_t width = box.x1 - box.x0;
    for (int k = 0; k < rows; ++k) {
      std::int64_t from = 0, to = width;
      for (int i = 0; i < kRising; ++i) from = std::max(from, rising[i].q + (rising[i].r != 0));
      for (int i = 0; i < kFalling; ++i) to = std::min(to, falling[i].q);
      // Far sides would not fit an int: the span is kept within the box, or empty.
      from = std::min(from, width + 1);
      lo_[k] = box.x0 + int(from);
      hi_[k] = box.x0 + int(std::max(to, from - 1));
      for (int i = 0; i < kRising; ++i) rising[i].next_row();
      for (int i = 0; i < kFalling; ++i) falling[i].next_row();
    }
  }
  int y0_;
  int lo_[kSpanRows], hi_[kSpanRows];  // a box inside a tile has at most its rows
};

namespace wide4 {
namespace lanes = ::platform::d3d::lanes;
#include "platform/d3d/triangle_fill.inc"
}  // namespace wide4

#if KX_AVX2
namespace wide8 {
KX_AVX2_BEGIN
namespace lanes = ::platform::d3d::lanes8;
#include "platform/d3d/triangle_fill.inc"
KX_AVX2_END
}  // namespace wide8
#endif

// The widest filler the processor runs, unless a test narrowed it.
int g_fill_lanes = 0;

}  // namespace

void fill_triangle(const Prim& p, const PixelBox& box, const RECT& tile, const Target& t, const Shift& s) {
#if KX_AVX2
  if (has_avx2() && g_fill_lanes != 4) return wide8::fill_triangle(p, box, tile, t, s);
#endif
  wide4::fill_triangle(p, box, tile, t, s);
}

namespace {
void plot(const Prim& p, const Target& t, int x, int y, float z, const float* c) {
  float* d = t.px.depth + t.px.at(x, y);
  if (!(z < *d)) return;
  std::uint32_t* col = t.px.colour + t.px.at(x, y);
  const float cc[6] = {c[0], c[1], c[2], 0, 0, 0};
  *col = wide4::shade(cc, 0u, false, p.alpha, *col);
  *d = z;
}
}  // namespace

void draw_line(const Prim& p, const PixelBox& box, const Target& t, const Shift& s) {
  const float x0 = p.lx[0] + s.px(), y0 = p.ly[0] + s.py();
  const float dx = p.lx[1] - p.lx[0], dy = p.ly[1] - p.ly[0];
  const int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  for (int i = 0; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    const int x = int(std::floor(x0 + dx * k)), y = int(std::floor(y0 + dy * k));
    if (x < box.x0 || x > box.x1 || y < box.y0 || y > box.y1) continue;
    float c[3];
    for (int j = 0; j < 3; ++j) c[j] = p.lc[0][j] + (p.lc[1][j] - p.lc[0][j]) * k;
    plot(p, t, x, y, p.lz[0] + (p.lz[1] - p.lz[0]) * k, c);
  }
}

}  // namespace platform::d3d::raster

namespace platform::d3d {
void set_fill_lanes(int lanes) { raster::g_fill_lanes = lanes; }
int fill_lanes() { return raster::g_fill_lanes; }
}  // namespace platform::d3d
