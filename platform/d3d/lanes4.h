// Four pixels at a time for the rasterizer's span loops: four floats (F4), four 32-bit integers (I4) and a
// lane mask (M4), in SSE2 registers on x86-64 and in plain arrays elsewhere. Each operation is the IEEE
// single-precision operation of the scalar code lane by lane, so that code written once for float and F4
// gives the same bytes for a pixel drawn four-wide as drawn alone; the scalar forms are here too.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::d3d::lanes {

constexpr int kLanes = 4;

// NaN (a colour where a perspective division overflowed) becomes 0.
inline float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
inline std::uint32_t truncate(float v) { return std::uint32_t(v); }
template <int kShift>
float byte_of(std::uint32_t v) {
  return float((v >> kShift) & 0xFF);
}
template <int kBits>
std::uint32_t shift_left(std::uint32_t v) {
  return v << kBits;
}

#if defined(__SSE2__)

struct F4 {
  __m128 v;
  F4() : v(_mm_setzero_ps()) {}
  explicit F4(__m128 r) : v(r) {}
  F4(float a) : v(_mm_set1_ps(a)) {}  // NOLINT: a constant in every lane, as in scalar code
  // first, first + 1, first + 2, first + 3 (exact for integers below 2^24).
  static F4 ramp(float first) { return F4(_mm_add_ps(_mm_set1_ps(first), _mm_set_ps(3, 2, 1, 0))); }
  float lane(int i) const {
    alignas(16) float f[kLanes];
    _mm_store_ps(f, v);
    return f[i];
  }
};
struct I4 {
  __m128i v;
  explicit I4(__m128i r) : v(r) {}
  I4(std::uint32_t a) : v(_mm_set1_epi32(int(a))) {}  // NOLINT: as F4
};
// A lane is on when all its bits are set.
struct M4 {
  __m128 v;
  explicit M4(__m128 r) : v(r) {}
  // Lanes [0, n) on.
  static M4 first(int n) { return M4(_mm_castsi128_ps(_mm_cmplt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(n)))); }
  // Lane i on where bit i is set.
  static M4 lanes(int bits) {
    const __m128i b = _mm_set_epi32(8, 4, 2, 1);
    return M4(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), b), b)));
  }
};

inline F4 operator+(F4 a, F4 b) { return F4(_mm_add_ps(a.v, b.v)); }
inline F4 operator-(F4 a, F4 b) { return F4(_mm_sub_ps(a.v, b.v)); }
inline F4 operator*(F4 a, F4 b) { return F4(_mm_mul_ps(a.v, b.v)); }
inline F4 operator/(F4 a, F4 b) { return F4(_mm_div_ps(a.v, b.v)); }
inline F4 sqrt(F4 a) { return F4(_mm_sqrt_ps(a.v)); }
inline M4 operator<(F4 a, F4 b) { return M4(_mm_cmplt_ps(a.v, b.v)); }
inline M4 operator>(F4 a, F4 b) { return M4(_mm_cmpgt_ps(a.v, b.v)); }
// !(a <= b): true where either is NaN, as the scalar test.
inline M4 not_at_most(F4 a, F4 b) { return M4(_mm_cmpnle_ps(a.v, b.v)); }
inline M4 operator&(M4 a, M4 b) { return M4(_mm_and_ps(a.v, b.v)); }
inline I4 operator|(I4 a, I4 b) { return I4(_mm_or_si128(a.v, b.v)); }
inline I4 operator+(I4 a, I4 b) { return I4(_mm_add_epi32(a.v, b.v)); }
// Lanes whose sign bit is clear.
inline M4 sign_clear(I4 a) { return M4(_mm_castsi128_ps(_mm_cmpgt_epi32(a.v, _mm_set1_epi32(-1)))); }
inline F4 select(M4 m, F4 yes, F4 no) { return F4(_mm_or_ps(_mm_and_ps(m.v, yes.v), _mm_andnot_ps(m.v, no.v))); }
inline I4 select(M4 m, I4 yes, I4 no) {
  const __m128i k = _mm_castps_si128(m.v);
  return I4(_mm_or_si128(_mm_and_si128(k, yes.v), _mm_andnot_si128(k, no.v)));
}
// Bit i set when lane i is on.
inline int bits(M4 m) { return _mm_movemask_ps(m.v); }

inline F4 load(const float* p) { return F4(_mm_loadu_ps(p)); }
inline I4 load(const std::uint32_t* p) { return I4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
// base[at[i]] in each lane.
inline F4 load_at(const float* base, const std::uint32_t* at) {
  return F4(_mm_setr_ps(base[at[0]], base[at[1]], base[at[2]], base[at[3]]));
}
inline I4 load_at(const std::uint32_t* base, const std::uint32_t* at) {
  return I4(_mm_setr_epi32(int(base[at[0]]), int(base[at[1]]), int(base[at[2]]), int(base[at[3]])));
}
inline void store(float* p, F4 a) { _mm_storeu_ps(p, a.v); }
inline void store(std::uint32_t* p, I4 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v); }

