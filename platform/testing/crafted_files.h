// Outside files made to claim more than they hold, for the tests of the readers' bounds.
//   auto bytes = kx::testing::read_bytes(jpg); kx::testing::jpeg_claiming(bytes, 16383, 16383);
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kx::testing {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A baseline or progressive JPEG file turned into one whose frame header claims width x height pixels and
// whose scan data stops `scan_bytes` after the first scan's marker, closed by a proper end marker. False when
// the file has no frame header or scan.
bool jpeg_claiming(std::vector<std::uint8_t>& jpeg, int width, int height, std::size_t scan_bytes = 40);

}  // namespace kx::testing
