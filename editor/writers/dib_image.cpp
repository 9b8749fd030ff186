/*
 * Converts a packed 24-bit DIB into a top-down image. The handle version locks the block and
 * passes its bytes to the span version, which checks header, depth, size and memory limit in that
 * order before copying a row.
 */
#include <cstring>

#include "editor/writers/bmp_file.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

namespace editor::writers {
namespace {

// Returns 0 so that a caller can report and fail in one statement; the message is optional.
int refuse(WriterMessage* message, int id, const char* insert = "") {
  if (message != nullptr) *message = WriterMessage{id, insert};
  return 0;
}

}  // namespace

int DIBBytesToImageBuffer(std::span<const std::uint8_t> block, title::ImageBuffer& image, WriterMessage* message) {
  // Cleared first, so a message left from an earlier call cannot be taken for this one's.
  if (message != nullptr) *message = {};
  BITMAPINFOHEADER h;
  if (!platform::win::decode(block, h) || h.biSize < kBitmapInfoHeaderSize || h.biSize > block.size())
    return refuse(message, kMsgNotBmp);
  if (h.biCompression != BI_RGB) return 0;
  // Only a well-formed picture of another depth is asked to be 24-bit.
  if (h.biBitCount != 24) return refuse(message, kMsgDataNotSupported);
  const std::int64_t width = h.biWidth;
  const std::int64_t rows = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
  if (width < 1 || rows < 1 || h.biClrUsed > 256) return refuse(message, kMsgNotBmp);
  const std::uint64_t stride = platform::win::dib_stride(width, 24);
  // Rows follow the header and any optional colour table; the block must hold all of them.
  const std::uint64_t offset = std::uint64_t{h.biSize} + std::uint64_t{h.biClrUsed} * 4;
  // The offset is tested first, since the unsigned subtraction after it would wrap if the offset
  // lay past the end.
  if (offset > block.size() || stride * std::uint64_t(rows) > block.size() - offset) return refuse(message, kMsgNotBmp);
  if (stride * std::uint64_t(rows) > title::kMaxImageBytes)
    return refuse(message, kMsgOutOfResources, "CTitleForgeView::DIBToImageBuffer()");

  // Filled separately and moved at the end, so the caller's image is unchanged on failure.
  title::ImageBuffer converted;
  if (!converted.allocate(24, static_cast<std::int32_t>(width), static_cast<std::int32_t>(rows))) return 0;
  const std::uint8_t* src = block.data() + offset;
  const bool top_down = h.biHeight < 1;
  for (std::int64_t y = 0; y < rows; ++y) {
    // Bottom-up rows are reversed: of 3 rows, y = 0 takes stored row 2 and y = 2 takes row 0.
    std::int64_t from = top_down ? y : rows - 1 - y;
    // Copies the whole stride, padding included, so the image's rows must be at least that long: 5
    // pixels are 15 bytes, padded to 16.
    std::memcpy(converted.mutable_row(static_cast<std::int32_t>(y)), src + std::uint64_t(from) * stride, stride);
  }
  image = std::move(converted);
  return 1;
}

int DIBToImageBuffer(HGLOBAL dib, title::ImageBuffer& image, WriterMessage* message) {
  void* p = platform::win::GlobalLock(dib);
  if (p == nullptr) return refuse(message, kMsgDataNotSupported);
  std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(p), platform::win::GlobalSize(dib));
  int result = DIBBytesToImageBuffer(block, image, message);
  platform::win::GlobalUnlock(dib);
  return result;
}

}  // namespace editor::writers
