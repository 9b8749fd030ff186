/*
 * Decodes a GIF through giflib from a byte span and lays its first image on the full logical
 * screen as colour indices, which a second function expands to RGB bytes. The checks run in order:
 * screen size, decoding, then the image's place on the screen, so the row copies stay inside the
 * pixel buffer.
 */
#include "shell/about/core/gif_picture.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "platform/core/trace.h"

namespace about {
namespace {

// The limit itself passes: 8192 by 8192 is exactly 2^26.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

struct Cursor {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// giflib's read callback, with the Cursor as user data. Near the end it returns fewer bytes than
// asked, and 0 once nothing is left, which giflib treats as a failed read.
int read_memory(GifFileType* gif, GifByteType* out, int n) {
  auto* c = static_cast<Cursor*>(gif->UserData);
  if (n <= 0) return 0;
  const std::size_t left = c->bytes.size() - c->pos;
  const std::size_t take = static_cast<std::size_t>(n) < left ? static_cast<std::size_t>(n) : left;
  if (take == 0) return 0;
  std::memcpy(out, c->bytes.data() + c->pos, take);
  c->pos += take;
  return static_cast<int>(take);
}

// One trace line for each refusal.
std::nullopt_t refuse(const char* why) {
  platform::core::trace(platform::core::TraceArea::Shell, "About picture refused: %s", why);
  return std::nullopt;
}

std::nullopt_t refuse_with(int gif_error) {
  const char* text = GifErrorString(gif_error);
  return refuse(text != nullptr ? text : "unknown decoder error");
}

// Closes the decoder on every return path of decode_gif; the close error is dropped.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

}  // namespace

std::optional<IndexedPicture> decode_gif(std::span<const std::uint8_t> bytes) {
  // The decoder keeps the cursor's address, so the cursor is declared first and outlives the
  // handle.
  Cursor cursor{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&cursor, &read_memory, &error));
  if (!gif) return refuse_with(error);
  // Held in 64 bits because the product of two 16-bit GIF sizes can overflow an int.
  const std::int64_t sw = gif->SWidth;
  const std::int64_t sh = gif->SHeight;
  // The screen size is checked before the decoder allocates any raster.
  if (sw <= 0 || sh <= 0 || sw * sh > kMaxPixels) return refuse("screen size 0 or beyond 2^26 pixels");
  if (DGifSlurp(gif.get()) != GIF_OK) return refuse_with(gif->Error);
  if (gif->ImageCount <= 0) return refuse("no image");
  const SavedImage& image = gif->SavedImages[0];
  const GifImageDesc& d = image.ImageDesc;
  // The image's own colour map goes before the screen's.
  const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
  if (map == nullptr) return refuse("no colour map");
  if (image.RasterBits == nullptr || d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0 ||
      std::int64_t{d.Left} + d.Width > sw || std::int64_t{d.Top} + d.Height > sh)
    return refuse("first image empty or outside the screen");
  IndexedPicture p;
  p.width = static_cast<int>(sw);
  p.height = static_cast<int>(sh);
  p.pixels.assign(static_cast<std::size_t>(sw * sh), static_cast<std::uint8_t>(gif->SBackGroundColor));
  // The raster is d.Width wide and the screen p.width: on a screen 10 wide, an image at Left 2,
  // Top 1 has its first row copied to offset 12.
  for (int y = 0; y < d.Height; ++y)
    std::memcpy(p.pixels.data() + static_cast<std::size_t>(d.Top + y) * p.width + d.Left,
                image.RasterBits + static_cast<std::size_t>(y) * d.Width, static_cast<std::size_t>(d.Width));
  // Always 256 entries, however short the map, so picture_rgb can look up any 8-bit index without
  // a range check.
  p.palette.resize(256);
  for (int i = 0; i < map->ColorCount && i < 256; ++i)
    p.palette[static_cast<std::size_t>(i)] =
        PALETTEENTRY{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 0};
  return p;
}

std::vector<std::uint8_t> picture_rgb(const IndexedPicture& p) {
  std::vector<std::uint8_t> out(p.pixels.size() * 3);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const PALETTEENTRY& e = p.palette[p.pixels[i]];
    out[3 * i] = e.peRed;
    out[3 * i + 1] = e.peGreen;
    out[3 * i + 2] = e.peBlue;
  }
  return out;
}

}  // namespace about
