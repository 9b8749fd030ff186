// Division of pixel sums by a fixed count (passes, filter area) as a multiply and a shift: exact for every
// 16-bit sum, so averaged pictures stay what integer division gives, without a divide per channel.
#pragma once

#include <cstdint>

namespace engine {

class ExactDivider {
 public:
  // divisor >= 1 and below 65536.
  explicit ExactDivider(std::uint32_t divisor)
      : m_(((std::uint64_t{1} << 32) + divisor - 1) / divisor), small_shift_(15 + ceil_log2(divisor)) {
    small_m_ = std::uint16_t(((std::uint64_t{1} << small_shift_) + divisor - 1) / divisor);
  }
  // value below 65536.
  std::uint32_t operator()(std::uint32_t value) const { return std::uint32_t((value * m_) >> 32); }
  // The same for a value below 32768 (the sums of up to 128 passes of 8-bit channels) from a 16 x 16-bit
  // product, which loops over many values do a vector at a time. Exact: the multiplier, the rounded-up
  // 2^(15 + l) / divisor with 2^l >= divisor, errs by less than 2^l / 2^(15 + l) per unit of value.
  std::uint16_t small(std::uint16_t value) const {
    return std::uint16_t((std::uint32_t(value) * small_m_) >> small_shift_);
  }
  // The 16-bit form's multiplier and shift, for loops that take the product's high half a vector at a time.
  std::uint16_t small_multiplier() const { return small_m_; }
  int small_shift() const { return small_shift_; }

 private:
  static int ceil_log2(std::uint32_t v) {
    int l = 0;
    while ((std::uint32_t{1} << l) < v) ++l;
    return l;
  }
  std::uint64_t m_;
  int small_shift_;
  std::uint16_t small_m_ = 0;
};

}  // namespace engine
