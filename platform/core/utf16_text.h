// UTF-8 at our interfaces, UTF-16 in the stored formats that use it (compound-file names, version blocks).
#pragma once

#include <string>
#include <string_view>

namespace platform::core {

// Decodes the sequence at s[i] and advances i past it; false (i unchanged) for a truncated, overlong,
// surrogate or out-of-range sequence.
bool decode_utf8(std::string_view s, std::size_t& i, char32_t& cp);
void append_utf16(std::u16string& out, char32_t cp);
// The UTF-8 form of a code point; surrogates and values past U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// Invalid sequences become U+FFFD, one byte at a time.
std::u16string utf8_to_utf16(std::string_view s);
// False on any invalid sequence.
bool utf8_to_utf16_strict(std::string_view s, std::u16string& out);
// Lone surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view s);

// Text a window can show from bytes that should be UTF-8: invalid sequences (one byte at a time) and control
// characters other than line feed and tab become U+FFFD, so that nothing of it shows as nothing.
std::string displayable_utf8(std::string_view s);

}  // namespace platform::core
