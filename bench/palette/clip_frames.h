// The benchmark's three generated clips and the quality measure shared by every contender.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Clip {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::vector<std::uint8_t>> frames;  // 24-bit rows, blue green red, rows of (3 w + 3) & ~3
  std::size_t stride() const { return (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3}; }
};

// kind 0 smooth gradients, 1 fractal detail, 2 test pattern.
Clip make_clip(int kind, int width, int height, int frames);

// One frame mapped to 8 bits: indices (rows of `index_stride`) and a palette of (blue, green, red).
struct Mapped {
  std::vector<std::uint8_t> indices;
  std::size_t index_stride = 0;
  std::vector<std::uint8_t> palette;  // 3 bytes per entry
};
// PSNR in dB over all frames and channels.
double psnr(const Clip& clip, const std::vector<Mapped>& mapped);

}  // namespace bench
