// Element names: UTF-8 at the interface, UTF-16 in the file, compared the way the format orders a
// storage's children (shorter first, then code unit by code unit after upper-casing).
#pragma once

#include <string>
#include <string_view>

namespace platform::storage::detail {

constexpr std::size_t kMaxNameUnits = 31;

// False for invalid UTF-8, an empty name, more than 31 UTF-16 units, or one of / \ : !
bool name_from_utf8(std::string_view utf8, std::u16string& out);
std::string name_to_utf8(const std::u16string& name);
// <0, 0, >0 in the directory's order; 0 means the same element name.
int compare_names(std::u16string_view a, std::u16string_view b);

// Upper-casing of the Latin-1 range and ASCII; names outside it compare by code unit, which keeps the order
// total and consistent for lookups even where it differs from a full Unicode table.
inline char16_t fold_name_unit(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  return c;
}

// compare_names over names of `na` and `nb` units read through unit(i).
template <class UnitA, class UnitB>
int compare_names_by(std::size_t na, UnitA a, std::size_t nb, UnitB b) {
  if (na != nb) return na < nb ? -1 : 1;
  for (std::size_t i = 0; i < na; ++i) {
    const char16_t x = a(i), y = b(i);
    if (x == y) continue;
    const char16_t ux = fold_name_unit(x), uy = fold_name_unit(y);
    if (ux != uy) return ux < uy ? -1 : 1;
  }
  return 0;
}

}  // namespace platform::storage::detail
