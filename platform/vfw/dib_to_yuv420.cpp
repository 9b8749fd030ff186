#include "platform/vfw/dib_to_yuv420.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::vfw {
namespace {

// BT.601 weights times 2^15; each row of three sums to 2^15 (or to 0 for chroma), so no result leaves 0..255
// except a chroma of 255.5 that rounds up to 256.
constexpr int kYr = 9798, kYg = 19235, kYb = 3735;
constexpr int kCbR = -5529, kCbG = -10855, kCbB = 16384;
constexpr int kCrR = 16384, kCrG = -13720, kCrB = -2664;

inline std::uint8_t luma(const std::uint8_t* bgr) {
  return std::uint8_t((kYb * bgr[0] + kYg * bgr[1] + kYr * bgr[2] + (1 << 14)) >> 15);
}

// b, g, r: sums over four pixels.
inline std::uint8_t chroma(int kr, int kg, int kb, int b, int g, int r) {
  const int v = (kb * b + kg * g + kr * r + (128 << 17) + (1 << 16)) >> 17;
  return std::uint8_t(v > 255 ? 255 : v);
}

#if defined(__SSE2__)
// The same sums on 32 pixels of two rows at a time; the results equal the scalar code's sample for sample.
class Sse2Block {
 public:
  static constexpr int kPixels = 32;

  // Output pixels x .. x + 31 of both rows and their 16 chroma samples.
  static void convert(const std::uint8_t* top, const std::uint8_t* bottom, int x, std::uint8_t* y0, std::uint8_t* y1,
                      std::uint8_t* cb, std::uint8_t* cr) {
    __m128i t[6], b[6];
    deinterleave(top + 3 * x, t);
    deinterleave(bottom + 3 * x, b);
    store(y0 + x, luma(t[0], t[2], t[4]));
    store(y0 + x + 16, luma(t[1], t[3], t[5]));
    if (y1 != nullptr) {
      store(y1 + x, luma(b[0], b[2], b[4]));
      store(y1 + x + 16, luma(b[1], b[3], b[5]));
    }
    __m128i sum[6];  // B, G, R sums of the 2 x 2 blocks: samples 0..7, then 8..15
    for (int i = 0; i < 6; ++i) sum[i] = _mm_add_epi16(pair_sums(t[i]), pair_sums(b[i]));
    const __m128i cb_bg = pair(kCbB, kCbG), cb_r = pair(kCbR, 0), cr_bg = pair(kCrB, kCrG), cr_r = pair(kCrR, 0);
    store(cb + x / 2,
          _mm_packus_epi16(chroma(sum[0], sum[2], sum[4], cb_bg, cb_r), chroma(sum[1], sum[3], sum[5], cb_bg, cb_r)));
    store(cr + x / 2,
          _mm_packus_epi16(chroma(sum[0], sum[2], sum[4], cr_bg, cr_r), chroma(sum[1], sum[3], sum[5], cr_bg, cr_r)));
  }

 private:
  static void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

  // Two 16-bit factors in each 32-bit lane, for _mm_madd_epi16 on (lo, hi) pairs.
  static __m128i pair(int lo, int hi) {
    return _mm_set1_epi32(int((std::uint32_t(std::uint16_t(hi)) << 16) | std::uint16_t(lo)));
  }

