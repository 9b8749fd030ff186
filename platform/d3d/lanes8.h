// Eight pixels at a time in AVX2 registers, the same operations as lanes4.h lane by lane (IEEE single
// precision, no fused multiply-add), so a pixel drawn eight-wide has the bytes it has drawn four-wide or
// alone. Include only inside a region compiled for AVX2, and call only where the processor has it.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>

namespace platform::d3d::lanes8 {

constexpr int kLanes = 8;

struct F4 {
  __m256 v;
  F4() : v(_mm256_setzero_ps()) {}
  explicit F4(__m256 r) : v(r) {}
  F4(float a) : v(_mm256_set1_ps(a)) {}  // NOLINT: a constant in every lane, as in scalar code
  static F4 ramp(float first) {
    return F4(_mm256_add_ps(_mm256_set1_ps(first), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7)));
  }
  float lane(int i) const {
    alignas(32) float f[kLanes];
    _mm256_store_ps(f, v);
    return f[i];
  }
};
struct I4 {
  __m256i v;
  explicit I4(__m256i r) : v(r) {}
  I4(std::uint32_t a) : v(_mm256_set1_epi32(int(a))) {}  // NOLINT: as F4
};
struct M4 {
  __m256 v;
  explicit M4(__m256 r) : v(r) {}
  static M4 first(int n) {
    return M4(_mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
  }
  // Lane i on where bit i is set.
  static M4 lanes(int bits) {
    const __m256i b = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return M4(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), b), b)));
  }
};

inline F4 operator+(F4 a, F4 b) { return F4(_mm256_add_ps(a.v, b.v)); }
inline F4 operator-(F4 a, F4 b) { return F4(_mm256_sub_ps(a.v, b.v)); }
inline F4 operator*(F4 a, F4 b) { return F4(_mm256_mul_ps(a.v, b.v)); }
inline F4 operator/(F4 a, F4 b) { return F4(_mm256_div_ps(a.v, b.v)); }
inline F4 sqrt(F4 a) { return F4(_mm256_sqrt_ps(a.v)); }
inline M4 operator<(F4 a, F4 b) { return M4(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)); }
inline M4 operator>(F4 a, F4 b) { return M4(_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)); }
// !(a <= b): true where either is NaN, as the scalar test.
inline M4 not_at_most(F4 a, F4 b) { return M4(_mm256_cmp_ps(a.v, b.v, _CMP_NLE_UQ)); }
inline M4 operator&(M4 a, M4 b) { return M4(_mm256_and_ps(a.v, b.v)); }
inline I4 operator|(I4 a, I4 b) { return I4(_mm256_or_si256(a.v, b.v)); }
inline I4 operator+(I4 a, I4 b) { return I4(_mm256_add_epi32(a.v, b.v)); }
// Lanes whose sign bit is clear.
inline M4 sign_clear(I4 a) { return M4(_mm256_castsi256_ps(_mm256_cmpgt_epi32(a.v, _mm256_set1_epi32(-1)))); }
inline F4 select(M4 m, F4 yes, F4 no) { return F4(_mm256_blendv_ps(no.v, yes.v, m.v)); }
inline I4 select(M4 m, I4 yes, I4 no) {
  return I4(_mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(no.v), _mm256_castsi256_ps(yes.v), m.v)));
}
inline int bits(M4 m) { return _mm256_movemask_ps(m.v); }

inline F4 load(const float* p) { return F4(_mm256_loadu_ps(p)); }
inline I4 load(const std::uint32_t* p) { return I4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))); }
// base[at[i]] in each lane, read one by one (quicker here than a gather).
inline F4 load_at(const float* base, const std::uint32_t* at) {
  return F4(_mm256_setr_ps(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]], base[at[6]],
                           base[at[7]]));
}
inline I4 load_at(const std::uint32_t* base, const std::uint32_t* at) {
  return I4(_mm256_setr_epi32(int(base[at[0]]), int(base[at[1]]), int(base[at[2]]), int(base[at[3]]), int(base[at[4]]),
                              int(base[at[5]]), int(base[at[6]]), int(base[at[7]])));
}
inline void store(float* p, F4 a) { _mm256_storeu_ps(p, a.v); }
inline void store(std::uint32_t* p, I4 a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a.v); }

// As the scalar form, NaN included: the maximum's second operand is taken when the first is NaN.
inline F4 clamp01(F4 v) { return F4(_mm256_min_ps(_mm256_max_ps(v.v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f))); }
inline I4 truncate(F4 a) { return I4(_mm256_cvttps_epi32(a.v)); }
template <int kShift>
F4 byte_of(I4 a) {
  return F4(_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(a.v, kShift), _mm256_set1_epi32(0xFF))));
}
template <int kBits>
I4 shift_left(I4 a) {
  return I4(_mm256_slli_epi32(a.v, kBits));
}

}  // namespace platform::d3d::lanes8

#endif
