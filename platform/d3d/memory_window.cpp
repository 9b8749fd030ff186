/*
 * Keeps a tightly packed copy of the last presented picture: ChannelLayout decodes every pixel by
 * the given format, so readers of the buffer need know neither the source's format nor its pitch.
 */
#include "platform/d3d/memory_window.h"

namespace platform::d3d {

void MemoryWindow::present(const std::uint8_t* pixels, long pitch, const PixelFormat& format, int w, int h, POINT o) {
  ++presents;
  width = w;
  height = h;
  origin = o;
  bgr.assign(std::size_t(w) * std::size_t(h) * 3, 0);
  const ChannelLayout in(format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb8 c = in.read(pixels + std::size_t(y) * pitch + std::size_t(x) * format.bytes_per_pixel());
      std::uint8_t* p = bgr.data() + (std::size_t(y) * w + x) * 3;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
}

}  // namespace platform::d3d
