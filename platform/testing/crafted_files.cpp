#include "platform/testing/crafted_files.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>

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

std::vector<std::uint8_t> ttf_with_family(const std::vector<std::uint8_t>& ttf, const std::string& family) {
  // TrueType numbers are big-endian.
  auto load_be16 = [](const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; };
  auto load_be32 = [&](const std::uint8_t* p) { return load_be16(p) << 16 | load_be16(p + 2); };
  if (ttf.size() < 12) return {};
  const std::size_t tables = load_be16(&ttf[4]);
  if (ttf.size() < 12 + 16 * tables) return {};
  // The new 'name' table: name ids 1 (family), 2 (style), 4 (full) and 16 (typographic family), in UTF-16BE
  // for Windows (3, 1, 0x409) and in bytes for Macintosh (1, 0, 0), records sorted by platform.
  std::vector<std::uint8_t> records, strings;
  auto put16 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.insert(v.end(), {std::uint8_t(x >> 8), std::uint8_t(x)});
  };
  auto put32 = [&](std::vector<std::uint8_t>& v, std::uint32_t x) { put16(v, x >> 16), put16(v, x & 0xFFFF); };
  int count = 0;
  for (const auto& [platform_id, encoding, language] : {std::tuple{1, 0, 0}, std::tuple{3, 1, 0x409}}) {
    for (const auto& [id, text] : {std::pair<int, std::string>{1, family}, {2, "Book"}, {4, family}, {16, family}}) {
      std::vector<std::uint8_t> bytes;
      for (char c : text) {
        if (platform_id == 3) bytes.push_back(0);
        bytes.push_back(static_cast<std::uint8_t>(c));
      }
      for (std::uint32_t v : {std::uint32_t(platform_id), std::uint32_t(encoding), std::uint32_t(language),
                              std::uint32_t(id), std::uint32_t(bytes.size()), std::uint32_t(strings.size())})
        put16(records, v);
      strings.insert(strings.end(), bytes.begin(), bytes.end());
      ++count;
    }
  }
  std::vector<std::uint8_t> name;
  for (std::uint32_t v : {0u, std::uint32_t(count), std::uint32_t(6 + records.size())}) put16(name, v);
  name.insert(name.end(), records.begin(), records.end());
  name.insert(name.end(), strings.begin(), strings.end());
  // The same tables in the same order, 'name' replaced; offsets and checksums made again.
  std::vector<std::uint8_t> directory(ttf.begin(), ttf.begin() + 12), body;
  const std::size_t first = 12 + 16 * tables;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::uint8_t* e = &ttf[12 + 16 * i];
    const std::uint32_t at = load_be32(e + 8), size = load_be32(e + 12);
    if (std::uint64_t{at} + size > ttf.size()) return {};
    std::vector<std::uint8_t> data =
        std::memcmp(e, "name", 4) == 0 ? name : std::vector<std::uint8_t>(ttf.begin() + at, ttf.begin() + at + size);
    const std::uint32_t length = std::uint32_t(data.size());
    data.resize((data.size() + 3) / 4 * 4, 0);
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < data.size(); k += 4) sum += load_be32(&data[k]);
    directory.insert(directory.end(), e, e + 4);
    put32(directory, sum);
    put32(directory, std::uint32_t(first + body.size()));
    put32(directory, length);
    body.insert(body.end(), data.begin(), data.end());
  }
  directory.insert(directory.end(), body.begin(), body.end());
  return directory;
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
