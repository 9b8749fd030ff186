// AVI files that claim far more than they hold, for the reader's tests and the plug-in's tests through
// viohost: OpenDML files of 4 x 4 pixels, one frame, and a super index naming standard index parts; and a
// run-length frame of a few bytes that makes a picture as large as the plug-in takes.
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
// An 8-bit run-length (BI_RLE8) AVI of one width x height frame whose sample is the end-of-bitmap code alone.
std::vector<std::uint8_t> rle_frame_claiming(std::uint32_t width, std::uint32_t height);

}  // namespace vfw_test
