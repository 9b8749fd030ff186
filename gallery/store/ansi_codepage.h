// The build's ANSI code page (Windows-1252) for the texts of gallery archives: the host's texts are UTF-8
// in memory and Windows-1252 bytes in files and clipboard forms. The archive's text reader and writer
// convert; the places where texts come in (the flat functions, the window's edits) refuse a text the code
// page cannot hold, so that none is stored changed.
#pragma once

#include <string>
#include <string_view>

namespace gallery {

// UTF-8 to Windows-1252; a character the code page lacks, and every byte of a malformed sequence, becomes '?'
// (only a text that a host wrote into an item directly can still hold one).
std::string utf8_to_ansi(std::string_view utf8);
// Windows-1252 to UTF-8; the five bytes the code page leaves undefined map to the control characters of
// the same value, so that they come back unchanged.
std::string ansi_to_utf8(std::string_view ansi);

// The first character of a text that the code page cannot hold (UTF-8), empty when every one fits.
std::string unstorable_character(std::string_view utf8);
bool storable_character(char32_t c);

}  // namespace gallery
