// Code built for AVX2 beside the baseline, for the pixel and corner loops: lanes8.h compiled for it, the
// markers of a region of a file built for it, and whether the processor runs it. Include at file scope.
//
//   namespace wide8 {
//   KX_AVX2_BEGIN
//   namespace lanes = ::platform::d3d::lanes8;
//   #include "platform/d3d/triangle_fill.inc"
//   KX_AVX2_END
//   }
//   ...
//   if (platform::d3d::has_avx2()) wide8::fill(...);
#pragma once

#if defined(__x86_64__)
#define KX_AVX2 1
// GCC takes the target for a region; clang only as an attribute given to every function in it.
#if defined(__clang__)
#define KX_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define KX_AVX2_END _Pragma("clang attribute pop")
#else
#define KX_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define KX_AVX2_END _Pragma("GCC pop_options")
#endif

// The intrinsics first, at the file's own target (each of their headers sets its own), so that baseline
// code beside the region can call the SSE2 ones.
#include <immintrin.h>

KX_AVX2_BEGIN
#include "platform/d3d/lanes8.h"
KX_AVX2_END

namespace platform::d3d {
inline bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
}  // namespace platform::d3d
#endif
