/*
 * Turns files on disk into byte vectors that can be handed to the gallery as payloads. The BMP
 * reader builds on the plain one: it loads the whole file, decodes both headers, checks against
 * the file's real size that header, colour table and pixels lie inside it, and only then copies
 * them next to each other. Failure is a false return with a sentence in error that names the path.
 */
#include "hosts/galhost/dib_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/win/win_records.h"
#include "platform/core/regular_file.h"

namespace galhost {
namespace {

// What one payload may hold: a file beyond it is refused before anything is read.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

}  // namespace

bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  bool read = false;
  try {
    read = platform::core::read_regular_file(path, bytes, kMaxFileBytes);
  } catch (const std::bad_alloc&) {
    error = "cannot read " + path + ": out of memory";
    return false;
  }
  if (!read) {
    error = errno == EFBIG ? path + " is larger than a gallery payload may be"
                           : "Unable to open file " + path + ": " + platform::core::open_error_text(errno);
    return false;
  }
  return true;
}

bool read_bmp_as_packed_dib(const std::string& path, std::vector<std::uint8_t>& dib, std::string& error) {
  std::vector<std::uint8_t> file;
  if (!read_file_bytes(path, file, error)) return false;
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  if (!platform::win::decode_bitmap_file_header(file, fh) ||
      !platform::win::decode(std::span(file).subspan(kBitmapFileHeaderSize), ih) || ih.biSize < kBitmapInfoHeaderSize) {
    error = path + " is not a BMP file";
    return false;
  }
  const int bits = ih.biBitCount;
  const std::uint64_t colours = bits <= 8 ? (ih.biClrUsed ? ih.biClrUsed : (1u << bits)) : 0;
  // A negative height marks rows stored top down; it is widened before the sign is turned, so that
  // -2147483648 does not overflow.
  const std::int64_t height = ih.biHeight < 0 ? -std::int64_t{ih.biHeight} : ih.biHeight;
  const std::uint64_t pixels = ih.biCompression == BI_RGB
                                   ? platform::win::dib_stride(ih.biWidth, bits) * static_cast<std::uint64_t>(height)
                                   : ih.biSizeImage;
  const std::uint64_t header = std::uint64_t{ih.biSize} + colours * 4 + (ih.biCompression == BI_BITFIELDS ? 12 : 0);
  const std::uint64_t available = file.size() - kBitmapFileHeaderSize;
  // The pixel offset is compared with the end of the header before it is subtracted from, so the
  // unsigned difference cannot wrap. An uncompressed 8-bit file with a 40-byte header and
  // biClrUsed 0 has 256 colours: header is 40 + 1024 = 1064, and the pixels can start at byte 1078
  // at the earliest.
  if (ih.biWidth <= 0 || height == 0 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) || header + pixels > available ||
      fh.bfOffBits < kBitmapFileHeaderSize + header || fh.bfOffBits - kBitmapFileHeaderSize + pixels > available) {
    error = path + " is a damaged BMP file";
    return false;
  }
  // Header and colour table, then the pixels from where the file says they start.
  dib.assign(file.begin() + kBitmapFileHeaderSize,
             file.begin() + static_cast<std::ptrdiff_t>(kBitmapFileHeaderSize + header));
  const auto from = file.begin() + static_cast<std::ptrdiff_t>(fh.bfOffBits);
  dib.insert(dib.end(), from, from + static_cast<std::ptrdiff_t>(pixels));
  return true;
}

}  // namespace galhost
