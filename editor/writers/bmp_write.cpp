/*
 * Checks a packed 24-bit DIB, builds fresh file and information headers for it, and copies its
 * rows unchanged into a replacement file. The block stays locked from the first read to the last
 * write, and each way out after a successful lock unlocks it.
 */
#include <vector>

#include "editor/writers/bmp_file.h"
#include "platform/core/replace_file.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

namespace editor::writers {

int WriteBmpFile(const std::filesystem::path& path, HGLOBAL dib) {
  const void* p = platform::win::GlobalLock(dib);
  if (p == nullptr) return kMsgUnableToWrite;
  std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(p), platform::win::GlobalSize(dib));
  BITMAPINFOHEADER h;
  const bool decoded = platform::win::decode(block, h);
  // Widened before negating, because the lowest 32-bit height has no positive 32-bit counterpart.
  const std::int64_t rows = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
  const std::uint64_t stride = platform::win::dib_stride(h.biWidth, 24);
  const std::uint64_t pixel_bytes = stride * std::uint64_t(rows);
  // Rows start after any colour table: a 40-byte header with 2 colours puts them at 48. The file
  // drops that table, so there they start at 54.
  const std::uint64_t offset = std::uint64_t{h.biSize} + std::uint64_t{h.biClrUsed} * 4;
  if (!decoded || h.biBitCount != 24 || h.biCompression != BI_RGB || h.biWidth < 1 || rows < 1 || h.biSize < 40 ||
      h.biClrUsed > 256 || offset > block.size() || pixel_bytes > block.size() - offset ||
      54 + pixel_bytes > UINT32_MAX) {
    platform::win::GlobalUnlock(dib);
    return kMsgUnableToWrite;
  }
  std::vector<std::uint8_t> header;
  BITMAPFILEHEADER fh;
  fh.bfSize = static_cast<DWORD>(54 + pixel_bytes);
  fh.bfOffBits = 54;
  // The copy keeps the sign of the height, so top-down rows stay marked as top-down.
  BITMAPINFOHEADER ih = h;
  ih.biSize = 40;
  ih.biClrUsed = 0;
  ih.biClrImportant = 0;  // in memory this word may carry a pixel handle; a file holds 0
  ih.biSizeImage = static_cast<DWORD>(pixel_bytes);
  platform::win::encode(header, fh);
  platform::win::encode(header, ih);

  platform::core::ReplacementFile out;
  int result = 0;
  if (!out.open(path)) result = kMsgUnableToCreate;
  else if (!out.write(header.data(), header.size()) || !out.write(block.data() + offset, pixel_bytes) || !out.commit())
    result = kMsgUnableToWrite;
  platform::win::GlobalUnlock(dib);
  return result;
}

}  // namespace editor::writers
