// What the video plug-ins' tests share: a packed DIB made the way a host hands frames over.
#pragma once

#include <cstdint>
#include <vector>

namespace vio_support::testing {

// A packed DIB: header, colour table (8 bits: 256 entries, `colours` padded with zeros), bottom-up rows.
std::vector<std::uint8_t> make_dib(int width, int height, int bits, const std::vector<std::uint8_t>& rows,
                                   const std::vector<std::uint8_t>& colours = {});

}  // namespace vio_support::testing
