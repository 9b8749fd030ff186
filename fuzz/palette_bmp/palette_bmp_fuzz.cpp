// Fuzzes the colour-table reader of bitmap palette files: any bytes give 1 or a refusal, never a crash,
// and an accepted palette has 1 to 256 entries.
#include <cstdint>
#include <cstdlib>

#include "palette/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pal::MemorySource source(std::span<const std::uint8_t>(data, size));
  LOGPALETTE work;
  work.palNumEntries = 256;
  LONG r = pal::read_bmp_palette(source, work);
  if (r == 1 && (work.palNumEntries == 0 || work.palNumEntries > 256)) std::abort();
  if (r != 1 && r > -990) std::abort();
  BITMAPINFO out{};
  if (r == 1 && pal::copy_palette_to_table(&work, &out) != 1) std::abort();
  return 0;
}
