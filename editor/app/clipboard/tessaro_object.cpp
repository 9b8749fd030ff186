/*
 * Converts a 32-bit picture into the tiled image object and makes the small DIB that goes with it.
 * The picture is checked and the size computed before the buffer is allocated and zeroed; header
 * fields are then written at fixed offsets, and one pass over the rows sends each pixel to both
 * planes. Both planes use the same tile index, so colour and alpha of a pixel stay matched.
 */
#include "editor/app/clipboard/tessaro_object.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace editor {
namespace {

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put_float(std::vector<std::uint8_t>& b, std::size_t at, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(b, at, v);
}

void put_rect(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t w, std::uint32_t h) {
  put32(b, at, 0);
  put32(b, at + 4, 0);
  put32(b, at + 8, w);
  put32(b, at + 12, h);
}

}  // namespace

std::uint64_t TessaroBlockSize(std::uint64_t width, std::uint64_t height) {
  return kTessaroHeaderSize + 4 * width * height + 6;
}

// Adds the tiles to the left, the full tile rows above, and the place inside the tile. In a 200 x
// 150 picture, pixel (130, 130) lies in a tile 72 wide and 22 high: 128 * 22 + 128 * 200 + 2 * 72
// + 2 = 28562.
std::uint64_t TessaroPixelIndex(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t tileX = x / kTessaroTileSide, tileY = y / kTessaroTileSide;
  // Tiles of the last column and row are as wide / high as what is left.
  const std::uint64_t tileW = std::min<std::uint64_t>(kTessaroTileSide, width - tileX * kTessaroTileSide);
  const std::uint64_t tileH = std::min<std::uint64_t>(kTessaroTileSide, height - tileY * kTessaroTileSide);
  return tileX * kTessaroTileSide * tileH + tileY * kTessaroTileSide * width + (y % kTessaroTileSide) * tileW +
         (x % kTessaroTileSide);
}

bool BuildTessaroBlock(const title::ImageBuffer& image, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!image.filled() || image.bitsPerPixel != 32 || image.width < 1 || image.height < 1) return false;
  const std::uint32_t w = static_cast<std::uint32_t>(image.width), h = static_cast<std::uint32_t>(image.height);
  const std::uint64_t size = TessaroBlockSize(w, h);
  // This limit also makes the later casts of pixels and 3 * pixels to 32 bits lossless.
  if (size > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
  if (image.byte_size() < std::uint64_t(h) * image.stride || std::uint64_t(image.stride) < std::uint64_t(w) * 4)
    return false;
  const std::uint64_t pixels = std::uint64_t(w) * h;
  try {
    out.assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  put32(out, 8, 24);
  put32(out, 12, 3);
  put32(out, 16, w);
  put32(out, 20, h);
  put_float(out, 96, 96.0f);
  put_float(out, 100, 96.0f);
  put32(out, 104, 2);
  put32(out, 116, w);
  put32(out, 120, h);
  put32(out, 128, static_cast<std::uint32_t>(3 * pixels));
  put32(out, 140, w);
  put32(out, 144, h);
  put32(out, 152, 5);
  put_rect(out, 160, w, h);
  put_rect(out, 176, w, h);
  put32(out, 192, static_cast<std::uint32_t>(pixels));
  put32(out, 216, 1);

  // Alpha starts where the colour plane ends. For 2 x 2 pixels, colour takes bytes 308 to 319,
  // alpha 320 to 323, and the six bytes after them stay 0.
  std::uint8_t* colour = out.data() + kTessaroHeaderSize;
  std::uint8_t* alpha = colour + 3 * pixels;
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = image.row(static_cast<std::int32_t>(y));
    for (std::uint32_t x = 0; x < w; ++x, src += 4) {
      const std::uint64_t i = TessaroPixelIndex(x, y, w, h);
      colour[3 * i] = src[2];
      colour[3 * i + 1] = src[1];
      colour[3 * i + 2] = src[0];
      alpha[i] = src[3];
    }
  }
  return true;
}

bool BuildTessaroPlaceholder(std::vector<std::uint8_t>& out) {
  try {
    // 40 header bytes plus 16 rows of 48 bytes make 808; 48 is a multiple of 4, so the rows need
    // no padding.
    out.assign(kTessaroPlaceholderSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  put32(out, 0, 40);
  put32(out, 4, 16);
  put32(out, 8, 16);
  out[12] = 1;   // planes
  out[14] = 24;  // bits per pixel
  return true;
}

}  // namespace editor
