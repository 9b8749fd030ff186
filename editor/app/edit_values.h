// How the title editor reads its tool-bar and attribute-page edits: signed integers the way the platform's
// dialog-item conversion reads them, and the title edit's bytes as title cells (a double-byte character is
// one cell).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace editor {

constexpr int kTitleEditMaxBytes = 32;  // the title edit accepts 32 bytes
constexpr int kTitleTextReadBytes = 128;

// Leading blanks, an optional '-', decimal digits, trailing blanks; nothing else, and within 32 bits.
std::optional<std::int32_t> ParseDialogInt(std::string_view text);

// The platform's lead bytes of the double-byte code page the title text uses (0x81..0x9F, 0xE0..0xFC).
bool IsLeadByte(std::uint8_t byte);

struct TitleCells {
  std::array<std::int32_t, 32> cells{};
  std::int32_t count = 0;
};
// Up to 128 bytes of the edit: lead and trail byte give lead * 256 + trail, a lead byte without a trail ends
// the text, any other byte is a cell of its value; at most 32 cells.
TitleCells TitleTextToCells(std::string_view bytes);
// The other way, for showing a title in the edit.
std::string CellsToTitleText(const std::int32_t* cells, std::int32_t count);

}  // namespace editor
