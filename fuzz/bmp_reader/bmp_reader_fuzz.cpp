// Fuzzes the BMP file reader and the DIB conversion: any bytes, as a file or as a clipboard block.
#include <cstddef>
#include <cstdint>

#include "editor/writers/bmp_file.h"
#include "platform/win/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto r = editor::writers::CreateDIBFromBytes(bytes, "fuzz.bmp");
  if (r.dib != 0) {
    title::ImageBuffer image;
    editor::writers::DIBToImageBuffer(r.dib, image);
    platform::win::GlobalFree(r.dib);
  }
  // The same bytes as a packed DIB from the clipboard (header first, no file header).
  title::ImageBuffer image;
  editor::writers::DIBBytesToImageBuffer(bytes, image);
  return 0;
}
