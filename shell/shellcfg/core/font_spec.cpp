/*
 * Converts a comma-separated font text into a LOGFONTA. The text is cut into views, the list is
 * brought to five fields, and the fields are then converted by position. Nothing is rejected: a
 * missing or unreadable number becomes 0 and a missing weight becomes 400.
 */
#include "shell/shellcfg/core/font_spec.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace shellcfg {
namespace {

// atoi semantics over a field that is not NUL-terminated: leading blanks, sign, digits, nothing else.
long leading_integer(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // The loop stops taking digits once v reaches 1000000, so v never exceeds 9999999.
  long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000000) v = v * 10 + (s[i++] - '0');
  return negative ? -v : v;
}

}  // namespace

LOGFONTA font_from_spec(std::string_view spec, int pixels_per_inch) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (true) {
    const std::size_t comma = spec.find(',', pos);
    fields.push_back(spec.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  // Missing fields become empty views and surplus ones are dropped, so the indexes 0 to 4 below
  // are valid.
  fields.resize(5);

  LOGFONTA f;
  const std::string_view face = fields[0];
  for (std::size_t i = 0; i < face.size() && i + 1 < kLfFaceSize; ++i) f.lfFaceName[i] = face[i];
  // The product must come before the division: 10 * 96 = 960, and 960 / -72 truncates to -13.
  f.lfHeight = static_cast<LONG>(leading_integer(fields[1]) * pixels_per_inch / -72);
  f.lfPitchAndFamily = static_cast<BYTE>(leading_integer(fields[2]));
  std::string_view weight = fields[3];
  while (!weight.empty() && (weight.front() == ' ' || weight.front() == '\t')) weight.remove_prefix(1);
  f.lfWeight = !weight.empty() && weight.front() == 'B' ? 700 : 400;
  f.lfCharSet = static_cast<BYTE>(leading_integer(fields[4]));
  return f;
}

}  // namespace shellcfg
