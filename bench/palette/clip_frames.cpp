/*
 * Computes synthetic 24-bit clips from pixel position and frame number alone, so equal arguments
 * give equal frames, and scores palette-mapped versions of them. make_clip pads rows to
 * clip.stride(), and psnr walks the source with that same stride while looking each index up in
 * the mapped frame's own palette.
 */
#include "clip_frames.h"

#include <cmath>

namespace bench {

// kind indexes names directly, so it must be 0, 1 or 2. The test pattern also needs w of at least
// 2, since its grey ramp divides by w - 1.
Clip make_clip(int kind, int w, int h, int count) {
  static const char* names[] = {"gradients", "fractal", "pattern"};
  Clip clip;
  clip.name = names[kind];
  clip.width = w;
  clip.height = h;
  for (int t = 0; t < count; ++t) {
    std::vector<std::uint8_t> f(clip.stride() * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = f.data() + static_cast<std::size_t>(y) * clip.stride() + 3 * static_cast<std::size_t>(x);
        if (kind == 0) {
          double u = x / double(w), v = y / double(h), s = t / double(count);
          p[0] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::sin(6.28 * (u + s))));
          p[1] = static_cast<std::uint8_t>(255 * v);
          p[2] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::cos(3.14 * (u * v + s))));
        } else if (kind == 1) {
          double zoom = 1.0 + 0.03 * t;
          double cx = -0.745 + (x - w / 2.0) * 3.0 / (w * zoom), cy = 0.11 + (y - h / 2.0) * 2.2 / (h * zoom);
          double zx = 0, zy = 0;
          int i = 0;
          for (; i < 96 && zx * zx + zy * zy < 4; ++i) {
            double nx = zx * zx - zy * zy + cx;
            zy = 2 * zx * zy + cy;
            zx = nx;
          }
          // Smooth iteration count: continuous colours, so the clip has hundreds of thousands of them.
          double c = i / 96.0;
          // Escaped points have |z| of at least 2, so both logarithms are defined: |z| = 4 gives
          // log2(log2(4)) = 1 and c = i / 96. Points that never escape keep c = 1.
          if (i < 96) c = (i + 1 - std::log2(std::log2(std::sqrt(zx * zx + zy * zy)) + 1e-9)) / 96.0;
          p[0] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::sin(12 * c + 1)));
          p[1] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::sin(17 * c + 2)));
          p[2] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::sin(23 * c + 3)));
        } else {
          static const std::uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                                  {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
          if (y < h * 2 / 3) {
            // The bars move left 3 pixels a frame and wrap: with w = 320, x = 310 and t = 4, 322 *
            // 8 / 320 is 8, which % 8 turns into bar 0.
            const std::uint8_t* c = bars[((x + 3 * t) * 8 / w) % 8];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
          } else if (y < h * 5 / 6) {
            std::uint8_t g = static_cast<std::uint8_t>((x * 255) / (w - 1));
            p[0] = p[1] = p[2] = g;
          } else {
            bool on = ((x / 8 + y / 8 + t) & 1) != 0;
            p[0] = on ? 235 : 16;
            p[1] = on ? 128 : 64;
            p[2] = on ? 16 : 235;
          }
        }
      }
    clip.frames.push_back(std::move(f));
  }
  return clip;
}

double psnr(const Clip& clip, const std::vector<Mapped>& mapped) {
  double se = 0;
  std::uint64_t n = 0;
  for (std::size_t f = 0; f < clip.frames.size() && f < mapped.size(); ++f) {
    const Mapped& m = mapped[f];
    for (int y = 0; y < clip.height; ++y)
      for (int x = 0; x < clip.width; ++x) {
        const std::uint8_t* p =
            clip.frames[f].data() + static_cast<std::size_t>(y) * clip.stride() + 3 * static_cast<std::size_t>(x);
        std::size_t i = m.indices[static_cast<std::size_t>(y) * m.index_stride + static_cast<std::size_t>(x)];
        for (int c = 0; c < 3; ++c) {
          // An index past the end of the palette counts as 0 in each channel.
          double d = double(p[c]) - double(i * 3 + static_cast<std::size_t>(c) < m.palette.size()
                                               ? m.palette[i * 3 + static_cast<std::size_t>(c)]
                                               : 0);
          se += d * d;
        }
        n += 3;
      }
  }
  if (n == 0) return 0;
  double mse = se / double(n);
  // An exact match would divide by zero, so it scores 99; a mean squared error of 1 gives about
  // 48.1 dB.
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace bench
