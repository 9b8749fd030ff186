#include "engine/render/tile_resolve.h"

#include <bit>

#include "platform/d3d/lanes_avx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little);

void average_scalar(const std::uint32_t* colour, const std::uint16_t* before, int from, int n, const ExactDivider& by,
                    std::uint32_t* out) {
  for (int i = from; i < n; ++i) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const std::uint16_t sum = std::uint16_t(((colour[i] >> (8 * k)) & 0xFF) + (before ? before[4 * i + k] : 0));
      v |= std::uint32_t(by.small(sum)) << (8 * k);
    }
    out[i] = v;
  }
}

void box2_scalar(const std::uint32_t* row0, const std::uint32_t* row1, int from, int n, std::uint32_t* out) {
  for (int x = from; x < n; ++x) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      auto at = [k](std::uint32_t e) { return (e >> (8 * k)) & 0xFF; };
      v |= ((at(row0[2 * x]) + at(row0[2 * x + 1]) + at(row1[2 * x]) + at(row1[2 * x + 1])) >> 2) << (8 * k);
    }
    out[x] = v;
  }
}

void box3_scalar(const std::uint32_t* const rows[3], int from, int n, std::uint32_t* out) {
  const ExactDivider by{9};
  for (int x = from; x < n; ++x) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned sum = 0;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) sum += (rows[j][3 * x + i] >> (8 * k)) & 0xFF;
      v |= std::uint32_t(by.small(std::uint16_t(sum))) << (8 * k);
    }
    out[x] = v;
  }
}

#if defined(__SSE2__)
// Four outputs a step (twelve entries of each row): the rows added as 16-bit channels, two entries to a
// register; each output's three entries added from the halves of neighbouring registers; the quotient as
// the high half of the product with the divider's multiplier, shifted, and packed.
int box3_sse2(const std::uint32_t* const rows[3], int n, std::uint32_t* out) {
  const ExactDivider by{9};
  const __m128i m = _mm_set1_epi16(std::int16_t(by.small_multiplier()));
  const __m128i shift = _mm_cvtsi32_si128(by.small_shift() - 16);
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    __m128i g[6];  // entries 2i and 2i + 1 of the twelve, four channels each, summed over the rows
    for (int i = 0; i < 6; ++i) g[i] = zero;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + 3 * x + 4 * i));
        g[2 * i] = _mm_add_epi16(g[2 * i], _mm_unpacklo_epi8(e, zero));
        g[2 * i + 1] = _mm_add_epi16(g[2 * i + 1], _mm_unpackhi_epi8(e, zero));
      }
    // Outputs 0, 1 from g0..g2 and 2, 3 from g3..g5: [a0 + a1 + b0, b1 + c0 + c1] of three registers a, b, c.
    auto pair = [](__m128i a, __m128i b, __m128i c) {
      const __m128i first = _mm_add_epi16(a, _mm_unpackhi_epi64(a, a));   // a0 + a1 low
      const __m128i second = _mm_add_epi16(c, _mm_unpackhi_epi64(c, c));  // c0 + c1 low
      return _mm_add_epi16(_mm_unpacklo_epi64(first, _mm_unpackhi_epi64(b, b)), _mm_unpacklo_epi64(b, second));
    };
    const __m128i lo = _mm_srl_epi16(_mm_mulhi_epu16(pair(g[0], g[1], g[2]), m), shift);
    const __m128i hi = _mm_srl_epi16(_mm_mulhi_epu16(pair(g[3], g[4], g[5]), m), shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
  return x;
}
#endif

#if defined(__x86_64__)
// Eight entries a step: their bytes widened to 16 bits (the sums before added), the quotient as the high half
// of the product with the divider's multiplier, shifted, and packed back into entries.
[[gnu::target("avx2")]] int average_avx2(const std::uint32_t* colour, const std::uint16_t* before, int n,
                                         const ExactDivider& by, std::uint32_t* out) {
  const __m256i m = _mm256_set1_epi16(std::int16_t(by.small_multiplier()));
  const __m128i shift = _mm_cvtsi32_si128(by.small_shift() - 16);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour + i));
    __m256i lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(c));       // entries 0..3
    __m256i hi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(c, 1));  // entries 4..7
    if (before) {
      lo = _mm256_add_epi16(lo, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + 4 * i)));
      hi = _mm256_add_epi16(hi, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + 4 * i + 16)));
    }
    lo = _mm256_srl_epi16(_mm256_mulhi_epu16(lo, m), shift);
    hi = _mm256_srl_epi16(_mm256_mulhi_epu16(hi, m), shift);
    // Packing works per half: entries 0, 1, 4, 5 | 2, 3, 6, 7, put back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  return i;
}

// Four outputs a step: the bytes of each pair of neighbouring entries put side by side channel by channel
// and added as pairs (a multiply-add by ones), the two rows added, divided by 4 and packed.
[[gnu::target("avx2")]] int box2_avx2(const std::uint32_t* row0, const std::uint32_t* row1, int n, std::uint32_t* out) {
  const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7,
                                         8, 12, 9, 13, 10, 14, 11, 15);
  const __m256i ones = _mm256_set1_epi8(1);
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + 2 * x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + 2 * x));
    const __m256i sums = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(a, pairs), ones),
                                          _mm256_maddubs_epi16(_mm256_shuffle_epi8(b, pairs), ones));
    const __m256i q = _mm256_srli_epi16(sums, 2);  // outputs 0, 1 | 2, 3, sixteen bits a channel
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(q, q), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(packed));
  }
  return x;
}

#endif

}  // namespace

void AverageEntries(const std::uint32_t* colour, const std::uint16_t* before, int n, const ExactDivider& byPasses,
                    std::uint32_t* out) {
  int done = 0;
#if defined(__x86_64__)
  // The high half of the product needs a shift of at least 16: every divisor above 1.
  if (platform::d3d::has_avx2() && byPasses.small_shift() >= 16) done = average_avx2(colour, before, n, byPasses, out);
#endif
  average_scalar(colour, before, done, n, byPasses, out);
}

void BoxEntries3(const std::uint32_t* const rows[3], int n, std::uint32_t* out) {
  int done = 0;
#if defined(__SSE2__)
  done = box3_sse2(rows, n, out);
#endif
  box3_scalar(rows, done, n, out);
}

void SumEntries(const std::uint32_t* colour, const std::uint16_t* before, int n, std::uint16_t* out) {
  const auto* c = reinterpret_cast<const std::uint8_t*>(colour);
  for (int i = 0; i < 4 * n; ++i) out[i] = std::uint16_t(c[i] + (before ? before[i] : 0));
}

void BoxEntries2(const std::uint32_t* row0, const std::uint32_t* row1, int n, std::uint32_t* out) {
  int done = 0;
#if defined(__x86_64__)
  if (platform::d3d::has_avx2()) done = box2_avx2(row0, row1, n, out);
#endif
  box2_scalar(row0, row1, done, n, out);
}

}  // namespace engine
