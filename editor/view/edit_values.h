// How the title editor reads its tool-bar and attribute-page edits: signed integers the way the platform's
// dialog-item conversion reads them, and the title edit's bytes as title cells (a double-byte character is
// one cell).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

constexpr int kTitleEditMaxBytes = 32;  // the title edit accepts 32 bytes
constexpr int kTitleTextReadBytes = 128;

// Leading blanks, an optional '-', decimal digits, trailing blanks; nothing else, and within 32 bits.
std::optional<std::int32_t> ParseDialogInt(std::string_view text);

// The title edit's text (UTF-8) as bytes of the title's code page (the process's ANSI code page, which the
// font functions read the cells in). `refused` is the first character the code page cannot hold (then
// `bytes` is not to be used), empty when every character fits.
struct TitleBytes {
  std::string bytes;
  std::string refused;
};
TitleBytes TitleTextToBytes(std::string_view utf8);
// The bytes the text takes in the title's code page: two for a double-byte character, one for any other
// (also for one the code page cannot hold, which the title edit refuses when it is confirmed).
std::size_t TitleTextByteLength(std::string_view utf8);
// The UTF-8 length of the longest run of whole characters from the start of `utf8` that takes at most
// `maxBytes` bytes of the title's code page: what the title edit keeps of a typed or pasted text.
std::size_t TitleTextPrefixFitting(std::string_view utf8, std::size_t maxBytes);

struct TitleCells {
  std::array<std::int32_t, 32> cells{};
  std::int32_t count = 0;
};
// Up to 128 bytes of the edit: in a double-byte code page lead and trail byte give lead * 256 + trail and a
// lead byte without a trail ends the text; any other byte is a cell of its value; at most 32 cells.
TitleCells TitleTextToCells(std::string_view bytes);
// The other way, for showing a title in the edit: UTF-8, a cell the code page has no character for as
// U+FFFD.
std::string CellsToTitleText(const std::int32_t* cells, std::int32_t count);

}  // namespace editor
