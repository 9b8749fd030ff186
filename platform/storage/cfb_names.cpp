/*
 * Converts element names between UTF-8 and UTF-16, rejecting unusable ones, and orders them
 * through the header's template.
 */
#include "platform/storage/cfb_names.h"

#include "platform/core/utf16_text.h"

namespace platform::storage::detail {

bool name_from_utf8(std::string_view s, std::u16string& out) {
  if (!core::utf8_to_utf16_strict(s, out)) return false;
  for (char16_t c : out)
    if (c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!') return false;
  // Surrogate pairs count as two units, so 16 of them make 32 and fail; out keeps the rejected
  // text.
  return !out.empty() && out.size() <= kMaxNameUnits;
}

std::string name_to_utf8(const std::u16string& name) { return core::utf16_to_utf8(name); }

int compare_names(std::u16string_view a, std::u16string_view b) {
  return compare_names_by(
      a.size(), [&](std::size_t i) { return a[i]; }, b.size(), [&](std::size_t i) { return b[i]; });
}

}  // namespace platform::storage::detail
