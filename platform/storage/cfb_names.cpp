#include "platform/storage/cfb_names.h"

#include "platform/core/utf16_text.h"

namespace platform::storage::detail {
namespace {

// Upper-casing of the Latin-1 range and ASCII; names outside it compare by code unit, which keeps the order
// total and consistent for lookups even where it differs from a full Unicode table.
char16_t upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  return c;
}

}  // namespace

bool name_from_utf8(std::string_view s, std::u16string& out) {
  if (!core::utf8_to_utf16_strict(s, out)) return false;
  for (char16_t c : out)
    if (c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!') return false;
  return !out.empty() && out.size() <= kMaxNameUnits;
}

std::string name_to_utf8(const std::u16string& name) { return core::utf16_to_utf8(name); }

int compare_names(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    char16_t x = upper(a[i]), y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace platform::storage::detail
