#include "editor/app/edit_values.h"

#include <string>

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

bool IsLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TitleCells TitleTextToCells(std::string_view bytes) {
  TitleCells out;
  if (bytes.size() > kTitleTextReadBytes) bytes = bytes.substr(0, kTitleTextReadBytes);
  std::size_t i = 0;
  while (i < bytes.size() && out.count < 32) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == 0) break;
    if (IsLeadByte(b)) {
      if (i + 1 >= bytes.size() || bytes[i + 1] == 0) break;  // lead byte without its trail byte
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
    const std::int32_t c = cells[i];
    if (c >= 256) {
      s.push_back(static_cast<char>((c >> 8) & 0xFF));
      s.push_back(static_cast<char>(c & 0xFF));
    } else {
      s.push_back(static_cast<char>(c & 0xFF));
    }
  }
  return s;
}

}  // namespace editor
