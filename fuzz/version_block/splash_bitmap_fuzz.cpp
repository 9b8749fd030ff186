// Fuzzes the splash picture reader ("initscrn.bmp" comes from the user's disk) and its pixel conversion.
#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/shellcfg/core/splash_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bmp = shellcfg::read_splash_bitmap(std::span<const std::uint8_t>(data, size));
  // Large but valid headers are fine to refuse here; conversion is bounded by the checked rows.
  if (bmp && std::uint64_t(bmp->width) * std::uint64_t(bmp->height) <= (1u << 22)) {
    shellcfg::splash_rgb(*bmp);
    shellcfg::splash_palette(*bmp);
  }
  return 0;
}
