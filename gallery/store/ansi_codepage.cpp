#include "gallery/store/ansi_codepage.h"

#include "platform/core/utf16_text.h"
#include "platform/core/windows_1252.h"

namespace gallery {
namespace {

// The five bytes the code page leaves undefined stand for the control characters of the same value, both
// ways, so that a file's bytes come back unchanged.
bool undefined_byte(char32_t c) {
  return c >= 0x80 && c < 0xA0 && !platform::core::cp1252_to_unicode(static_cast<unsigned char>(c));
}

}  // namespace

std::string utf8_to_ansi(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    char32_t c = 0;
    if (!platform::core::decode_utf8(in, i, c)) {
      out.push_back('?');  // every byte of a malformed sequence
      ++i;
      continue;
    }
    if (auto b = platform::core::unicode_to_cp1252(c)) out.push_back(static_cast<char>(*b));
    else out.push_back(undefined_byte(c) ? static_cast<char>(c) : '?');
  }
  return out;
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

}  // namespace gallery
