// Fuzz target: a font's 'kern' table read into glyph pairs. Every pair comes from the table's bytes, so a
// table can never give more pairs than six bytes each of it could hold.
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/kerning_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pairs = platform::gdi::read_kern_table({data, size});
  if (pairs.size() > size / 6) std::abort();
  return 0;
}
