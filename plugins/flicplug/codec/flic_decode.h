// Decoders of the FLIC sub-chunks that carry a palette or a picture, for the reader of the FLIC plug-in.
// Every decoder stays inside the chunk data it is given and inside each picture line; damaged data ends the
// chunk with false and leaves the picture as far as it got.
#pragma once

#include <cstdint>
#include <span>

#include "plugins/flicplug/codec/flic_format.h"

namespace flic {

// COLOR_256 (six_bit false) or COLOR_64 (values times 4) into a colour table of 256 RGBQUADs.
bool decode_palette(std::span<const std::uint8_t> data, bool six_bit, std::uint8_t* colour_table);

// BLACK, FLI_COPY, BYTE_RUN, DELTA_FLI or DELTA_FLC onto the picture; other types change nothing.
// Byte runs count bytes at every depth; word-delta skips count pixels.
bool decode_image(std::uint16_t type, std::span<const std::uint8_t> data, const Picture& picture);

inline bool is_palette_chunk(std::uint16_t type) { return type == kColor256 || type == kColor64; }
inline bool is_image_chunk(std::uint16_t type) {
  return type == kDeltaFlc || type == kDeltaFli || type == kBlack || type == kByteRun || type == kFliCopy;
}
inline bool is_key_chunk(std::uint16_t type) { return type == kBlack || type == kByteRun || type == kFliCopy; }

}  // namespace flic
