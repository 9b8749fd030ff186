// Shared helpers of the palette tests: generated 24-bit frames, output hashes, palette file builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/bitmap_info.h"

namespace paltest {

struct Frame {
  BITMAPINFOHEADER header;
  std::vector<std::uint8_t> bits;  // rows of (3 w + 3) & ~3 bytes
  std::size_t stride() const { return (3 * static_cast<std::size_t>(header.biWidth) + 3) & ~std::size_t{3}; }
  std::uint8_t* pixel(int x, int y) { return bits.data() + static_cast<std::size_t>(y) * stride() + 3 * x; }
};

Frame solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r);
// kind 0 smooth gradients, 1 fractal detail, 2 test pattern; `t` moves the picture from frame to frame.
Frame generated(int kind, int w, int h, int t);
// A packed DIB (header and pixels) of a frame.
std::vector<std::uint8_t> packed(const Frame& f);
std::size_t dest_bytes(const Frame& f);
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes);

// An 8-bit BMP file with `colours` (blue, green, red, reserved) entries; header fields can be spoilt.
std::vector<std::uint8_t> bmp_file(const std::vector<RGBQUAD>& colours, WORD bits = 8, DWORD clr_used = 0,
                                   DWORD header_size = 40, WORD planes = 1);
// A RIFF "PAL " file with a "data" chunk of version, count and the given entries (red, green, blue, flags).
std::vector<std::uint8_t> riff_file(const std::vector<PALETTEENTRY>& entries, WORD version = 0x300, int count = -1,
                                    bool extra_chunk = false);
std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace paltest
