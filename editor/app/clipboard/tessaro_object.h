// The image object for the sibling image editor, clipboard format "Kestrix Tessaro 3": a 308-byte header,
// the colour plane (red, green, blue) and the coverage-alpha plane, both cut into tiles of 128 x 128 pixels,
// and beside it a black 16 x 16 placeholder DIB under the standard picture format. Built from the
// renderer's 32-bit read-back (blue, green, red, alpha, not premultiplied) by "Copy As Kestrix Object".
#pragma once

#include <cstdint>
#include <vector>

#include "title/image_buffer.h"

namespace editor {

constexpr char kTessaroFormatName[] = "Kestrix Tessaro 3";
constexpr std::uint32_t kTessaroHeaderSize = 308;
constexpr std::uint32_t kTessaroTileSide = 128;
constexpr std::uint32_t kTessaroPlaceholderSize = 808;

// 308 + 3 x w x h + w x h + 6, in 64 bits.
std::uint64_t TessaroBlockSize(std::uint64_t width, std::uint64_t height);
// The plane index of pixel (x, y) of a w x h picture (tile by tile, row of tiles by row of tiles).
std::uint64_t TessaroPixelIndex(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

// Builds the image object from a filled 32-bit image; false when the image is not such a picture, when the
// block's sizes would not fit its 32-bit fields, or when memory runs out (`out` then empty).
bool BuildTessaroBlock(const title::ImageBuffer& image, std::vector<std::uint8_t>& out);
// The placeholder: BITMAPINFOHEADER of 16 x 16, 24 bits, uncompressed, every other byte 0.
bool BuildTessaroPlaceholder(std::vector<std::uint8_t>& out);

}  // namespace editor
