// The anti-aliasing target's work on a tile at its last pass, while the tile is in cache: the passes'
// sums averaged into colour entries, and blocks of those box-filtered down, a vector at a time where the
// processor allows. Colour entries are 0xAARRGGBB (blue, green, red, alpha in memory); every quotient is
// the one integer division gives.
#pragma once

#include <cstdint>

#include "engine/render/exact_divider.h"

namespace engine {

// out[i] = (the sums of the passes before, plus the last pass's entry colour[i]) / passes, byte by byte,
// for n entries; without `before` (one pass) the entries are copied.
void AverageEntries(const std::uint32_t* colour, const std::uint16_t* before, int n, const ExactDivider& byPasses,
                    std::uint32_t* out);

// out[4i + k] = sums before[4i + k] (none without `before`) plus byte k of colour[i], for n entries.
void SumEntries(const std::uint32_t* colour, const std::uint16_t* before, int n, std::uint16_t* out);

// out[x] = the 2 x 2 block of entries 2x, 2x + 1 of two rows, byte by byte, divided by 4; n outputs.
void BoxEntries2(const std::uint32_t* row0, const std::uint32_t* row1, int n, std::uint32_t* out);

// out[x] = the 3 x 3 block of entries 3x to 3x + 2 of three rows, byte by byte, divided by 9; n outputs.
void BoxEntries3(const std::uint32_t* const rows[3], int n, std::uint32_t* out);

}  // namespace engine
