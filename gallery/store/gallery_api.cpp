#include "gallery/store/gallery_api.h"

#include <cstring>
#include <new>
#include <vector>

extern "C" void* GalAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
extern "C" void GalFree(void* block) { std::free(block); }

namespace gallery {

PayloadBlock PayloadBlock::copy_of(const std::uint8_t* data, std::uint32_t size) {
  if (data == nullptr) return {};
  auto* p = static_cast<std::uint8_t*>(GalAlloc(size));
  if (p == nullptr) throw std::bad_alloc();
  if (size) std::memcpy(p, data, size);
  return PayloadBlock(p, size);
}

PayloadBlock PayloadBlock::zeroed(std::uint32_t size) {
  // The C heap's own zeroing: a large block comes as fresh zero pages, touched only as it is filled.
  auto* p = static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1));
  if (p == nullptr) throw std::bad_alloc();
  return PayloadBlock(p, size);
}

PayloadBlock PayloadBlock::adopt_vector(const std::vector<std::uint8_t>& bytes) {
  return copy_of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace gallery
