/*
 * Converts between what the edits hold and what the title stores: text to integers, UTF-8 to code
 * page bytes, and bytes to cells and back. The two length functions share one walk over the text,
 * so the measured length and the cut position follow the same counting rule.
 */
#include "editor/app/edit_values.h"

#include <string>

#include "platform/core/code_page_text.h"
#include "platform/core/utf16_text.h"
#include "platform/gdi/code_page.h"

namespace editor {

std::optional<std::int32_t> ParseDialogInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::int64_t value = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit so that a long run of digits cannot overflow value. The limit is one
    // above INT32_MAX to let "-2147483648" through; the same digits without the sign are refused
    // further down.
    if (value > 2147483648LL) return std::nullopt;
    ++i;
    ++digits;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (digits == 0 || i != text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

TitleBytes TitleTextToBytes(std::string_view utf8) {
  platform::core::CodePageText t = platform::core::to_code_page(utf8, platform::gdi::UnicodeToCharCode);
  return {std::move(t.bytes), std::move(t.refused)};
}

namespace {

// Walks the text character by character; `fits` is told each character's UTF-8 end and the title bytes
// up to it, and stops the walk by returning false.
template <typename Fits>
void walk_title_bytes(std::string_view utf8, Fits fits) {
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    const std::size_t start = i;
    const bool ok = platform::core::decode_utf8(utf8, i, c);
    // A decode that does not advance would loop forever, so one byte is skipped. A character that
    // fails to decode counts as one title byte.
    if (i == start) ++i;
    length += ok && platform::gdi::UnicodeToCharCode(c) > 0xFF ? 2 : 1;
    if (!fits(i, length)) return;
  }
}

}  // namespace

std::size_t TitleTextByteLength(std::string_view utf8) {
  std::size_t length = 0;
  walk_title_bytes(utf8, [&](std::size_t, std::size_t bytes) {
    length = bytes;
    return true;
  });
  return length;
}

// The cut falls between characters. With two characters of three UTF-8 bytes and two title bytes
// each, and maxBytes 3, the second would reach 4, so the result is 3.
std::size_t TitleTextPrefixFitting(std::string_view utf8, std::size_t maxBytes) {
  std::size_t kept = 0;
  walk_title_bytes(utf8, [&](std::size_t end, std::size_t bytes) {
    if (bytes > maxBytes) return false;
    kept = end;
    return true;
  });
  return kept;
}

TitleCells TitleTextToCells(std::string_view bytes) {
  TitleCells out;
  if (bytes.size() > kTitleTextReadBytes) bytes = bytes.substr(0, kTitleTextReadBytes);
  const UINT codePage = platform::gdi::GetAnsiCodePage();
  std::size_t i = 0;
  while (i < bytes.size() && out.count < 32) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == 0) break;
    if (platform::gdi::IsLeadByte(codePage, b)) {
      if (i + 1 >= bytes.size() || bytes[i + 1] == 0) break;  // lead byte without its trail byte
      // With lead byte 0x83 and trail byte 0x41 the cell is 131 * 256 + 65 = 33601.
      out.cells[out.count++] = b * 256 + static_cast<std::uint8_t>(bytes[i + 1]);
      i += 2;
    } else {
      out.cells[out.count++] = b;
      ++i;
    }
  }
  return out;
}

std::string CellsToTitleText(const std::int32_t* cells, std::int32_t count) {
  std::string s;
  for (std::int32_t i = 0; i < count; ++i) {
    // A cell outside 1 to 0xFFFF, or one without a Unicode character, becomes U+FFFD, so the text
    // keeps one character for each cell.
    const char32_t c =
        cells[i] > 0 && cells[i] <= 0xFFFF ? platform::gdi::CharCodeToUnicode(static_cast<UINT>(cells[i])) : 0;
    platform::core::append_utf8(s, c != 0 ? c : U'\uFFFD');
  }
  return s;
}

}  // namespace editor
