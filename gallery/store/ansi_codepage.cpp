/*
 * Encoding and both fit checks use cp1252_stored_code, so a text that passes unstorable_character
 * is never changed by utf8_to_ansi; decoding has its own lookup.
 */
#include "gallery/store/ansi_codepage.h"

#include "platform/core/code_page_text.h"
#include "platform/core/utf16_text.h"
#include "platform/core/windows_1252.h"

namespace gallery {

using platform::core::cp1252_stored_code;

std::string utf8_to_ansi(std::string_view in) {
  return platform::core::to_code_page(in, cp1252_stored_code, '?').bytes;
}

std::string ansi_to_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  for (char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    platform::core::append_utf8(out, platform::core::cp1252_to_unicode(b).value_or(char32_t{b}));
  }
  return out;
}

std::string unstorable_character(std::string_view utf8) {
  return platform::core::to_code_page(utf8, cp1252_stored_code).refused;
}

// The lookup gives 0 for a character without a code, so U+0000 is let through separately.
bool storable_character(char32_t c) { return c == 0 || cp1252_stored_code(c) != 0; }

}  // namespace gallery
