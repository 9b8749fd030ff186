/*
 * Cuts and patches a JPEG held in memory so that its header promises more than its data holds,
 * with whole-file reading and writing around it.
 */
#include "platform/testing/crafted_files.h"

#include <fstream>
#include <iterator>

namespace kx::testing {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool jpeg_claiming(std::vector<std::uint8_t>& b, int width, int height, std::size_t scan_bytes) {
  std::size_t sof = 0, sos = 0;
  for (std::size_t i = 0; i + 1 < b.size() && sos == 0; ++i) {
    if (b[i] != 0xFF) continue;
    if ((b[i + 1] == 0xC0 || b[i + 1] == 0xC2) && sof == 0) sof = i;
    if (b[i + 1] == 0xDA) sos = i;
  }
  // Index 0 stands for not found, so a missing scan also fails here; the size check covers the
  // four bytes patched below.
  if (sof == 0 || sos < sof || sof + 9 > b.size()) return false;
  // The frame header: marker, length, precision, then height and width, big-endian.
  b[sof + 5] = std::uint8_t(height >> 8), b[sof + 6] = std::uint8_t(height);
  // A width of 16383 is 0x3FFF, stored as 0x3F and then 0xFF.
  b[sof + 7] = std::uint8_t(width >> 8), b[sof + 8] = std::uint8_t(width);
  // Only ever shortens the file; the length counts from the scan marker's own 0xFF.
  if (sos + scan_bytes < b.size()) b.resize(sos + scan_bytes);
  b.insert(b.end(), {0xFF, 0xD9});
  return true;
}

}  // namespace kx::testing
