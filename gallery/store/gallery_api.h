// What the gallery's exported classes share: the export attribute, and the owned payload blocks that cross
// the host boundary. A host hands blocks over with ChangeBlackBox/ChangeCache/ChangeFilm allocated with
// GalAlloc (the C heap); the library frees them with GalFree, and DetachBlackBox hands one back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#if defined(__GNUC__)
#define KX_GALWIN_API __attribute__((visibility("default")))
#else
#define KX_GALWIN_API
#endif

using DWORD = std::uint32_t;

extern "C" KX_GALWIN_API void* GalAlloc(std::size_t bytes);
extern "C" KX_GALWIN_API void GalFree(void* block);

namespace gallery {

struct GalFreeDeleter {
  void operator()(std::uint8_t* p) const { GalFree(p); }
};

// An owned payload: bytes from GalAlloc and their count. Empty when data is null. Memory that cannot be had
// throws std::bad_alloc: a payload that was not allocated is an error, never an empty payload.
class PayloadBlock {
 public:
  PayloadBlock() = default;
  PayloadBlock(std::uint8_t* data, std::uint32_t size) : data_(data), size_(data ? size : 0) {}
  // A copy of `size` bytes (empty for null data).
  static PayloadBlock copy_of(const std::uint8_t* data, std::uint32_t size);
  static PayloadBlock adopt_vector(const std::vector<std::uint8_t>& bytes);
  // `size` zero bytes.
  static PayloadBlock zeroed(std::uint32_t size);

  std::uint8_t* data() const { return data_.get(); }
  std::uint32_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }
  std::uint8_t* release() {
    size_ = 0;
    return data_.release();
  }
  void reset() {
    data_.reset();
    size_ = 0;
  }

 private:
  std::unique_ptr<std::uint8_t, GalFreeDeleter> data_;
  std::uint32_t size_ = 0;
};

}  // namespace gallery
