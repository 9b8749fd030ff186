#include "engine/render/exact_divider.h"

#include <gtest/gtest.h>

// Every sum a picture can hold, by every pass count and filter area the renderer uses (up to 66 passes of a
// 3x3 filter), gives the quotient of integer division.
TEST(ExactDivider, MatchesIntegerDivisionForEverySixteenBitSum) {
  for (std::uint32_t n = 1; n <= 66 * 9; ++n) {
    const engine::ExactDivider by{n};
    for (std::uint32_t v = 0; v < 65536; ++v)
      if (by(v) != v / n) FAIL() << v << " / " << n << " gave " << by(v);
  }
}

// The 16-bit form for sums below 32768, by every divisor (the multiplier must fit 16 bits for each).
TEST(ExactDivider, SmallFormMatchesIntegerDivisionBelow32768) {
  for (std::uint32_t n = 1; n < 65536; n += n < 2000 ? 1 : 61) {
    const engine::ExactDivider by{n};
    for (std::uint32_t v = 0; v < 32768; ++v)
      if (by.small(std::uint16_t(v)) != v / n) FAIL() << v << " / " << n << " gave " << by.small(std::uint16_t(v));
  }
}
