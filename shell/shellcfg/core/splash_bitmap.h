// The splash picture: a BMP file ("initscrn.bmp" beside the host program, else the library's own picture),
// checked against the bytes it came in before anything is drawn, and turned into RGB rows for the window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/win/win_records.h"

namespace shellcfg {

struct SplashBitmap {
  BITMAPINFOHEADER header;
  int width = 0;
  int height = 0;         // always positive
  bool top_down = false;  // the file stores rows top first (negative height)
  std::vector<RGBQUAD> colours;
  std::span<const std::uint8_t> pixels;  // views the input bytes, at the file's pixel offset
  std::uint64_t stride = 0;
  bool wants_palette = false;  // 256 colours: the window realises a palette of them
};

// Validates a whole BMP file: "BM", a 40-byte info header, one plane, 1/4/8/16/24/32 bits uncompressed,
// a colour table that ends before the pixel offset, and rows that fit the file. nullopt for anything else,
// so the caller falls back to its own picture. `name` says which picture in the trace of a refusal.
std::optional<SplashBitmap> read_splash_bitmap(std::span<const std::uint8_t> file,
                                               std::string_view name = "of the library");

// The picture as 24-bit RGB rows, top row first (what the window draws).
std::vector<std::uint8_t> splash_rgb(const SplashBitmap& bmp);

// The 256-entry logical palette built from a colour table (blue, green, red turned into red, green, blue).
std::vector<PALETTEENTRY> splash_palette(const SplashBitmap& bmp);

}  // namespace shellcfg
