// Builds the FLIC file of a save frame by frame: the 128-byte header and one frame chunk per frame (frame
// header, postage stamp, palette chunk, image chunk), keeping the previous frame for the delta coders.
// Used by SaveVideo of the FLIC plug-in and by the benchmark; the caller writes the bytes where it wants.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/flicplug/codec/flic_chunks.h"
#include "plugins/flicplug/codec/flic_format.h"

namespace flic {

// Delay field of the header for a frame rate in frames per 1000 seconds: FLI in 1/70 s, FLC and FLX in ms,
// rounded, at least 1 so that it never reads back as 0.
std::uint32_t header_delay(Kind kind, std::uint32_t frame_rate);
// The header written before the first frame (file size and frame-1 offset come when the file is finished).
FlicHeader make_header(Kind kind, int width, int height, int frames, std::uint32_t frame_rate);

class FrameEncoder {
 public:
  FrameEncoder(Kind kind, int width, int height);

  // The frame chunk of the next frame: `picture` in the output format (8 or 16 bits), `table` its colour
  // table of `colours` RGBQUADs (8 bits only), `stamp` a PSTAMP chunk to put first (frame 0 of FLC and FLX).
  const std::vector<std::uint8_t>& encode(const ConstPicture& picture, const std::uint8_t* table, int colours,
                                          const std::vector<std::uint8_t>* stamp);
  int frames_done() const { return frame_; }
  // What the last frame's image chunk was (0 none), for tests and statistics.
  std::uint16_t last_image_type() const { return last_type_; }

 private:
  Kind kind_;
  int width_, height_, pixel_bytes_;
  std::size_t stride_;
  std::vector<std::uint8_t> previous_;
  PaletteState palette_;
  int frame_ = 0;
  std::uint16_t last_type_ = 0;
  std::vector<std::uint8_t> chunk_;
};

}  // namespace flic
