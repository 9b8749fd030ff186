// Outside files made to claim more than they hold, for the tests of the readers' bounds.
//   auto bytes = kx::testing::read_bytes(jpg); kx::testing::jpeg_claiming(bytes, 16383, 16383);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kx::testing {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A baseline or progressive JPEG file turned into one whose frame header claims width x height pixels and
// whose scan data stops `scan_bytes` after the first scan's marker, closed by a proper end marker. False when
// the file has no frame header or scan.
bool jpeg_claiming(std::vector<std::uint8_t>& jpeg, int width, int height, std::size_t scan_bytes = 40);

// A TrueType font file made from `ttf` with its 'name' table replaced by one naming the family `family`
// (family, full and typographic family names, in the Windows and Macintosh platforms' records). Empty when
// `ttf` is no TrueType file.
std::vector<std::uint8_t> ttf_with_family(const std::vector<std::uint8_t>& ttf, const std::string& family);

// A 24-bit BMP file of width x height black pixels whose pixels are a hole in the file (a sparse file): a
// picture as large as the readers take without its bytes on disk.
void write_sparse_bmp(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height);

}  // namespace kx::testing
