/*
 * Maps between Unicode and Windows-1252, and folds and compares UTF-8 text by that page's letters
 * and order. Only bytes 0x80 to 0x9F need the table, since elsewhere byte and code point are
 * equal. Comparison decodes both texts, folds each character and ranks it by its byte in the page.
 */
#include "platform/core/windows_1252.h"

#include <cstdint>

#include "platform/core/utf16_text.h"

namespace platform::core {
namespace {

// Bytes 0x80..0x9F; 0 marks the undefined ones. The rest of the page is Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<char32_t> cp1252_to_unicode(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return char32_t{byte};
  if (char32_t cp = kHigh[byte - 0x80]) return cp;
  return std::nullopt;
}

std::optional<unsigned char> unicode_to_cp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (unsigned i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// Returns 0 for a character without a code, which is also the code of U+0000. U+0081 stays 0x81
// because that byte is undefined, while U+0080 gives 0 because byte 0x80 is the euro sign.
std::uint32_t cp1252_stored_code(char32_t cp) {
  if (auto b = unicode_to_cp1252(cp)) return *b;
  const bool undefined_byte = cp >= 0x80 && cp < 0xA0 && !cp1252_to_unicode(static_cast<unsigned char>(cp));
  return undefined_byte ? cp : 0;
}

char32_t cp1252_fold_case(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
  // The range stops before 0xDF, ß, which has no capital in the page.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;  // À..Þ but the multiplication sign
  switch (cp) {
    case 0x0160: return 0x0161;  // Š
    case 0x0152: return 0x0153;  // Œ
    case 0x017D: return 0x017E;  // Ž
    // The small letter lies in the Latin-1 part, so no fixed offset would do.
    case 0x0178: return 0x00FF;  // Ÿ
    default: return cp;
  }
}

std::string cp1252_fold_case(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (!decode_utf8(utf8, i, cp)) {
      // Copied as it is, so malformed text keeps its bytes.
      out.push_back(utf8[i++]);
      continue;
    }
    append_utf8(out, cp1252_fold_case(cp));
  }
  return out;
}

namespace {

// The next character's place in the code page's order, folded; a malformed byte sorts as itself.
std::uint32_t next_key(std::string_view s, std::size_t& i) {
  char32_t cp = 0;
  if (!decode_utf8(s, i, cp)) return static_cast<unsigned char>(s[i++]);
  cp = cp1252_fold_case(cp);
  if (auto b = unicode_to_cp1252(cp)) return *b;
  // The offset puts characters outside the page after all of its bytes: 東 (U+6771) gets 0x6871 and
  // sorts after ÿ at 0xFF.
  return 0x100 + static_cast<std::uint32_t>(cp);
}

}  // namespace

int cp1252_compare_no_case(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // The order is by byte value, not by dictionary: é is 0xE9, so "zèbre" comes before "École".
    const std::uint32_t ka = next_key(a, i), kb = next_key(b, j);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  // With all shared places equal, the text that has characters left sorts last.
  return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

}  // namespace platform::core
