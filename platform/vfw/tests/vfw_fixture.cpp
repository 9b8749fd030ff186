/*
 * Encodes a BITMAPINFOHEADER of the given size and compression, at 24 bits, into the bytes AVIFile
 * calls take.
 */
#include "platform/vfw/tests/vfw_fixture.h"

#include "platform/win/win_records.h"

namespace vfw_test {

std::vector<std::uint8_t> frame_format(LONG w, LONG h, DWORD compression) {
  BITMAPINFOHEADER b;
  b.biWidth = w;
  b.biHeight = h;
  b.biBitCount = 24;
  b.biCompression = compression;
  std::vector<std::uint8_t> out;
  platform::win::encode(out, b);
  return out;
}

}  // namespace vfw_test
