// The item payload compressor the gallery stores its black boxes, films and thumbnails with: the zlib
// stream format. Both calls return 1 on success; `dest_len` is the capacity on entry and the bytes
// written on return.
#pragma once

#include <cstdint>

namespace gallery {

int kzCompress(std::uint32_t source_len, const std::uint8_t* source, std::uint32_t* dest_len, std::uint8_t* dest);
int kzDecompress(std::uint32_t source_len, const std::uint8_t* source, std::uint32_t* dest_len, std::uint8_t* dest);

}  // namespace gallery
