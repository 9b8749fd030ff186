// Sub-chunks of one frame as the FLIC writer builds them: the palette chunk against the previous frame's
// colour table, the image chunk of the smallest kind, and the postage stamp of the first frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plugins/flicplug/codec/flic_format.h"

namespace flic {

// Colour table state carried from frame to frame.
struct PaletteState {
  std::uint8_t table[kColourTableBytes] = {};  // RGBQUADs of the previous frame
  int count = 0;                               // entries the previous frames defined
};

// Appends a COLOR_256 chunk (header included) for a colour table of n entries (RGBQUADs), full form for the
// first frame or whenever the delta form would not be smaller; nothing when no entry changed.
// Returns whether a chunk was appended; updates the state.
bool append_palette_chunk(const std::uint8_t* table, int n, bool first_frame, PaletteState& state,
                          std::vector<std::uint8_t>& out);

struct ImageChoice {
  std::uint16_t type = 0;  // 0: no image chunk (frame equal to the previous one)
  std::size_t size = 0;    // data bytes, without the chunk header
};

// The image chunk for frame `frame`: BLACK, none, BYTE_RUN or FLI_COPY, then DELTA_FLI (FLI) or DELTA_FLC
// (FLC, FLX; only when it saves at least 5 % of the raw size) when smaller.
ImageChoice choose_image_chunk(const ConstPicture& cur, const ConstPicture& prev, int frame, Kind kind);
// Appends the chosen chunk, header included; nothing for type 0.
void append_image_chunk(const ImageChoice& choice, const ConstPicture& cur, const ConstPicture& prev,
                        std::vector<std::uint8_t>& out);

// Pixels of the DIB a host gives as the postage stamp.
struct StampSource {
  const std::uint8_t* bits = nullptr;  // bottom-up rows (top-down when top_down)
  int width = 0;
  int height = 0;
  int bits_per_pixel = 24;  // 8, 16 (5-5-5) or 24
  std::size_t stride = 0;
  const std::uint8_t* colour_table = nullptr;  // 8 bits: RGBQUADs
  std::uint32_t colours = 0;
  bool top_down = false;
};

// Appends a PSTAMP chunk: the stamp, cut to at most max_width by max_height pixels, as indices of the
// 6 x 6 x 6 colour cube in an uncompressed sub-chunk. Returns false (nothing appended) for an unusable stamp.
bool append_postage_stamp(const StampSource& stamp, int max_width, int max_height, std::vector<std::uint8_t>& out);

// Decodes a PSTAMP chunk's data (after its 6-byte header) into an 8-bit packed DIB with the colour cube;
// false when the stamp is unusable: colour translation other than 1, unknown sub-chunk, empty, or larger
// than max_width by max_height.
bool decode_postage_stamp(std::span<const std::uint8_t> data, int max_width, int max_height,
                          std::vector<std::uint8_t>& dib);

}  // namespace flic
