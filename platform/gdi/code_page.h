// Maps the character codes of a title (single-byte codes, or lead byte x 256 + trail byte) to Unicode through
// the process's ANSI code page, as the platform's "A" font functions do. Default 1252; 932, 936, 949 and 950
// give double-byte titles. Uses iconv.
#pragma once

#include <cstdint>

#include "platform/win/win_types.h"

namespace platform::gdi {

// Sets the code page used from now on; false (and no change) when iconv does not know it.
bool SetAnsiCodePage(UINT code_page);
UINT GetAnsiCodePage();
bool IsDoubleByteCodePage(UINT code_page);

// The Unicode scalar of a character code, or 0 when the code page has no character for it.
char32_t CharCodeToUnicode(UINT code);
// The other way: the character code of a Unicode scalar (a byte, or lead byte x 256 + trail byte), or 0
// when the code page cannot hold it.
UINT UnicodeToCharCode(char32_t c);
// Lead bytes of a double-byte code page; a single-byte code page has none.
bool IsLeadByte(UINT code_page, std::uint8_t byte);
// Whether a title's character cell is a code that the code page can hold: a byte, or (double-byte code
// pages only) one of its lead bytes x 256 plus a trail byte. Cells from files and the clipboard are checked
// with it before any font function sees them.
bool CodePageHoldsCharCode(UINT code_page, std::int64_t code);

}  // namespace platform::gdi
