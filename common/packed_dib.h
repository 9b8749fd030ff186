// Packed DIBs as PAL and the video plug-ins exchange them: a 40-byte header, for 8 bits per pixel a colour
// table, then bottom-up rows padded to 4 bytes. Sizes are computed in 64 bits and checked before anything
// is allocated or read; `dib_to_24` is the conversion to 24 bits per pixel that the octree build needs.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win/win_records.h"

namespace common {

// Rows in memory: |biHeight| (a negative height is a top-down DIB with the same number of rows).
std::uint64_t dib_rows(const BITMAPINFOHEADER& h);
// Bytes of the pixel rows, 0 when the header is unusable (width <= 0, height 0, bit count not 1..32).
std::uint64_t dib_image_bytes(const BITMAPINFOHEADER& h);
// Colour table entries that follow the header: biClrUsed, or 2^bits for up to 8 bits when it is 0.
std::uint32_t dib_colour_count(const BITMAPINFOHEADER& h);
// True for an uncompressed header of 8, 16, 24 or 32 bits with a positive width and a non-zero height.
bool dib_convertible(const BITMAPINFOHEADER& h);

// A packed DIB read from memory whose size is known: header decoded field by field, colour table and rows
// found and checked against the bytes there are. `colour_table_entries` lets a caller insist on a fixed
// table (the frame callback's 8-bit frames carry 256 entries whatever biClrUsed says).
struct PackedDib {
  BITMAPINFOHEADER header;
  std::span<const std::uint8_t> colours;  // 4 bytes per entry: blue, green, red, reserved
  std::span<const std::uint8_t> bits;
};
bool parse_packed_dib(std::span<const std::uint8_t> bytes, PackedDib& out, int colour_table_entries = -1);
// The same for memory whose size the caller vouches for by contract (a frame callback's DIB).
bool view_packed_dib(const std::uint8_t* memory, PackedDib& out, int colour_table_entries = -1);

// Writes a 24-bit copy (same width and rows, same row order) of an 8-, 16- (5-5-5), 24- or 32-bit DIB into
// `out`, which holds dib_image_bytes of the 24-bit header. False for other formats.
bool dib_to_24(const PackedDib& in, std::uint8_t* out);
// The same for row `y` (in memory order) of a convertible DIB: one 24-bit row, padded, into `out`.
void dib_row_to_24(const PackedDib& in, std::size_t y, std::uint8_t* out);
BITMAPINFOHEADER header_24(const BITMAPINFOHEADER& h);

}  // namespace common
