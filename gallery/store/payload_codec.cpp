#include "gallery/store/payload_codec.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "gallery/store/kz_compress.h"

namespace gallery {

std::uint8_t* g_pPackBuffer = nullptr;

void AllocatePackBuffer() {
  // Without the memory at load the library still loads; the first payload tries again (scratch()).
  if (g_pPackBuffer == nullptr) g_pPackBuffer = new (std::nothrow) std::uint8_t[kPackBufferSize];
}

void FreePackBuffer() {
  delete[] g_pPackBuffer;
  g_pPackBuffer = nullptr;
}

namespace {

std::mutex g_packLock;

// Allocated when the library loads; a store linked without the library (its tests) allocates on first use.
std::uint8_t* scratch() {
  if (g_pPackBuffer == nullptr) AllocatePackBuffer();
  if (g_pPackBuffer == nullptr) throw std::bad_alloc();
  return g_pPackBuffer;
}

// zlib cannot expand a block by more than about 1032 to 1, so a claimed size beyond that is damage.
constexpr std::uint64_t kMaxExpansion = 1032;

}  // namespace

void write_chunked_payload(GalleryArchive& ar, std::span<const std::uint8_t> payload) {
  const auto size = static_cast<std::uint32_t>(payload.size());
  const std::uint32_t n = chunk_count(size);
  ar.write_dword(n);
  std::lock_guard guard(g_packLock);
  std::uint8_t* buffer = scratch();
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint64_t offset = std::uint64_t{i} * kChunkSize;
    auto len = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - offset, kChunkSize));
    // The whole scratch buffer is the capacity: an incompressible 64 KB chunk grows a little.
    std::uint32_t packed = kPackBufferSize;
    if (kzCompress(len, payload.data() + offset, &packed, buffer) != 1)
      throw ArchiveException("payload chunk could not be compressed");
    ar.write_dword(len);
    ar.write_dword(packed);
    ar.write_bytes({buffer, packed});
  }
}

PayloadRead read_chunked_payload(GalleryArchive& ar, std::uint32_t size) {
  const std::uint32_t n = ar.read_dword();
  if (n == 0 || n > chunk_count(size)) throw ArchiveException("chunk count does not fit the payload");
  // Each chunk needs at least its two lengths; nothing can expand past its limit.
  ar.check_count(n, 8);
  if (std::uint64_t{size} > std::uint64_t{ar.remaining()} * kMaxExpansion + kChunkSize)
    throw ArchiveException("payload size exceeds its data");
  PayloadRead result{PayloadBlock::zeroed(size)};
  std::uint64_t total = 0;
  std::lock_guard guard(g_packLock);
  std::uint8_t* buffer = scratch();
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t len = ar.read_dword();
    std::uint32_t packed = ar.read_dword();
    std::uint64_t offset = std::uint64_t{i} * kChunkSize;
    if (len > kChunkSize || offset + len > size || packed > kPackBufferSize)
      throw ArchiveException("payload chunk exceeds its limits");
    ar.read_bytes({buffer, packed});
    total += len;
    std::uint32_t written = len;
    if (kzDecompress(packed, buffer, &written, result.data.data() + offset) != 1 || written != len) {
      std::fill_n(result.data.data() + offset, len, std::uint8_t{0});
      result.damaged = true;
    }
  }
  // Chunks that cover less than the payload leave its tail zero.
  if (total != size) result.damaged = true;
  return result;
}

void write_thumbnail_payload(GalleryArchive& ar, std::span<const std::uint8_t> thumbnail) {
  std::lock_guard guard(g_packLock);
  std::uint8_t* buffer = scratch();
  // Capacity is the thumbnail's own size (a block that does not shrink is stored raw), bounded by the buffer.
  std::uint32_t packed = static_cast<std::uint32_t>(std::min<std::size_t>(thumbnail.size(), kPackBufferSize));
  if (kzCompress(static_cast<std::uint32_t>(thumbnail.size()), thumbnail.data(), &packed, buffer) == 1 && packed > 0) {
    ar.write_dword(packed);
    ar.write_bytes({buffer, packed});
  } else {
    ar.write_dword(0);
    ar.write_bytes(thumbnail);
  }
}

PayloadBlock read_thumbnail_payload(GalleryArchive& ar, std::uint32_t size) {
  const std::uint32_t packed = ar.read_dword();
  if (packed == 0) {
    auto raw = ar.read_span(size);
    return PayloadBlock::copy_of(raw.data(), size);
  }
  if (packed > kPackBufferSize) throw ArchiveException("compressed thumbnail exceeds the scratch buffer");
  if (std::uint64_t{size} > std::uint64_t{packed} * kMaxExpansion + 64)
    throw ArchiveException("thumbnail size exceeds its data");
  std::lock_guard guard(g_packLock);
  std::uint8_t* buffer = scratch();
  ar.read_bytes({buffer, packed});
  PayloadBlock thumbnail = PayloadBlock::zeroed(size);
  std::uint32_t written = size;
  if (kzDecompress(packed, buffer, &written, thumbnail.data()) != 1) return {};
  return PayloadBlock(thumbnail.release(), written);
}

}  // namespace gallery
