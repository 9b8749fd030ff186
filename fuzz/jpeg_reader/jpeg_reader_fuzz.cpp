// Fuzzes the JPEG reader: any bytes must be decoded or refused, never crash or exhaust memory.
#include <cstddef>
#include <cstdint>

#include "editor/writers/jpeg_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  title::ImageBuffer image;
  editor::writers::ReadJpegMemory(data, size, image, 4u << 20);
  return 0;
}
