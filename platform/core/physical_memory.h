// The machine's physical memory, for the image libraries' memory limits.
#pragma once

#include <cstdint>

namespace platform::core {

// In bytes; 0 when the system does not say.
std::uint64_t physical_memory_bytes();

}  // namespace platform::core
