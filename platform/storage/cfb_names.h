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

}  // namespace platform::storage::detail
