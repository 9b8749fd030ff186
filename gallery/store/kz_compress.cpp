/*
 * Wraps zlib's one-call compression and decompression, answering 1 for success and 0 for failure.
 * On entry *dest_len is the room in dest; on success it becomes the bytes written, and on failure
 * it is unchanged.
 */
#include "gallery/store/kz_compress.h"

#include <zlib.h>

namespace gallery {

int kzCompress(std::uint32_t source_len, const std::uint8_t* source, std::uint32_t* dest_len, std::uint8_t* dest) {
  if (dest_len == nullptr || dest == nullptr || (source == nullptr && source_len != 0)) return 0;
  uLongf out = *dest_len;
  static const std::uint8_t empty = 0;
  if (compress2(dest, &out, source_len ? source : &empty, source_len, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
  *dest_len = static_cast<std::uint32_t>(out);
  return 1;
}

int kzDecompress(std::uint32_t source_len, const std::uint8_t* source, std::uint32_t* dest_len, std::uint8_t* dest) {
  if (dest_len == nullptr || source == nullptr || (dest == nullptr && *dest_len != 0)) return 0;
  uLongf out = *dest_len;
  static std::uint8_t sink = 0;
  // With no room, dest may be null: zlib gets sink's address and length 0.
  int rc = uncompress(*dest_len ? dest : &sink, &out, source, source_len);
  if (rc != Z_OK) return 0;
  *dest_len = static_cast<std::uint32_t>(out);
  return 1;
}

}  // namespace gallery
