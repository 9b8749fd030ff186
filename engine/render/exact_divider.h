// Division of pixel sums by a fixed count (passes, filter area) as a multiply and a shift: exact for every
// 16-bit sum, so averaged pictures stay what integer division gives, without a divide per channel.
#pragma once

#include <cstdint>

namespace engine {

class ExactDivider {
 public:
  // divisor >= 1 and below 65536.
  explicit ExactDivider(std::uint32_t divisor) : m_(((std::uint64_t{1} << 32) + divisor - 1) / divisor) {}
  // value below 65536.
  std::uint32_t operator()(std::uint32_t value) const { return std::uint32_t((value * m_) >> 32); }

 private:
  std::uint64_t m_;
};

}  // namespace engine
