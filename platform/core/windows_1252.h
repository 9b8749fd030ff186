// Windows-1252, the ANSI code page of our stored texts (gallery archives, RTF help, settings): one table for
// every reader and writer. Five bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) are undefined in the code page; each
// caller says what it does with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

// The code point of a byte; none for the five undefined bytes.
std::optional<char32_t> cp1252_to_unicode(unsigned char byte);
// The byte of a code point; none when the code page has no such character.
std::optional<unsigned char> unicode_to_cp1252(char32_t cp);

// The code (platform/core/code_page_text.h) of a character in texts kept as Windows-1252 bytes that must come
// back unchanged (the gallery's texts): each of the five undefined bytes stands for the control character of
// its value. 0 when the code page has no such character.
std::uint32_t cp1252_stored_code(char32_t cp);

// Letter case as the code page has it: a capital letter whose small letter the page also holds becomes
// that small letter (ASCII, the Latin-1 letters, Š, Œ, Ž, Ÿ); anything else stays.
char32_t cp1252_fold_case(char32_t cp);
// A UTF-8 text with its letters folded so; bytes of a malformed sequence stay as they are.
std::string cp1252_fold_case(std::string_view utf8);
// Two UTF-8 texts compared without letter case, in the code page's order (characters outside the page
// after all of it); negative, 0 or positive.
int cp1252_compare_no_case(std::string_view a, std::string_view b);

}  // namespace platform::core
