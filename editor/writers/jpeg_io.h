// JPEG reading (texture and background images) and writing (rendered titles) over libjpeg's release 6
// interface. Pixels are exchanged as 24-bit blue, green, red rows, the order of ImageBuffer.
// Neither operation shows a message: they return 1 or 0 and the caller reports.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/core/picture_bound.h"
#include "platform/d3d/direct_draw.h"
#include "title/image_buffer.h"

namespace editor::writers {

struct JpegOptions {
  std::int32_t mode = 0;         // 0 progressive, 1 baseline, 2 baseline with optimised Huffman coding
  std::int32_t subsampling = 2;  // 0 none (1x1), 1 chroma 2x1 ("YUV422"), 2 the library's 2x2 ("YUV411")
  std::int32_t smoothing = 0;    // 0..10; the library's smoothing factor is ten times this
  std::int32_t quality = 80;     // 0..100
};

// The largest picture read from a file: what one renderer surface holds at four bytes a pixel, since a
// texture or background image becomes one.
constexpr std::uint64_t kMaxJpegPixels = platform::core::kMaxPicturePixels;
static_assert(kMaxJpegPixels * 4 <= platform::d3d::kMaxSurfaceBytes);

// 1 when the file was decoded into `image` (earlier pixels released), 0 otherwise with `image` unchanged.
// Grey files become grey triples; CMYK and YCCK files, files larger than kMaxJpegPixels, files whose bytes
// cannot hold the picture their header claims and files that end before their picture does are refused.
int ReadJpeg(const std::filesystem::path& path, title::ImageBuffer& image);
// Decodes from memory, for callers that already hold the bytes. A file whose header claims more than
// `max_pixels` is refused before anything is allocated (a few bytes can claim a huge picture).
int ReadJpegMemory(const std::uint8_t* data, std::size_t size, title::ImageBuffer& image,
                   std::uint64_t max_pixels = title::kMaxImageBytes / 3);
// 1 when written. Only a filled 24-bit record is accepted; otherwise 0 and the file is not touched.
// The file is written beside the target and renamed into place, so a failure keeps the old file.
int WriteJpeg(const std::filesystem::path& path, const JpegOptions& options, const title::ImageBuffer& image);

}  // namespace editor::writers
