// Shared helpers of the compound-file tests: deterministic contents, writing a file from a table of
// streams, reading it back, and a hand-built version 4 file image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/compound_file.h"

namespace cfbtest {

using Bytes = std::vector<std::uint8_t>;
// Stream paths use "/" between storages: "Sub/Inner/Data".
using Tree = std::map<std::string, Bytes>;

Bytes pattern(std::size_t n, std::uint32_t seed);
platform::storage::Status write_tree(const std::filesystem::path& path, const Tree& tree);
// Every stream of the file under its path; empty storages appear as "path/" with no bytes.
platform::storage::Status read_tree(platform::storage::CompoundFile& file, Tree& out);
Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);
// A version 4 file (4096-byte sectors) with a 100-byte stream "Small" and a 5000-byte stream "Large".
Bytes version4_image(const Bytes& small, const Bytes& large);

}  // namespace cfbtest
