// Sums of a tile's colour entries over the passes of a batch, for a device that sums its passes (see
// Device::set_sum_sink): the four bytes of each entry (blue, green, red, alpha) added onto four 16-bit
// sums, and the entries reset to the next pass's clear colour in the same loop.
#pragma once

#include <cstdint>

namespace platform::d3d {

// Adds the w x h entries at `colour` (rows `stride` entries apart) onto `sums` (four per entry, rows 4 * w
// apart), or sets the sums to them when `first`. With `clear_to`, each entry read becomes *clear_to.
void add_tile_colours(std::uint32_t* colour, int stride, int w, int h, std::uint16_t* sums, bool first,
                      const std::uint32_t* clear_to);

}  // namespace platform::d3d
