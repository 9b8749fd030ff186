// Reads the horizontal format-0 pairs of a TrueType 'kern' table (big-endian, as stored in the font).
// Used by GetKerningPairsA; every count is checked against the table's bytes before it is used.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::gdi {

struct GlyphKernPair {
  std::uint16_t left = 0;  // glyph indices
  std::uint16_t right = 0;
  std::int16_t value = 0;  // font units
};

// Pairs of every horizontal, non-cross-stream format-0 subtable (Windows version-0 table layout); an
// unknown version or a truncated table gives the pairs read up to that point.
std::vector<GlyphKernPair> read_kern_table(std::span<const std::uint8_t> table);

}  // namespace platform::gdi
