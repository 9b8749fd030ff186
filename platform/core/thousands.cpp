/*
 * Splits off a leading group of one to three digits, then appends the separator and three digits
 * at a time: 1005 gives "1", then "005".
 */
#include "platform/core/thousands.h"

namespace platform::core {

std::string format_thousands(std::uint64_t value, std::string_view separator) {
  const std::string digits = std::to_string(value);
  std::size_t lead = digits.size() % 3;
  // Otherwise 123456 would begin with a separator.
  if (lead == 0) lead = 3;
  std::string out = digits.substr(0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) {
    out += separator;
    out += digits.substr(i, 3);
  }
  return out;
}

}  // namespace platform::core
