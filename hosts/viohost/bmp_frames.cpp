/*
 * Moves pictures between BMP files and packed DIBs held in memory, and between pixel depths.
 * Reading checks the file's headers and offsets before copying anything, then rebuilds the picture
 * with a plain 40-byte header. Conversion goes through 24-bit bottom-up rows, from which the
 * 16-bit form is made. Both write_bmp24 overloads end in write_bmp24_rows, which asks for one row
 * at a time and so never holds the whole converted picture. Failures come back as false, mostly
 * with a reason in `why`.
 */
#include "hosts/viohost/bmp_frames.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "common/packed_dib.h"
#include "platform/core/byte_codec.h"
#include "platform/core/picture_bound.h"
#include "platform/core/replace_file.h"
#include "platform/core/regular_file.h"

namespace viohost {

using platform::core::load_le16;

BITMAPINFOHEADER dib_header(const Dib& dib) {
  BITMAPINFOHEADER h;
  platform::win::decode(dib, h);
  return h;
}

namespace {

// A step that sizes a picture from a file: memory that runs out is a reason, not an exception that ends
// the host (or crosses a plug-in that called it back).
template <typename Step>
bool within_memory(std::string& why, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    why = kNoMemoryForPixels;
    return false;
  }
}

bool read_bmp_within(const std::filesystem::path& path, Dib& out, std::string& why) {
  std::vector<std::uint8_t> file;
  if (!platform::core::read_regular_file(path, file)) {
    why = "Unable to open file: " + platform::core::open_error_text(errno);
    return false;
  }
  BITMAPFILEHEADER fh;
  if (!platform::win::decode_bitmap_file_header(file, fh)) {
    why = "not a BMP file";
    return false;
  }
  std::span<const std::uint8_t> rest(file);
  rest = rest.subspan(kBitmapFileHeaderSize);
  common::PackedDib d;
  if (!common::parse_packed_dib(rest, d)) {
    why = "damaged or unsupported header";
    return false;
  }
  if (!common::dib_convertible(d.header)) {
    why = "only uncompressed 8, 16, 24 and 32-bit BMP files";
    return false;
  }
  // The pixels sit where the file header says, which may leave a gap after the colour table.
  std::uint64_t bits_at = fh.bfOffBits;
  // With a 40-byte header and 256 colours of 4 bytes this is 14 + 40 + 1024 = 1078, the earliest
  // place the pixels may start.
  std::uint64_t header_end = kBitmapFileHeaderSize + d.header.biSize + d.colours.size();
  // The order matters: bits_at is known to be within the file before it is subtracted, so the
  // unsigned difference cannot wrap round.
  if (bits_at < header_end || bits_at > file.size() || d.bits.size() > file.size() - bits_at) {
    why = "pixel data outside the file";
    return false;
  }
  BITMAPINFOHEADER h = d.header;
  // Longer header variants are cut to the basic one, because only that is encoded below; keeping
  // the old size would make readers look for the colour table too far on.
  h.biSize = kBitmapInfoHeaderSize;
  out.clear();
  platform::win::encode(out, h);
  out.insert(out.end(), d.colours.begin(), d.colours.end());
  // Only the length is taken from the parsed DIB. The bytes come from the file header's offset,
  // which closes any gap, so the result is header, colours and pixels without a break.
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(bits_at),
             file.begin() + static_cast<std::ptrdiff_t>(bits_at + d.bits.size()));
  return true;
}

}  // namespace

bool read_bmp(const std::filesystem::path& path, Dib& out, std::string& why) {
  return within_memory(why, [&] { return read_bmp_within(path, out, why); });
}

// Leaves `out` untouched when the input cannot be parsed or converted. On success the height is
// positive, which convert_within relies on.
bool to_24(const Dib& in, Dib& out) {
  common::PackedDib d;
  if (!common::parse_packed_dib(in, d) || !common::dib_convertible(d.header)) return false;
  BITMAPINFOHEADER h = common::header_24(d.header);
  std::vector<std::uint8_t> bits(common::dib_image_bytes(h));
  if (!common::dib_to_24(d, bits.data())) return false;
  const std::size_t stride = platform::win::dib_stride(h.biWidth, 24);
  const std::size_t rows = static_cast<std::size_t>(common::dib_rows(h));
  // A negative height means the top row is stored first. With three rows, new row 0 is copied from
  // old row 2; the sign is then turned to match.
  if (h.biHeight < 0) {  // bring the rows bottom-up
    std::vector<std::uint8_t> flipped(bits.size());
    for (std::size_t y = 0; y < rows; ++y) std::memcpy(&flipped[y * stride], &bits[(rows - 1 - y) * stride], stride);
    bits.swap(flipped);
    h.biHeight = -h.biHeight;
  }
  out.clear();
  platform::win::encode(out, h);
  out.insert(out.end(), bits.begin(), bits.end());
  return true;
}

