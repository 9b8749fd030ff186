// a * b / c rounded half away from zero, as the platform's MulDiv: the one rule for scaling sizes, rates
// and delays. Both forms give -1 for a zero divisor, as the platform does.
#pragma once

#include <cstdint>
#include <limits>

namespace platform::core {

// On 64-bit values (rates times byte counts overflow 32 bits); the product is exact.
constexpr std::int64_t mul_div(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return -1;
  const __int128 p = static_cast<__int128>(a) * b;
  const __int128 m = p < 0 ? -p : p;
  const __int128 d = c < 0 ? -static_cast<__int128>(c) : c;
  const __int128 q = (m + d / 2) / d;
  const __int128 r = (p < 0) != (c < 0) ? -q : q;
  if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min()) return -1;
  return static_cast<std::int64_t>(r);
}

// The platform's 32-bit form: -1 also when the result does not fit.
constexpr std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int64_t r = mul_div(a, b, c);
  return r > std::numeric_limits<std::int32_t>::max() || r < std::numeric_limits<std::int32_t>::min()
             ? -1
             : static_cast<std::int32_t>(r);
}

}  // namespace platform::core
