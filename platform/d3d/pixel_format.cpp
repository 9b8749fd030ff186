#include "platform/d3d/pixel_format.h"

namespace platform::d3d {

PixelFormat format_565() { return {16, 0xF800, 0x07E0, 0x001F}; }
PixelFormat format_555() { return {16, 0x7C00, 0x03E0, 0x001F}; }
PixelFormat format_bgr24() { return {24, 0xFF0000, 0xFF00, 0xFF}; }
PixelFormat format_rgb24() { return {24, 0xFF, 0xFF00, 0xFF0000}; }
PixelFormat format_bgrx32() { return {32, 0xFF0000, 0xFF00, 0xFF}; }
PixelFormat format_rgbx32() { return {32, 0xFF, 0xFF00, 0xFF0000}; }

bool valid_format(const PixelFormat& f) {
  if (f.bits == 24 || f.bits == 32) return f == format_bgr24() || f == format_rgb24() ||
                                           (f.bits == 32 && (f.red_mask == 0xFF0000 || f.red_mask == 0xFF) &&
                                            f.green_mask == 0xFF00 && (f.blue_mask | f.red_mask) == 0xFF00FF);
  if (f.bits != 16) return false;
  const std::uint32_t all = f.red_mask | f.green_mask | f.blue_mask;
  return f.red_mask && f.green_mask && f.blue_mask && all <= 0xFFFF &&
         (f.red_mask & f.green_mask) == 0 && (f.red_mask & f.blue_mask) == 0 && (f.green_mask & f.blue_mask) == 0;
}

int mask_shift(std::uint32_t mask) {
  if (!mask) return 0;
  int s = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int mask_width(std::uint32_t mask) {
  int w = 0;
  for (; mask; mask &= mask - 1) ++w;
  return w;
}

ChannelLayout::ChannelLayout(const PixelFormat& f) : bytes(f.bytes_per_pixel()), bgr(f.bgr_order()) {
  const std::uint32_t m[3] = {f.red_mask, f.green_mask, f.blue_mask};
  for (int i = 0; i < 3; ++i) {
    mask[i] = m[i];
    shift[i] = mask_shift(m[i]);
    width[i] = mask_width(m[i]);
    if (width[i] > 8) width[i] = 8;
  }
}

Rgb8 ChannelLayout::read(const std::uint8_t* p) const {
  Rgb8 c;
  if (bytes >= 3) {
    c.r = bgr ? p[2] : p[0];
    c.g = p[1];
    c.b = bgr ? p[0] : p[2];
    if (bytes == 4) c.x = p[3];
    return c;
  }
  const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
  std::uint8_t out[3];
  for (int i = 0; i < 3; ++i) out[i] = std::uint8_t(((v & mask[i]) >> shift[i]) << (8 - width[i]));
  c.r = out[0];
  c.g = out[1];
  c.b = out[2];
  return c;
}

void ChannelLayout::write(std::uint8_t* p, Rgb8 c) const {
  if (bytes >= 3) {
    p[0] = bgr ? c.b : c.r;
    p[1] = c.g;
    p[2] = bgr ? c.r : c.b;
    if (bytes == 4) p[3] = c.x;
    return;
  }
  const std::uint8_t in[3] = {c.r, c.g, c.b};
  std::uint32_t v = 0;
  for (int i = 0; i < 3; ++i) v |= (std::uint32_t(in[i] >> (8 - width[i])) << shift[i]) & mask[i];
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}

}  // namespace platform::d3d
