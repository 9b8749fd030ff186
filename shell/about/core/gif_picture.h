// The about box's picture: a GIF kept in the library, decoded from memory (no temporary file) into an
// 8-bit picture with its palette. Called once by InitAboutDll.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/win/win_records.h"

namespace about {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;   // width * height indices, top row first
  std::vector<PALETTEENTRY> palette;  // 256 entries
};

// The first image of the GIF on its logical screen (the background index around it). nullopt for a file
// the decoder refuses, or one whose screen or image sizes do not fit each other or the limit.
std::optional<IndexedPicture> decode_gif(std::span<const std::uint8_t> gif);

// 24-bit RGB rows of the picture, for the toolkit.
std::vector<std::uint8_t> picture_rgb(const IndexedPicture& p);

}  // namespace about
