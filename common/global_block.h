// A moveable global block held and locked for the length of a scope: the work blocks of PAL and the video
// plug-ins. Releases (unlock, free) on every exit path; release() hands the block over instead.
#pragma once

#include <cstdint>

#include "platform/win/global_memory.h"

class GlobalBlock {
 public:
  GlobalBlock() = default;
  // GHND by default (moveable, zeroed). Check allocated() and locked() for the two ways this can fail.
  explicit GlobalBlock(std::uint64_t bytes, UINT flags = platform::win::GHND);
  ~GlobalBlock() { reset(); }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  GlobalBlock(GlobalBlock&& other) noexcept;
  GlobalBlock& operator=(GlobalBlock&& other) noexcept;

  bool allocated() const { return handle_ != 0; }
  bool locked() const { return data_ != nullptr; }
  HGLOBAL handle() const { return handle_; }
  std::uint64_t size() const { return size_; }
  void* data() const { return data_; }
  template <typename T>
  T* as() const {
    return static_cast<T*>(data_);
  }
  // Grows or shrinks, keeping the contents (new bytes zeroed); false when the block could not be resized
  // (it is then unchanged) or not locked again (the block is then unlocked).
  bool resize(std::uint64_t bytes);
  // Unlocks and gives up the block without freeing it.
  HGLOBAL release();
  void reset();

 private:
  HGLOBAL handle_ = 0;
  void* data_ = nullptr;
  std::uint64_t size_ = 0;
};
