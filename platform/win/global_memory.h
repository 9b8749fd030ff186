// Moveable global memory: the blocks that cross library and clipboard boundaries. A block is named by a
// 32-bit handle from the process-wide table; it is zero-initialised when asked, locked while used and freed
// by its receiver. Lock counts are kept so that freeing a block that is still locked is reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/win_types.h"

namespace platform::win {

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// 0 on failure (size too large for the machine, or out of memory).
HGLOBAL GlobalAlloc(UINT flags, std::uint64_t bytes);
// Resizes keeping the contents; new bytes are zeroed with GMEM_ZEROINIT. 0 on failure, the block unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::uint64_t bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
// Returns the lock count left (0 when the block is unlocked, or for an unknown handle).
BOOL GlobalUnlock(HGLOBAL block);
std::uint64_t GlobalSize(HGLOBAL block);
// Returns 0 on success, the handle itself when it is unknown (the platform's convention).
HGLOBAL GlobalFree(HGLOBAL block);
// Number of blocks alive in the process, for leak checks in tests.
std::size_t GlobalBlockCount();

// A block locked for a scope as a record of type T; a block smaller than the record is not locked and
// reads as null.
template <typename T>
class Locked {
 public:
  explicit Locked(HGLOBAL h) : h_(h), p_(h && GlobalSize(h) >= sizeof(T) ? static_cast<T*>(GlobalLock(h)) : nullptr) {}
  ~Locked() { unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Ends the lock before the scope does.
  void unlock() {
    if (p_) GlobalUnlock(h_);
    p_ = nullptr;
  }

 private:
  HGLOBAL h_;
  T* p_;
};

}  // namespace platform::win
