// Fuzzes the RIFF palette reader: any bytes give 1 or a refusal, never a crash, and an accepted palette's
// entries lie inside its data chunk.
#include <cstdint>
#include <cstdlib>

#include "palette/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pal::MemorySource source(std::span<const std::uint8_t>(data, size));
  LOGPALETTE work;
  work.palNumEntries = 256;
  LONG r = pal::read_riff_palette(source, work);
  if (r == 1 && (work.palNumEntries == 0 || work.palNumEntries > 256 || 4 + 4 * std::size_t{work.palNumEntries} > size))
    std::abort();
  if (r != 1 && r > -990) std::abort();
  return 0;
}
