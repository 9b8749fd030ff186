// UTF-8 <-> UTF-16 conversion for the texts of version blocks. Invalid sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace shellcfg {

std::u16string utf8_to_utf16(std::string_view s);
std::string utf16_to_utf8(std::u16string_view s);

}  // namespace shellcfg
