// Frames of the outside VIO host as packed DIBs: reading BMP files (8, 16, 24 or 32 bits, either row order),
// conversions to the format a plug-in asks for, and writing 24-bit BMP files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/packed_dib.h"
#include "platform/win/win_records.h"

namespace viohost {

// A packed DIB: header, colour table (8 bits: biClrUsed entries, 256 when 0), rows padded to 4 bytes.
using Dib = std::vector<std::uint8_t>;

// Reads a BMP file; false with a reason for anything it cannot take (all sizes checked against the file).
bool read_bmp(const std::filesystem::path& path, Dib& out, std::string& why);
// Writes a DIB as a 24-bit bottom-up BMP file (through a new file renamed into place; a symbolic link named
// as `path` stays, and the file it names is replaced). Rows are converted and written one at a time.
bool write_bmp24(const std::filesystem::path& path, const Dib& dib, std::string& why);
bool write_bmp24(const std::filesystem::path& path, const common::PackedDib& dib, std::string& why);
// The same for a picture of the width, row count and resolution of `shape`, given row by row: `row(y)` gives
// row y counted from the bottom, width * 3 bytes of blue, green, red, valid until the next call.
using BgrRow = std::function<const std::uint8_t*(std::uint32_t from_bottom)>;
bool write_bmp24_rows(const std::filesystem::path& path, const BITMAPINFOHEADER& shape, const BgrRow& row,
                      std::string& why);

// The DIB in the format of `want` (width, height, 8, 16 or 24 bits; bottom-up), or false when it cannot be
// brought there (other size; 8 bits wanted from another depth).
bool convert_to(const Dib& in, const BITMAPINFOHEADER& want, Dib& out, std::string& why);
// A 24-bit bottom-up copy of an 8-, 16- (5-5-5), 24- or 32-bit DIB.
bool to_24(const Dib& in, Dib& out);

BITMAPINFOHEADER dib_header(const Dib& dib);

// False with the reason when a file's header claims a picture beyond the bound the editor takes
// (platform::core::kMaxPictureBytes): checked before a host or its plug-in sizes anything from it.
bool picture_fits(std::uint64_t width, std::uint64_t height, std::string& why);

}  // namespace viohost
