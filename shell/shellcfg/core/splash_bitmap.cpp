/*
 * Checks a BMP file held in memory, then converts it to RGB rows and a palette. read_splash_bitmap
 * copies the header and colour table but leaves the pixels as a view, so the file's bytes must
 * outlive the SplashBitmap. splash_rgb reads rows without bounds checks of its own and relies on
 * the sizes having been checked there. splash_palette needs only the colour table.
 */
#include "shell/shellcfg/core/splash_bitmap.h"

#include "platform/core/byte_codec.h"
#include "platform/core/trace.h"

namespace shellcfg {

std::optional<SplashBitmap> read_splash_bitmap(std::span<const std::uint8_t> file, std::string_view name) {
  // Shared exit of the refusals below, so each leaves a trace line. The name is printed with its
  // length because a string_view need not end in a zero.
  auto refuse = [name](const char* why) {
    platform::core::trace(platform::core::TraceArea::Shell, "splash picture %.*s refused: %s",
                          static_cast<int>(name.size()), name.data(), why);
    return std::nullopt;
  };
  const std::uint64_t size = file.size();
  // Must come first: the decoding and the subspan below need both headers to be present.
  if (size < kBitmapFileHeaderSize + kBitmapInfoHeaderSize) return refuse("shorter than its headers");
  BITMAPFILEHEADER fh;
  SplashBitmap b;
  if (!platform::win::decode_bitmap_file_header(file, fh)) return refuse("no bitmap file header");
  platform::win::decode(file.subspan(kBitmapFileHeaderSize), b.header);
  const BITMAPINFOHEADER& h = b.header;
  // Writers leave bfSize 0 often enough; a size larger than the file means the file was cut.
  if (fh.bfSize != 0 && fh.bfSize > size) return refuse("cut short of the size its header gives");
  if (h.biSize != 40 || h.biPlanes != 1 || h.biCompression != BI_RGB)
    return refuse("not an uncompressed picture with a 40-byte header");
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return refuse("bits per pixel not 1, 4, 8, 16, 24 or 32");
  const std::int64_t height = h.biHeight;
  // The limits also keep the later row arithmetic far within 64 bits.
  if (h.biWidth <= 0 || h.biWidth > 0xFFFF || height == 0 || height < -0xFFFF || height > 0xFFFF)
    return refuse("width or height 0 or beyond 65535");
  b.width = h.biWidth;
  b.height = static_cast<int>(height < 0 ? -height : height);
  b.top_down = height < 0;

  std::uint64_t colours = h.biClrUsed;
  // A count of 0 means the full table for the depth, such as 16 colours at 4 bits; above 8 bits it
  // means no table.
  if (colours == 0 && bits <= 8) colours = std::uint64_t{1} << bits;
  if (colours > 256 || (bits <= 8 && colours > (std::uint64_t{1} << bits)))
    return refuse("more colours than its depth");
  // With 14 and 40 header bytes, 16 colours end at 54 + 64 = 118, the lowest pixel offset accepted
  // for them.
  const std::uint64_t table_end = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 4 * colours;
  if (table_end > fh.bfOffBits || fh.bfOffBits > size)
    return refuse("pixel offset inside the colour table or beyond the file");
  b.stride = platform::win::dib_stride(b.width, bits);
  const std::uint64_t pixel_bytes = b.stride * static_cast<std::uint64_t>(b.height);
  // The subtraction cannot wrap, since the offset was checked against the size above.
  if (pixel_bytes > size - fh.bfOffBits) return refuse("rows beyond the file");

  for (std::uint64_t i = 0; i < colours; ++i) {
    const std::uint8_t* p = file.data() + kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 4 * i;
    // The file stores each entry as blue, green, red and a reserved byte, the order of RGBQUAD's
    // fields.
    b.colours.push_back(RGBQUAD{p[0], p[1], p[2], p[3]});
  }
  b.pixels = file.subspan(fh.bfOffBits, static_cast<std::size_t>(pixel_bytes));
  b.wants_palette = colours == 256;
  return b;
}

std::vector<std::uint8_t> splash_rgb(const SplashBitmap& b) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(b.width) * b.height * 3);
  const int bits = b.header.biBitCount;
  for (int y = 0; y < b.height; ++y) {
    // Bottom-up files hold the last row first: with height 3, output row 0 comes from stored row
    // 2.
    const int stored = b.top_down ? y : b.height - 1 - y;
    const std::uint8_t* row = b.pixels.data() + static_cast<std::uint64_t>(stored) * b.stride;
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * b.width * 3;
    for (int x = 0; x < b.width; ++x, dst += 3) {
      if (bits <= 8) {
        const int per_byte = 8 / bits;
        // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0;
        // at 1 bit x = 5 shifts by 2.
        const int shift = (per_byte - 1 - x % per_byte) * bits;
        const unsigned index = (row[x / per_byte] >> shift) & ((1u << bits) - 1);
        // An index past a short colour table shows black rather than reading past the table.
        const RGBQUAD q = index < b.colours.size() ? b.colours[index] : RGBQUAD{};
        dst[0] = q.rgbRed;
        dst[1] = q.rgbGreen;
        dst[2] = q.rgbBlue;
      } else if (bits == 16) {
        // Five bits per channel with red highest; scaling by 255 / 31 takes 31 to 255 and 16 to
        // 131.
        const unsigned v = platform::core::load_le16(row + 2 * x);
        dst[0] = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
        dst[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
        dst[2] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
      } else {
        // Stored as blue, green, red; the fourth byte of a 32-bit pixel is not used.
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
        dst[0] = p[2];
        dst[1] = p[1];
        dst[2] = p[0];
      }
    }
  }
  return out;
}

std::vector<PALETTEENTRY> splash_palette(const SplashBitmap& b) {
  // Entries past the colour table stay zero, which is black.
  std::vector<PALETTEENTRY> pal(256);
  for (std::size_t i = 0; i < b.colours.size() && i < pal.size(); ++i)
    pal[i] = PALETTEENTRY{b.colours[i].rgbRed, b.colours[i].rgbGreen, b.colours[i].rgbBlue, 0};
  return pal;
}

}  // namespace shellcfg
