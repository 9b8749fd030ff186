// Uncompressed true-colour Targa files of rendered titles: 24 bits, or 32 bits with the coverage alpha
// when the export asks for a transparent background. Called by the title view's Targa export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "title/image_buffer.h"

namespace editor::writers {

constexpr std::size_t kTgaHeaderSize = 18;

// The 18-byte header: type 2, the record's size and depth, top-left origin (plus 8 alpha bits at 32).
std::vector<std::uint8_t> EncodeTgaHeader(const title::ImageBuffer& image);

// 1 when the whole file was written and closed; 0 when the record is not a filled 24- or 32-bit image, the
// file cannot be created, or any write or the close fails (a full disk included). The previous file is
// replaced only by a complete one.
int WriteTga(const std::filesystem::path& path, const title::ImageBuffer& image);

}  // namespace editor::writers
