// Reading and writing the item payloads inside gallery records: black boxes and films cut into 64 KB
// chunks, each compressed on its own, and thumbnails compressed whole. Every compressed block passes
// through the one process-wide scratch buffer of 102,400 bytes. Readers check every stored length
// against the chunk size, the scratch buffer and the payload size before they allocate or copy.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gallery/store/gallery_api.h"
#include "gallery/store/gallery_archive.h"

namespace gallery {

constexpr std::uint32_t kChunkSize = 65536;
constexpr std::uint32_t kPackBufferSize = 102400;

// The one scratch buffer of the process (kPackBufferSize bytes), allocated when the library loads and freed
// when it unloads, after the document that writes through it is gone.
extern std::uint8_t* g_pPackBuffer;
void AllocatePackBuffer();
void FreePackBuffer();

// Chunk count of a payload of `size` bytes: size / 65,536 + 1 (the last chunk is empty for whole multiples).
constexpr std::uint32_t chunk_count(std::uint32_t size) { return size / kChunkSize + 1; }

// Writes the chunk count, then each chunk's source length, compressed length and bytes.
void write_chunked_payload(GalleryArchive& ar, std::span<const std::uint8_t> payload);

struct PayloadRead {
  PayloadBlock data;
  bool damaged = false;  // some chunk did not expand: its bytes are zero
};
// Reads the chunk count and the chunks of a payload of `size` bytes into a block the item takes. Lengths
// that break the record's limits throw ArchiveException (a damaged file); a chunk that does not expand is
// zero-filled and reported; memory that cannot be had throws std::bad_alloc.
PayloadRead read_chunked_payload(GalleryArchive& ar, std::uint32_t size);

// Writes a thumbnail of size > 0 (the caller writes the size): compressed length and bytes, or 0 and raw.
void write_thumbnail_payload(GalleryArchive& ar, std::span<const std::uint8_t> thumbnail);
// Reads what write_thumbnail_payload wrote for a thumbnail of `size` bytes; an empty result means the
// compressed bytes did not expand and the item has no thumbnail.
PayloadBlock read_thumbnail_payload(GalleryArchive& ar, std::uint32_t size);

}  // namespace gallery
