// The global-memory stand-in lives here, beside the handle table, so that every module of a process
// shares one set of blocks.
#include "platform/win/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/core/handle_table.h"

namespace platform::win {
namespace {

struct Block {
  std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  int locks = 0;
};

std::mutex& blocks_lock() {
  static std::mutex m;
  return m;
}
std::size_t g_block_count = 0;

// Refuse sizes that cannot be a real allocation instead of letting the allocator abort.
constexpr std::uint64_t kMaxBlock = std::uint64_t{1} << 40;

Block* find(HGLOBAL h) { return static_cast<Block*>(core::handle_lookup(h, core::HandleKind::GlobalMemory)); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::uint64_t bytes) {
  if (bytes > kMaxBlock) return 0;
  auto* block = new (std::nothrow) Block;
  if (block == nullptr) return 0;
  // At least one byte, so that a lock of an empty block still gives a distinct address.
  std::size_t n = bytes == 0 ? 1 : static_cast<std::size_t>(bytes);
  block->data = static_cast<std::uint8_t*>((flags & GMEM_ZEROINIT) ? std::calloc(n, 1) : std::malloc(n));
  if (block->data == nullptr) {
    delete block;
    return 0;
  }
  block->size = bytes;
  HGLOBAL h = core::handle_register(block, core::HandleKind::GlobalMemory);
  if (h == 0) {
    std::free(block->data);
    delete block;
    return 0;
  }
  std::lock_guard guard(blocks_lock());
  ++g_block_count;
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, std::uint64_t bytes, UINT flags) {
  std::lock_guard guard(blocks_lock());
  Block* block = find(h);
  if (block == nullptr || bytes > kMaxBlock) return 0;
  std::size_t n = bytes == 0 ? 1 : static_cast<std::size_t>(bytes);
  auto* data = static_cast<std::uint8_t*>(std::realloc(block->data, n));
  if (data == nullptr) return 0;
  if ((flags & GMEM_ZEROINIT) && bytes > block->size)
    std::memset(data + block->size, 0, static_cast<std::size_t>(bytes - block->size));
  block->data = data;
  block->size = bytes;
  return h;
}

void* GlobalLock(HGLOBAL h) {
  std::lock_guard guard(blocks_lock());
  Block* block = find(h);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL h) {
  std::lock_guard guard(blocks_lock());
  Block* block = find(h);
  if (block == nullptr || block->locks == 0) return 0;
  return --block->locks;
}

std::uint64_t GlobalSize(HGLOBAL h) {
  std::lock_guard guard(blocks_lock());
  Block* block = find(h);
  return block == nullptr ? 0 : block->size;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  std::lock_guard guard(blocks_lock());
  Block* block = find(h);
  if (block == nullptr) return h;
  core::handle_release(h);
  std::free(block->data);
  delete block;
  --g_block_count;
  return 0;
}

std::size_t GlobalBlockCount() {
  std::lock_guard guard(blocks_lock());
  return g_block_count;
}

}  // namespace platform::win
