#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/aviplug/avi_reading.h"

namespace aviplug {
namespace {

// Every byte lands on the mirrored row, the middle row of an odd count stays, and rows wider than the
// function's carry buffer are turned whole.
TEST(AviplugRows, TurnedOverRowByRow) {
  struct Case {
    std::size_t stride, rows;
  };
  for (const Case c : {Case{12, 1}, Case{12, 4}, Case{1920, 7}, Case{4096, 2}, Case{4097 * 3 + 1, 5}}) {
    SCOPED_TRACE(std::to_string(c.stride) + " x " + std::to_string(c.rows));
    std::vector<std::uint8_t> bits(c.stride * c.rows);
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::uint8_t(i * 7 + i / c.stride);
    const std::vector<std::uint8_t> before = bits;
    turn_rows_over(bits.data(), c.stride, c.rows);
    for (std::size_t r = 0; r < c.rows; ++r)
      ASSERT_TRUE(std::equal(bits.begin() + std::ptrdiff_t(r * c.stride),
                             bits.begin() + std::ptrdiff_t((r + 1) * c.stride),
                             before.begin() + std::ptrdiff_t((c.rows - 1 - r) * c.stride)))
          << "row " << r;
  }
}

}  // namespace
}  // namespace aviplug
