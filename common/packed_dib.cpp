/*
 * Finds the colour table and pixels of a device-independent bitmap held in one piece, and converts
 * its rows to 24 bits. parse_packed_dib checks against a known length, while view_packed_dib has
 * only a pointer and relies on the header; both get their sizes from layout. The resulting spans
 * point into the caller's memory, which must outlive the PackedDib. Rows keep their stored order
 * throughout, so the sign of the height still tells top-down from bottom-up.
 */
#include "common/packed_dib.h"

#include <cstring>

namespace common {

std::uint64_t dib_rows(const BITMAPINFOHEADER& h) {
  // Widened before negating, because the lowest 32-bit height, -2147483648, has no positive
  // counterpart in 32 bits.
  return h.biHeight < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(h.biHeight))
                        : static_cast<std::uint64_t>(h.biHeight);
}

std::uint64_t dib_image_bytes(const BITMAPINFOHEADER& h) {
  // Zero stands for a header with no usable pixel size; layout turns it into a failure.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 || h.biBitCount > 32) return 0;
  return platform::win::dib_stride(h.biWidth, h.biBitCount) * dib_rows(h);
}

std::uint32_t dib_colour_count(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed != 0) return h.biClrUsed;
  return h.biBitCount <= 8 ? (1u << h.biBitCount) : 0u;
}

bool dib_convertible(const BITMAPINFOHEADER& h) {
  bool bits = h.biBitCount == 8 || h.biBitCount == 16 || h.biBitCount == 24 || h.biBitCount == 32;
  return bits && h.biCompression == BI_RGB && h.biWidth > 0 && h.biHeight != 0;
}

namespace {

bool layout(const BITMAPINFOHEADER& h, int colour_table_entries, std::uint64_t& colour_bytes,
            std::uint64_t& image_bytes) {
  if (h.biSize < kBitmapInfoHeaderSize) return false;
  // A count of 0 or more from the caller overrides the header. With a negative one the header
  // decides, and depths above 8 bits get no table even if biClrUsed is set.
  std::uint64_t colours = colour_table_entries >= 0 ? static_cast<std::uint64_t>(colour_table_entries)
                                                    : (h.biBitCount <= 8 ? dib_colour_count(h) : 0);
  if (colours > 256) return false;
  colour_bytes = 4 * colours;
  image_bytes = dib_image_bytes(h);
  return image_bytes != 0;
}

}  // namespace

bool parse_packed_dib(std::span<const std::uint8_t> bytes, PackedDib& out, int colour_table_entries) {
  if (!platform::win::decode(bytes, out.header)) return false;
  std::uint64_t colour_bytes = 0, image_bytes = 0;
  if (!layout(out.header, colour_table_entries, colour_bytes, image_bytes)) return false;
  std::uint64_t header = out.header.biSize;
  // Subtracting step by step keeps huge sizes from wrapping around in a sum. An 8-bit 2x2 image
  // with 2 colours needs 40 + 8 + 8 = 56 bytes: table at 40, pixels at 48.
  if (header > bytes.size() || colour_bytes > bytes.size() - header ||
      image_bytes > bytes.size() - header - colour_bytes)
    return false;
  out.colours = bytes.subspan(header, colour_bytes);
  out.bits = bytes.subspan(header + colour_bytes, image_bytes);
  return true;
}

// No length is known here, so the caller must guarantee that memory holds the header, table and
// pixels the header describes.
bool view_packed_dib(const std::uint8_t* memory, PackedDib& out, int colour_table_entries) {
  if (memory == nullptr) return false;
  if (!platform::win::decode(std::span<const std::uint8_t>(memory, kBitmapInfoHeaderSize), out.header)) return false;
  // The frame protocol puts the pixels (or the table) straight behind the 40 header bytes.
  out.header.biSize = kBitmapInfoHeaderSize;
  std::uint64_t colour_bytes = 0, image_bytes = 0;
  if (!layout(out.header, colour_table_entries, colour_bytes, image_bytes)) return false;
  if (image_bytes > (std::uint64_t{1} << 40)) return false;
  out.colours = std::span<const std::uint8_t>(memory + kBitmapInfoHeaderSize, colour_bytes);
  out.bits = std::span<const std::uint8_t>(memory + kBitmapInfoHeaderSize + colour_bytes, image_bytes);
  return true;
}

// Width and height are kept, sign included, so the header fits the rows that dib_to_24 writes.
BITMAPINFOHEADER header_24(const BITMAPINFOHEADER& h) {
  BITMAPINFOHEADER out = h;
  out.biSize = kBitmapInfoHeaderSize;
  out.biBitCount = 24;
  out.biCompression = BI_RGB;
  out.biClrUsed = 0;
  out.biClrImportant = 0;
  out.biSizeImage = static_cast<DWORD>(dib_image_bytes(out));
  return out;
}

void dib_row_to_24(const PackedDib& in, std::size_t y, std::uint8_t* out) {
  const BITMAPINFOHEADER& h = in.header;
  std::size_t width = static_cast<std::size_t>(h.biWidth);
  std::size_t in_stride = static_cast<std::size_t>(platform::win::dib_stride(h.biWidth, h.biBitCount));
  std::size_t out_stride = static_cast<std::size_t>(platform::win::dib_stride(h.biWidth, 24));
  std::size_t colours = in.colours.size() / 4;
  const std::uint8_t* s = in.bits.data() + y * in_stride;
  std::uint8_t* d = out;
  // Clears the padding at the row's end, which the pixel loop doesn't write.
  std::memset(d + 3 * width, 0, out_stride - 3 * width);
  for (std::size_t x = 0; x < width; ++x, d += 3) {
    switch (h.biBitCount) {
      case 8: {
        std::size_t i = s[x];
        if (i < colours) {
          std::memcpy(d, in.colours.data() + 4 * i, 3);
        } else {
          d[0] = d[1] = d[2] = 0;  // index beyond the table: black
        }
        break;
      }
      case 16: {
        unsigned v = static_cast<unsigned>(s[2 * x]) | (static_cast<unsigned>(s[2 * x + 1]) << 8);
        unsigned b = v & 31, g = (v >> 5) & 31, r = (v >> 10) & 31;
        // Repeating the top bits in the low ones stretches 5 bits over the full range: 31 becomes
        // 255, 16 becomes 132 and 0 stays 0.
        d[0] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
        d[1] = static_cast<std::uint8_t>((g << 3) | (g >> 2));
        d[2] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
        break;
      }
      case 24: std::memcpy(d, s + 3 * x, 3); break;
      // 32-bit pixels lose their fourth byte. Other depths would land here too, so callers check
      // dib_convertible first, as dib_to_24 does.
      default: std::memcpy(d, s + 4 * x, 3); break;
    }
  }
}

// The output must have room for the 24-bit stride times the row count, padding included.
bool dib_to_24(const PackedDib& in, std::uint8_t* out) {
  const BITMAPINFOHEADER& h = in.header;
  if (!dib_convertible(h) || out == nullptr) return false;
  std::size_t rows = static_cast<std::size_t>(dib_rows(h));
  std::size_t out_stride = static_cast<std::size_t>(platform::win::dib_stride(h.biWidth, 24));
  for (std::size_t y = 0; y < rows; ++y) dib_row_to_24(in, y, out + y * out_stride);
  return true;
}

}  // namespace common
