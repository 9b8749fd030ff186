// Delivers the frames of an indexed FLIC file by number onto one picture (a DIB pixel area and its colour
// table), continuing from the last frame decoded or seeking from the last key frame at or before the one asked.
// Used by ReadVideo of the FLIC plug-in, the fuzz target and the benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_format.h"
#include "plugins/flicplug/codec/flic_index.h"

namespace flic {

class FrameReader {
 public:
  // colour_table: 256 RGBQUADs of the picture, or nullptr for 16-bit pictures (palette chunks are then passed).
  FrameReader(ByteSource& src, const FrameIndex& index, Picture picture, std::uint8_t* colour_table);

  // Brings the picture to frame n. A failure (1001 at 301/401, 4020 at 302/102) leaves the picture as far as
  // decoding got; n is then still the frame last decoded.
  Failure read(int n);
  int last_decoded() const { return last_; }
  int frame_count() const { return static_cast<int>(index_.images.size()); }

 private:
  Failure apply_palette(std::size_t frame);
  Failure apply_image(std::size_t frame);
  Failure load(std::uint64_t offset, std::uint32_t size, int memory_place, int read_place);

  ByteSource& src_;
  const FrameIndex& index_;
  Picture picture_;
  std::uint8_t* colour_table_;
  int last_ = -2;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace flic