  // 96 bytes of BGR into B (v[0], v[1]), G (v[2], v[3]) and R (v[4], v[5]): interleaving the first and the
  // second half moves byte p to 2p mod 95; five rounds move byte 3i + c to 32c + i.
  static void deinterleave(const std::uint8_t* p, __m128i v[6]) {
    for (int i = 0; i < 6; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    for (int round = 0; round < 5; ++round) {
      const __m128i a0 = _mm_unpacklo_epi8(v[0], v[3]), a1 = _mm_unpackhi_epi8(v[0], v[3]);
      const __m128i a2 = _mm_unpacklo_epi8(v[1], v[4]), a3 = _mm_unpackhi_epi8(v[1], v[4]);
      const __m128i a4 = _mm_unpacklo_epi8(v[2], v[5]), a5 = _mm_unpackhi_epi8(v[2], v[5]);
      v[0] = a0, v[1] = a1, v[2] = a2, v[3] = a3, v[4] = a4, v[5] = a5;
    }
  }

  // Luma of 16 pixels given as B, G and R bytes.
  static __m128i luma(__m128i b, __m128i g, __m128i r) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i kbg = pair(kYb, kYg), kr = pair(kYr, 1 << 14);
    auto four = [&](__m128i bg, __m128i r1) {
      return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(bg, kbg), _mm_madd_epi16(r1, kr)), 15);
    };
    auto eight = [&](__m128i b16, __m128i g16, __m128i r16) {
      return _mm_packs_epi32(four(_mm_unpacklo_epi16(b16, g16), _mm_unpacklo_epi16(r16, one)),
                             four(_mm_unpackhi_epi16(b16, g16), _mm_unpackhi_epi16(r16, one)));
    };
    return _mm_packus_epi16(eight(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(r, zero)),
                            eight(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(r, zero)));
  }

  // 16 bytes of one channel: the sums of neighbouring pairs as 8 words.
  static __m128i pair_sums(__m128i v) {
    return _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_srli_epi16(v, 8));
  }

  // Eight chroma samples from sums over four pixels, as words (256 is clamped by the caller's pack).
  static __m128i chroma(__m128i sb, __m128i sg, __m128i sr, __m128i kbg, __m128i kr) {
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi32((128 << 17) + (1 << 16));
    auto four = [&](__m128i bg, __m128i r0) {
      return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(bg, kbg), _mm_madd_epi16(r0, kr)), bias), 17);
    };
    return _mm_packs_epi32(four(_mm_unpacklo_epi16(sb, sg), _mm_unpacklo_epi16(sr, zero)),
                           four(_mm_unpackhi_epi16(sb, sg), _mm_unpackhi_epi16(sr, zero)));
  }
};
#endif

// One pair of output rows from two DIB rows (the same row twice at the bottom of an odd height); y1 is
// null when only one row is written.
void convert_pair(const std::uint8_t* top, const std::uint8_t* bottom, int width, std::uint8_t* y0, std::uint8_t* y1,
                  std::uint8_t* cb, std::uint8_t* cr) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + Sse2Block::kPixels <= width; x += Sse2Block::kPixels) Sse2Block::convert(top, bottom, x, y0, y1, cb, cr);
#endif
  for (; x + 1 < width; x += 2) {
    const std::uint8_t* a = top + 3 * x;
    const std::uint8_t* b = bottom + 3 * x;
    y0[x] = luma(a);
    y0[x + 1] = luma(a + 3);
    if (y1 != nullptr) {
      y1[x] = luma(b);
      y1[x + 1] = luma(b + 3);
    }
    const int sb = a[0] + a[3] + b[0] + b[3], sg = a[1] + a[4] + b[1] + b[4], sr = a[2] + a[5] + b[2] + b[5];
    cb[x / 2] = chroma(kCbR, kCbG, kCbB, sb, sg, sr);
    cr[x / 2] = chroma(kCrR, kCrG, kCrB, sb, sg, sr);
  }
  if (x < width) {  // odd width: the last column stands for its missing neighbour
    const std::uint8_t* a = top + 3 * x;
    const std::uint8_t* b = bottom + 3 * x;
    y0[x] = luma(a);
    if (y1 != nullptr) y1[x] = luma(b);
    const int sb = 2 * (a[0] + b[0]), sg = 2 * (a[1] + b[1]), sr = 2 * (a[2] + b[2]);
    cb[x / 2] = chroma(kCbR, kCbG, kCbB, sb, sg, sr);
    cr[x / 2] = chroma(kCrR, kCrG, kCrB, sb, sg, sr);
  }
}

}  // namespace

void DibToYuv420(const std::uint8_t* dib, std::size_t dib_stride, int width, int height, const Yuv420Planes& out,
                 int first, int last) {
  for (int cy = first; cy < last; ++cy) {
    const int y = 2 * cy;
    const bool pair = y + 1 < height;
    // Output row y is DIB row height - 1 - y.
    const std::uint8_t* top = dib + dib_stride * std::size_t(height - 1 - y);
    const std::uint8_t* bottom = pair ? top - dib_stride : top;
    convert_pair(top, bottom, width, out.y + out.y_stride * y, pair ? out.y + out.y_stride * (y + 1) : nullptr,
                 out.cb + out.c_stride * cy, out.cr + out.c_stride * cy);
  }
}

}  // namespace platform::vfw