// As the scalar form, NaN included: the maximum's second operand is taken when the first is NaN.
inline F4 clamp01(F4 v) { return F4(_mm_min_ps(_mm_max_ps(v.v, _mm_setzero_ps()), _mm_set1_ps(1.0f))); }
// Towards zero; the values converted here are in [0, 2^31), where this is the scalar conversion.
inline I4 truncate(F4 a) { return I4(_mm_cvttps_epi32(a.v)); }
template <int kShift>
F4 byte_of(I4 a) {
  return F4(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(a.v, kShift), _mm_set1_epi32(0xFF))));
}
template <int kBits>
I4 shift_left(I4 a) {
  return I4(_mm_slli_epi32(a.v, kBits));
}

#else

// Other targets: the scalar operations lane by lane.
template <typename R, typename Op>
R each(Op op) {
  R r;
  for (int i = 0; i < kLanes; ++i) r.v[i] = op(i);
  return r;
}
struct F4 {
  float v[kLanes];
  F4() : v{} {}
  F4(float a) : v{a, a, a, a} {}  // NOLINT: as above
  static F4 ramp(float first) {
    return each<F4>([&](int i) { return first + float(i); });
  }
  float lane(int i) const { return v[i]; }
};
struct I4 {
  std::uint32_t v[kLanes];
  I4() : v{} {}
  I4(std::uint32_t a) : v{a, a, a, a} {}  // NOLINT: as above
};
struct M4 {
  bool v[kLanes];
  static M4 first(int n) { return {{0 < n, 1 < n, 2 < n, 3 < n}}; }
  static M4 lanes(int bits) { return {{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}}; }
};

inline F4 operator+(F4 a, F4 b) {
  return each<F4>([&](int i) { return a.v[i] + b.v[i]; });
}
inline F4 operator-(F4 a, F4 b) {
  return each<F4>([&](int i) { return a.v[i] - b.v[i]; });
}
inline F4 operator*(F4 a, F4 b) {
  return each<F4>([&](int i) { return a.v[i] * b.v[i]; });
}
inline F4 operator/(F4 a, F4 b) {
  return each<F4>([&](int i) { return a.v[i] / b.v[i]; });
}
inline F4 sqrt(F4 a) {
  return each<F4>([&](int i) { return std::sqrt(a.v[i]); });
}
inline M4 operator<(F4 a, F4 b) { return {{a.v[0] < b.v[0], a.v[1] < b.v[1], a.v[2] < b.v[2], a.v[3] < b.v[3]}}; }
inline M4 operator>(F4 a, F4 b) { return b < a; }
inline M4 not_at_most(F4 a, F4 b) {
  return {{!(a.v[0] <= b.v[0]), !(a.v[1] <= b.v[1]), !(a.v[2] <= b.v[2]), !(a.v[3] <= b.v[3])}};
}
inline M4 operator&(M4 a, M4 b) { return {{a.v[0] && b.v[0], a.v[1] && b.v[1], a.v[2] && b.v[2], a.v[3] && b.v[3]}}; }
inline I4 operator|(I4 a, I4 b) {
  return each<I4>([&](int i) { return a.v[i] | b.v[i]; });
}
inline I4 operator+(I4 a, I4 b) {
  return each<I4>([&](int i) { return a.v[i] + b.v[i]; });
}
inline M4 sign_clear(I4 a) { return {{!(a.v[0] >> 31), !(a.v[1] >> 31), !(a.v[2] >> 31), !(a.v[3] >> 31)}}; }
inline F4 select(M4 m, F4 yes, F4 no) {
  return each<F4>([&](int i) { return m.v[i] ? yes.v[i] : no.v[i]; });
}
inline I4 select(M4 m, I4 yes, I4 no) {
  return each<I4>([&](int i) { return m.v[i] ? yes.v[i] : no.v[i]; });
}
inline int bits(M4 m) { return int(m.v[0]) | int(m.v[1]) << 1 | int(m.v[2]) << 2 | int(m.v[3]) << 3; }

inline F4 load(const float* p) {
  return each<F4>([&](int i) { return p[i]; });
}
inline I4 load(const std::uint32_t* p) {
  return each<I4>([&](int i) { return p[i]; });
}
inline F4 load_at(const float* base, const std::uint32_t* at) {
  return each<F4>([&](int i) { return base[at[i]]; });
}
inline I4 load_at(const std::uint32_t* base, const std::uint32_t* at) {
  return each<I4>([&](int i) { return base[at[i]]; });
}
inline void store(float* p, F4 a) {
  for (int i = 0; i < kLanes; ++i) p[i] = a.v[i];
}
inline void store(std::uint32_t* p, I4 a) {
  for (int i = 0; i < kLanes; ++i) p[i] = a.v[i];
}

inline F4 clamp01(F4 a) {
  return each<F4>([&](int i) { return clamp01(a.v[i]); });
}
inline I4 truncate(F4 a) {
  return each<I4>([&](int i) { return truncate(a.v[i]); });
}
template <int kShift>
F4 byte_of(I4 a) {
  return each<F4>([&](int i) { return byte_of<kShift>(a.v[i]); });
}
template <int kBits>
I4 shift_left(I4 a) {
  return each<I4>([&](int i) { return shift_left<kBits>(a.v[i]); });
}

#endif

}  // namespace platform::d3d::lanes
