#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "editor/writers/bmp_file.h"
#include "platform/core/byte_codec.h"
#include "platform/core/fd_io.h"
#include "platform/core/trace.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"
#include "platform/core/regular_file.h"

namespace editor::writers {
namespace {

using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalLock;
using platform::win::GlobalUnlock;

// A side beyond this is taken as a damaged header, whatever the file size says.
constexpr std::int64_t kMaxSide = 1 << 24;
constexpr std::uint64_t kMaxDibBytes = title::kMaxImageBytes;

// Reads exactly n bytes at an offset; false on a short read.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;

// `file` names the file in the trace when the message's insert does not.
DibFromFile fail(int id, const std::string& insert, const char* why, const std::string& file = {}) {
  platform::core::trace(platform::core::TraceArea::Reader, "BMP %s refused: %s", (file.empty() ? insert : file).c_str(),
                        why);
  return DibFromFile{0, WriterMessage{id, insert}};
}

// Colour-table entries that belong to a DIB of this depth; -1 when the count is impossible.
std::int64_t colour_table_entries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount <= 8) {
    std::int64_t full = std::int64_t{1} << h.biBitCount;
    if (h.biClrUsed == 0) return full;
    return h.biClrUsed <= full ? std::int64_t{h.biClrUsed} : -1;
  }
  return h.biClrUsed <= 256 ? std::int64_t{h.biClrUsed} : -1;
}

DibFromFile read_dib(std::uint64_t file_size, const ReadAt& read_at, const std::string& name) {
  std::uint8_t head[kBitmapFileHeaderSize + kBitmapInfoHeaderSize];
  BITMAPFILEHEADER fh;
  if (!read_at(0, head, kBitmapFileHeaderSize) || !platform::win::decode_bitmap_file_header(std::span(head, 14), fh))
    return fail(kMsgNotBmp, name, "no bitmap file header");
  BITMAPINFOHEADER ih;
  if (!read_at(kBitmapFileHeaderSize, head + 14, kBitmapInfoHeaderSize) ||
      !platform::win::decode(std::span(head + 14, 40), ih) || ih.biSize != 40)
    return fail(kMsgNotBmp, name, "no 40-byte info header");
  if (ih.biCompression != BI_RGB) return fail(kMsgUnsupportedFeature, name, "compressed pixels");

  // Everything below is the file's word against the bytes it has, in 64-bit arithmetic.
  const std::int64_t width = ih.biWidth;
  const std::int64_t rows = ih.biHeight < 0 ? -std::int64_t{ih.biHeight} : std::int64_t{ih.biHeight};
  const int bits = ih.biBitCount;
  if (width < 1 || rows < 1 || width > kMaxSide || rows > kMaxSide || ih.biPlanes != 1)
    return fail(kMsgNotBmp, name, "impossible size or planes");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail(kMsgNotBmp, name, "unsupported bit depth");
  const std::int64_t entries = colour_table_entries(ih);
  if (entries < 0) return fail(kMsgNotBmp, name, "colour table larger than the depth allows");
  const std::uint64_t table_bytes = std::uint64_t(entries) * 4;
  const std::uint64_t stride = platform::win::dib_stride(width, bits);
  const std::uint64_t pixel_bytes = stride * std::uint64_t(rows);
  const std::uint64_t table_end = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + table_bytes;
  // Rows are read at the file's pixel offset, which may lie beyond the table but never inside it.
  if (fh.bfOffBits < table_end || std::uint64_t{fh.bfOffBits} + pixel_bytes > file_size)
    return fail(kMsgNotBmp, name, "pixels outside the file or inside the colour table");
  const std::uint64_t block_bytes = kBitmapInfoHeaderSize + table_bytes + pixel_bytes;
  if (block_bytes > kMaxDibBytes)
    return fail(kMsgOutOfResources, "CTitleForgeView::CreateDIBFromFile()", "larger than the memory limit", name);

  HGLOBAL dib = GlobalAlloc(platform::win::GHND, block_bytes);
  if (dib == 0) return fail(kMsgOutOfResources, "CTitleForgeView::CreateDIBFromFile()", "no memory for it", name);
  auto* block = static_cast<std::uint8_t*>(GlobalLock(dib));
  std::memcpy(block, head + 14, kBitmapInfoHeaderSize);
  // A file's biClrImportant is a count, but in a packed DIB values other than 0 and 1 mean a pixel handle.
  platform::core::store_le32(block + 36, 0);
  bool ok = read_at(kBitmapFileHeaderSize + kBitmapInfoHeaderSize, block + 40, table_bytes) &&
            read_at(fh.bfOffBits, block + 40 + table_bytes, pixel_bytes);
  GlobalUnlock(dib);
  if (!ok) {
    GlobalFree(dib);
    return fail(kMsgNotBmp, name, "the file ends inside the pixels");
  }
  return DibFromFile{dib, {}};
}

}  // namespace

DibFromFile CreateDIBFromFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  platform::core::UniqueFd fd = platform::core::open_regular_file(path);
  if (!fd)
    return fail(kMsgUnableToOpen, name, errno == EINVAL || errno == EISDIR ? "not a regular file" : "it does not open");
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return fail(kMsgUnableToOpen, name, "it does not open");
  auto read_at = [&fd](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    return platform::core::pread_full(fd.get(), out, n, offset) == static_cast<ssize_t>(n);
  };
  return read_dib(std::uint64_t(st.st_size), read_at, name);
}

DibFromFile CreateDIBFromBytes(std::span<const std::uint8_t> file, const std::string& name) {
  auto read_at = [file](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    if (offset > file.size() || n > file.size() - offset) return false;
    if (n > 0) std::memcpy(out, file.data() + offset, n);
    return true;
  };
  return read_dib(file.size(), read_at, name);
}

}  // namespace editor::writers
