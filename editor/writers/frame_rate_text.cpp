/*
 * Converts a frame rate between a rate and scale pair and the text a user reads or types. The NTSC
 * rates 29.97 and 23.976 are matched by name in both directions, as their exact fractions over
 * 1001 have no short decimal form.
 */
#include "editor/writers/frame_rate_text.h"

#include <charconv>
#include <cmath>

namespace editor::writers {

std::string FormatFrameRate(std::int32_t rate, std::int32_t scale) {
  if (scale == 1) return std::to_string(rate);
  if (scale == 1001 && rate == 30000) return "29.97";
  if (scale == 1001 && rate == 24000) return "23.976";
  if (scale == 0) return "0.000";
  char buffer[64];
  // Gives three decimals, so 12500 over 1000 becomes "12.500".
  auto r = std::to_chars(buffer, buffer + sizeof buffer, double(rate) / double(scale), std::chars_format::fixed, 3);
  return std::string(buffer, r.ptr);
}

FrameRateParse ParseFrameRate(std::string_view text) {
  FrameRateParse out;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // The whole text must be used up, so "25fps" is no number and is corrected to "1".
  const bool number = !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
  // Written as a negated range so that a NaN fails it too.
  if (!number || !(v >= 1.0 && v <= 30.0)) {
    // Text that is not a number is treated as a value below the range.
    out.correctedText = number && v > 30.0 ? "30" : "1";
    return out;
  }
  out.ok = true;
  if (std::fabs(v - 29.97) < 0.00001) {
    out.rate = 30000;
    out.scale = 1001;
  } else if (std::fabs(v - 23.976) < 0.00001) {
    out.rate = 24000;
    out.scale = 1001;
  } else if (v - std::floor(v) >= 0.00001) {
    // Digits past the third decimal are cut off: 12.3456 becomes 12345 over 1000.
    out.rate = static_cast<std::int32_t>(v * 1000);
    out.scale = 1000;
  } else {
    out.rate = static_cast<std::int32_t>(v);
    out.scale = 1;
  }
  return out;
}

}  // namespace editor::writers
