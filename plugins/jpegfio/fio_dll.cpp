/*
 * Supplies the base class's blank format block, the depth lookup for image types and the failure
 * report to the host.
 */
#include "plugins/jpegfio/fio_dll.h"

#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"

namespace jpegfio {

std::uint32_t bits_per_pixel(std::uint32_t type) {
  switch (type) {
    case 1:
    case 512: return 32;
    case 2: return 24;
    case 4:
    case 8:
    case 32:
    case 1024: return 8;
    case 16: return 16;
    case 64: return 1;
    default: return 0;
  }
}

// GHND memory is zero-filled, so the block goes back unlocked with its fields all zero; 0 means
// the allocation failed.
fio::Handle32 CFioDLL::GetFormatInfo() {
  return platform::win::GlobalAlloc(platform::win::GHND, sizeof(fio::FioFormatInfo));
}

void record_failure(std::int32_t error, std::int32_t point) {
  c32SetDLLErrInfo(nullptr, error, fio::kErrorFlag, fio::kErrorModule, fio::kStepReading, point);
}

}  // namespace jpegfio
