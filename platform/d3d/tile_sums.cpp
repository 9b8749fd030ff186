/*
 * Adds the colour bytes of a tile onto 16-bit sums, through one loop body compiled twice. On
 * x86-64 the public function asks has_avx2() and takes the AVX2 copy when it can, else the base
 * copy; both inline add_rows, so the sums agree. Nothing is kept between calls: the caller owns
 * `sums` and passes `first` to start a new total.
 */
#include "platform/d3d/tile_sums.h"

#include <cstring>

#include "platform/d3d/lanes_avx2.h"

namespace platform::d3d {
namespace {

// Written as plain loops over bytes: the compiler runs them a vector at a time, as wide as the caller's
// target allows.
[[gnu::always_inline]] inline void add_rows(std::uint32_t* colour, int stride, int w, int h, std::uint16_t* sums,
                                            bool first, const std::uint32_t* clear_to) {
  // With w = 3 a row is 12 bytes and 12 sums: `stride` skips entries in the colours, while the
  // sums are packed.
  const int n = 4 * w;
  for (int y = 0; y < h; ++y, colour += stride, sums += n) {
    const auto* c = reinterpret_cast<const std::uint8_t*>(colour);
    if (first) {
      for (int i = 0; i < n; ++i) sums[i] = c[i];
    } else {
      // The sum is cut to 16 bits: 257 passes of 255 give 65535, and one more would wrap.
      for (int i = 0; i < n; ++i) sums[i] = std::uint16_t(sums[i] + c[i]);
    }
    // The row is cleared after its bytes are summed.
    if (clear_to) {
      const std::uint32_t v = *clear_to;
      for (int x = 0; x < w; ++x) colour[x] = v;
    }
  }
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void add_rows_avx2(std::uint32_t* colour, int stride, int w, int h, std::uint16_t* sums,
                                           bool first, const std::uint32_t* clear_to) {
  add_rows(colour, stride, w, h, sums, first, clear_to);
}
#endif

void add_rows_base(std::uint32_t* colour, int stride, int w, int h, std::uint16_t* sums, bool first,
                   const std::uint32_t* clear_to) {
  add_rows(colour, stride, w, h, sums, first, clear_to);
}

}  // namespace

void add_tile_colours(std::uint32_t* colour, int stride, int w, int h, std::uint16_t* sums, bool first,
                      const std::uint32_t* clear_to) {
#if defined(__x86_64__)
  if (has_avx2()) return add_rows_avx2(colour, stride, w, h, sums, first, clear_to);
#endif
  add_rows_base(colour, stride, w, h, sums, first, clear_to);
}

}  // namespace platform::d3d
