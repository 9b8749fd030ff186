// Test clips for the FLIC codec: synthetic frames in the writer's output format (8-bit with a colour table,
// or 16-bit words), the FLIC file the codec writes from them, and every frame read back by the codec.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "plugins/flicplug/codec/flic_format.h"

namespace flic::testing {

// Sprite: a still background with a small box moving across it, up to the right edge (delta frames).
enum class Motion { Static, Panning, Noisy, Sprite };

struct Clip {
  Kind kind = Kind::Flc;
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> frames;       // DIB pixel areas: bottom-up, stride padded to 4
  std::vector<std::array<std::uint8_t, 1024>> tables;  // per frame, 8 bits only

  int pixel_bytes() const { return kind == Kind::Flx ? 2 : 1; }
  std::size_t stride() const { return line_stride(static_cast<std::size_t>(width) * pixel_bytes()); }
  ConstPicture picture(std::size_t i) const {
    return ConstPicture(frames[i].data(), width, height, pixel_bytes(), stride());
  }
};

Clip make_clip(Kind kind, int width, int height, int frames, Motion motion, std::uint32_t seed = 1);

// The whole file as the codec writes it (header finished: file size, frame-1 offset 128).
std::vector<std::uint8_t> write_flic(const Clip& clip, std::uint32_t frame_rate = 25000);

struct Decoded {
  Failure failure;
  std::vector<std::vector<std::uint8_t>> frames;  // pixel areas as the reader's picture holds them
  std::vector<std::array<std::uint8_t, 1024>> tables;
};
// An FLC header for hand-made files: 8 bits, the given size and frame count, frame 1 at 128.
FlicHeader make_test_header(int width, int height, int frames);

// Reads frames 0 .. count - 1 in order with the codec's index and frame reader.
Decoded read_flic(const std::vector<std::uint8_t>& file);

// The pixels of each line only (no padding), top line first: what an outside decoder gives.
std::vector<std::uint8_t> top_down_pixels(const std::vector<std::uint8_t>& area, int width, int height,
                                          int pixel_bytes);

}  // namespace flic::testing
