#include "platform/testing/crafted_files.h"

#include <fstream>
#include <iterator>

#include "platform/core/byte_codec.h"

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
  if (sof == 0 || sos < sof || sof + 9 > b.size()) return false;
  // The frame header: marker, length, precision, then height and width, big-endian.
  b[sof + 5] = std::uint8_t(height >> 8), b[sof + 6] = std::uint8_t(height);
  b[sof + 7] = std::uint8_t(width >> 8), b[sof + 8] = std::uint8_t(width);
  if (sos + scan_bytes < b.size()) b.resize(sos + scan_bytes);
  b.insert(b.end(), {0xFF, 0xD9});
  return true;
}

void write_sparse_bmp(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
  using platform::core::store_le16;
  using platform::core::store_le32;
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4, pixels = stride * height;
  // The file header (14 bytes) and an info header (40) of one plane, 24 bits, no compression.
  std::vector<std::uint8_t> head(54, 0);
  head[0] = 'B';
  head[1] = 'M';
  store_le32(&head[2], 54 + pixels);
  store_le32(&head[10], 54);
  store_le32(&head[14], 40);
  store_le32(&head[18], width);
  store_le32(&head[22], height);
  store_le16(&head[26], 1);
  store_le16(&head[28], 24);
  store_le32(&head[34], pixels);
  write_bytes(path, head);
  std::filesystem::resize_file(path, 54 + std::uint64_t{pixels});
}

}  // namespace kx::testing
