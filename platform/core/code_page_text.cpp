/*
 * Turns UTF-8 into code-page bytes one decoded character at a time, asking the caller's map for
 * each code. Both functions step past a malformed byte singly, so they agree on what one character
 * is.
 */
#include "platform/core/code_page_text.h"

#include "platform/core/utf16_text.h"

namespace platform::core {

CodePageText to_code_page(std::string_view utf8, CharacterCode code_of, char substitute) {
  CodePageText out;
  out.bytes.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    char32_t c = 0;
    const bool decoded = decode_utf8(utf8, i, c);
    if (!decoded) ++i;
    const std::uint32_t code = decoded && c != 0 ? code_of(c) : 0;
    // Code 0 means refused except for U+0000 itself, which passes as byte 0.
    if (!decoded || (c != 0 && (code == 0 || code > 0xFFFF))) {
      if (out.refused.empty()) out.refused = decoded ? std::string(utf8.substr(start, i - start)) : "\xEF\xBF\xBD";
      if (substitute == 0) return out;
      out.bytes.push_back(substitute);
      continue;
    }
    // Two bytes, lead first: 0x8140 goes out as 0x81, 0x40.
    if (code > 0xFF) out.bytes.push_back(static_cast<char>(code >> 8));
    out.bytes.push_back(static_cast<char>(code & 0xFF));
  }
  return out;
}

std::string_view first_characters(std::string_view utf8, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < utf8.size(); ++n) {
    char32_t c = 0;
    if (!decode_utf8(utf8, i, c)) ++i;
  }
  return utf8.substr(0, i);
}

}  // namespace platform::core
