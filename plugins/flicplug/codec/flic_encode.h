// Coders of the FLIC writer: each one walks the picture from its top line and appends its chunk data to `out`,
// or, with out == nullptr, only measures it. Comparisons look at each line's pixels, never at row padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "plugins/flicplug/codec/flic_format.h"

namespace flic {

constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max();

// FLI_COPY: every line with its full stride (padding written as zeros).
std::size_t encode_copy(const ConstPicture& cur, std::vector<std::uint8_t>* out);
// BYTE_RUN: per line a packet count and run / literal packets over the line's bytes (16-bit lines too).
std::size_t encode_byte_run(const ConstPicture& cur, std::vector<std::uint8_t>* out);
// DELTA_FLI (8 bits): changed lines only; kTooLarge when a line would need more than 255 packets.
std::size_t encode_delta_fli(const ConstPicture& cur, const ConstPicture& prev, std::vector<std::uint8_t>* out);
// DELTA_FLC: word packets over changed lines and line skips; an odd line's last byte goes in a word that
// reaches into the row padding.
std::size_t encode_delta_flc(const ConstPicture& cur, const ConstPicture& prev, std::vector<std::uint8_t>* out);

}  // namespace flic
