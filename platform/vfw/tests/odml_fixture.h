// OpenDML AVI files whose indexes claim far more than they hold, for the reader's tests and the plug-in's
// tests through viohost: 4 x 4 pixels, one frame, and a super index naming standard index parts.
#pragma once

#include <cstdint>
#include <vector>

namespace vfw_test {

constexpr std::uint32_t kOdmlFrameBytes = 4 * 4 * 3;

// A super index naming one part of `entries` entries (each the file's one frame) `names` times.
std::vector<std::uint8_t> odml_part_named_often(std::uint32_t names, std::uint32_t entries);
// `headers` index headers 32 bytes apart, each claiming the rest of the run as its entries and each named by
// the super index: the first alone lists (headers - 1) * 4 samples, all of them together about 2 * headers^2.
std::vector<std::uint8_t> odml_overlapping_parts(std::uint32_t headers);

}  // namespace vfw_test
