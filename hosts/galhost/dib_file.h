// Files galhost hands to the gallery: a BMP file as the packed DIB a thumbnail or film frame is, and any
// file's bytes as a black box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace galhost {

// The packed DIB of a BMP file (header, colour table, pixels), checked against the file's size.
bool read_bmp_as_packed_dib(const std::string& path, std::vector<std::uint8_t>& dib, std::string& error);
// A regular file's bytes, up to 64 MiB.
bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace galhost