namespace {

bool convert_within(const Dib& in, const BITMAPINFOHEADER& want, Dib& out, std::string& why) {
  common::PackedDib d;
  if (!common::parse_packed_dib(in, d)) {
    why = "damaged frame";
    return false;
  }
  // Row counts are compared, not signed heights, so a top-down frame still matches a request of
  // the same size.
  if (d.header.biWidth != want.biWidth || common::dib_rows(d.header) != common::dib_rows(want)) {
    why = "frame size " + std::to_string(d.header.biWidth) + " x " + std::to_string(common::dib_rows(d.header)) +
          ", the plug-in asks for " + std::to_string(want.biWidth) + " x " + std::to_string(want.biHeight);
    return false;
  }
  // No palette is ever built here, so 8-bit output is possible only from an 8-bit frame, which is
  // passed on with its own colour table.
  if (want.biBitCount == 8) {
    if (d.header.biBitCount != 8) {
      why = "the plug-in asks for 8-bit frames";
      return false;
    }
    out = in;
    return true;
  }
  Dib rgb;
  if (!to_24(in, rgb)) {
    why = "unsupported frame format";
    return false;
  }
  if (want.biBitCount == 24) {
    out.swap(rgb);
    return true;
  }
  // 16 bits: 5-5-5.
  BITMAPINFOHEADER h = dib_header(rgb);
  const std::size_t rows = static_cast<std::size_t>(h.biHeight);
  const std::size_t s24 = platform::win::dib_stride(h.biWidth, 24), s16 = platform::win::dib_stride(h.biWidth, 16);
  BITMAPINFOHEADER h16 = h;
  h16.biBitCount = 16;
  h16.biSizeImage = static_cast<DWORD>(s16 * rows);
  out.clear();
  platform::win::encode(out, h16);
  // Zero filling also sets the padding at the end of each row: three pixels take 6 bytes of an
  // 8-byte row, and the loop below writes only those 6.
  out.resize(kBitmapInfoHeaderSize + s16 * rows, 0);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = rgb.data() + kBitmapInfoHeaderSize + y * s24;
    std::uint8_t* dst = out.data() + kBitmapInfoHeaderSize + y * s16;
    for (int x = 0; x < h.biWidth; ++x) {
      // Keeps the upper five bits of each channel. Red 255, green 128, blue 8 become 31, 16 and 1,
      // packed as 0x7E01.
      unsigned b = src[3 * x] >> 3, g = src[3 * x + 1] >> 3, r = src[3 * x + 2] >> 3;
      platform::core::store_le16(dst + 2 * x, static_cast<std::uint16_t>((r << 10) | (g << 5) | b));
    }
  }
  return true;
}

}  // namespace

bool convert_to(const Dib& in, const BITMAPINFOHEADER& want, Dib& out, std::string& why) {
  return within_memory(why, [&] { return convert_within(in, want, out, why); });
}

bool write_bmp24_rows(const std::filesystem::path& path, const BITMAPINFOHEADER& shape, const BgrRow& row,
                      std::string& why) {
  BITMAPINFOHEADER h = shape;
  // The height is made positive before the 24-bit header is derived, since the rows are delivered
  // bottom first.
  h.biHeight = static_cast<LONG>(common::dib_rows(shape));
  h = common::header_24(h);
  const std::uint32_t width = static_cast<std::uint32_t>(h.biWidth), height = static_cast<std::uint32_t>(h.biHeight);
  const std::size_t stride = platform::win::dib_stride(h.biWidth, 24);
  BITMAPFILEHEADER fh;
  fh.bfOffBits = static_cast<DWORD>(kBitmapFileHeaderSize + kBitmapInfoHeaderSize);
  // For 100 x 50 pixels the row is 300 bytes, and the file 54 + 15000 = 15054.
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + std::uint64_t{stride} * height);
  std::vector<std::uint8_t> head;
  platform::win::encode(head, fh);
  platform::win::encode(head, h);
  // A link named as the output stays a link: the file it names gets the picture.
  const std::filesystem::path target = platform::core::follow_user_links(path);
  platform::core::ReplacementFile out;
  if (!out.open(target)) {
    why = "cannot create a file beside " + target.string() + ": " + std::strerror(out.error());
    return false;
  }
  // Zeroed once: each row overwrites only the first width * 3 bytes, so the padding stays zero
  // throughout.
  std::vector<std::uint8_t> padded(stride, 0);
  bool ok = out.write(head.data(), head.size());
  for (std::uint32_t y = 0; ok && y < height; ++y) {
    std::memcpy(padded.data(), row(y), std::size_t{width} * 3);
    ok = out.write(padded.data(), padded.size());
  }
  // After a failed write commit() is not reached, so an incomplete picture is never put in the
  // target's place.
  if (!ok || !out.commit()) {
    why = "cannot write " + target.string() + ": " + std::strerror(out.error());
    return false;
  }
  return true;
}

bool write_bmp24(const std::filesystem::path& path, const common::PackedDib& dib, std::string& why) {
  if (!common::dib_convertible(dib.header)) {
    why = "unsupported frame format";
    return false;
  }
  const std::uint64_t rows = common::dib_rows(dib.header);
  std::vector<std::uint8_t> bgr(platform::win::dib_stride(dib.header.biWidth, 24));
  // Rows are converted one at a time, bottom row first whichever way the DIB stores them.
  return write_bmp24_rows(
      path, dib.header,
      [&](std::uint32_t from_bottom) {
        // In a top-down DIB of three rows, the bottom row (0) is stored row 2. The one buffer is
        // reused, so a row holds only until the next is asked for.
        common::dib_row_to_24(dib, dib.header.biHeight > 0 ? from_bottom : rows - 1 - from_bottom, bgr.data());
        return bgr.data();
      },
      why);
}

bool write_bmp24(const std::filesystem::path& path, const Dib& dib, std::string& why) {
  common::PackedDib d;
  if (!common::parse_packed_dib(dib, d)) {
    why = "unsupported frame format";
    return false;
  }
  return write_bmp24(path, d, why);
}

bool picture_fits(std::uint64_t width, std::uint64_t height, std::string& why) {
  if (platform::core::picture_within_bound(width, height)) return true;
  why = "the file claims a picture of " + std::to_string(width) + " x " + std::to_string(height) +
        " pixels, more than the " + std::to_string(platform::core::kMaxPicturePixels) + " a host reads";
  return false;
}

}  // namespace viohost
