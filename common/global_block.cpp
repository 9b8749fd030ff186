/*
 * Ties a global memory block, its lock and its size to one object, where a zero handle means no
 * block and a null data pointer means not locked.
 */
#include "common/global_block.h"

using namespace platform::win;

GlobalBlock::GlobalBlock(std::uint64_t bytes, UINT flags) {
  handle_ = GlobalAlloc(flags, bytes);
  if (handle_ == 0) return;
  size_ = bytes;
  data_ = GlobalLock(handle_);
}

GlobalBlock::GlobalBlock(GlobalBlock&& other) noexcept
    : handle_(other.handle_), data_(other.data_), size_(other.size_) {
  other.handle_ = 0;
  other.data_ = nullptr;
  other.size_ = 0;
}

GlobalBlock& GlobalBlock::operator=(GlobalBlock&& other) noexcept {
  // Without this test a self-move would free the block and then keep nothing.
  if (this != &other) {
    reset();
    handle_ = other.handle_;
    data_ = other.data_;
    size_ = other.size_;
    other.handle_ = 0;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

bool GlobalBlock::resize(std::uint64_t bytes) {
  if (handle_ == 0) return false;
  // The block is unlocked so that it may move, which makes pointers taken earlier from data() or
  // as() stale. It is locked again below even if resizing failed, since the old block then still
  // stands.
  if (data_ != nullptr) GlobalUnlock(handle_);
  data_ = nullptr;
  HGLOBAL h = GlobalReAlloc(handle_, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
  bool resized = h != 0;
  if (resized) {
    handle_ = h;
    size_ = bytes;
  }
  data_ = GlobalLock(handle_);
  return resized && data_ != nullptr;
}

HGLOBAL GlobalBlock::release() {
  if (data_ != nullptr) GlobalUnlock(handle_);
  HGLOBAL h = handle_;
  handle_ = 0;
  data_ = nullptr;
  size_ = 0;
  return h;
}

void GlobalBlock::reset() {
  if (handle_ == 0) return;
  if (data_ != nullptr) GlobalUnlock(handle_);
  GlobalFree(handle_);
  handle_ = 0;
  data_ = nullptr;
  size_ = 0;
}
