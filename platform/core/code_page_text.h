// UTF-8 texts into a code page, for the texts we store in one (a title's character cells, a gallery's
// texts): one walk for every such conversion, given the code page's own character map, and one count of
// characters for the limits those texts have.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::core {

// A character's code in a code page: a byte, or lead byte x 256 + trail byte; 0 when the page lacks it.
// U+0000 is byte 0 in every code page and never asks the map.
using CharacterCode = std::uint32_t (*)(char32_t);

struct CodePageText {
  std::string bytes;    // a double-byte character lead byte first
  std::string refused;  // the first character the page lacks, as UTF-8 (a malformed byte as U+FFFD); empty when
                        // every one fits
};

// With `substitute` 0 the walk stops at the first character refused, and `bytes` is not to be used; otherwise
// that byte stands for each character refused and the walk goes on.
CodePageText to_code_page(std::string_view utf8, CharacterCode code_of, char substitute = 0);

// The start of a UTF-8 text that holds at most `count` characters, never cut inside one (a malformed byte
// counts as one character).
std::string_view first_characters(std::string_view utf8, std::size_t count);

}  // namespace platform::core
