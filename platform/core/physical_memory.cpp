/*
 * Multiplies page count by page size in 64 bits; a sysconf failure, reported as -1, gives 0.
 */
#include "platform/core/physical_memory.h"

#include <unistd.h>

namespace platform::core {

std::uint64_t physical_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

}  // namespace platform::core
