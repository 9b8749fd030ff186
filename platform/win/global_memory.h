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

}  // namespace platform::win
