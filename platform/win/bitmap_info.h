// In-memory records that cross library boundaries as C structures (never as stored bytes): a
// BITMAPINFO with room for a full 256-entry colour table, and the logical palette.
#pragma once

#include <cstddef>

#include "platform/win/win_records.h"

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};

// A logical palette of up to 256 entries (the platform's LOGPALETTE with its largest table).
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[256];
};
constexpr std::size_t kLogPaletteHeaderSize = 4;  // version and count ahead of the entries
