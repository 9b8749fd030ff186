// Pixel formats of the stand-in's surfaces: 16-bit by channel masks (5-6-5, 5-5-5), 24- and 32-bit RGB in
// either byte order (a red mask above 0xFF means blue, green, red in memory). Used by surfaces, blits, the
// rasterizer's output stage and the renderer's read-backs.
#pragma once

#include <cstdint>

namespace platform::d3d {

struct PixelFormat {
  int bits = 0;  // 16, 24 or 32; 0 means "RGB, any bit count" in a surface request
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;

  int bytes_per_pixel() const { return bits / 8; }
  // 24/32-bit: true when the bytes in memory are blue, green, red.
  bool bgr_order() const { return red_mask > 0xFF; }
};

PixelFormat format_565();
PixelFormat format_555();
PixelFormat format_bgr24();   // bytes B, G, R; red mask 0xFF0000
PixelFormat format_rgb24();   // bytes R, G, B; red mask 0xFF
PixelFormat format_bgrx32();  // bytes B, G, R, X
PixelFormat format_rgbx32();  // bytes R, G, B, X
bool valid_format(const PixelFormat& f);

// Number of zero bits below a mask and number of one bits in it.
int mask_shift(std::uint32_t mask);
int mask_width(std::uint32_t mask);

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0, x = 0xFF;
};

// Channel layout of a format, precomputed for pixel loops.
struct ChannelLayout {
  int bytes = 0;
  bool bgr = true;
  std::uint32_t mask[3]{};  // r, g, b
  int shift[3]{};
  int width[3]{};
  explicit ChannelLayout(const PixelFormat& f);

  // 16-bit expansion: ((pixel & mask) >> shift) << (8 - width).
  Rgb8 read(const std::uint8_t* p) const;
  // 16-bit packing: (value >> (8 - width)) << shift.
  void write(std::uint8_t* p, Rgb8 c) const;
};

// Writes n colours (0xAARRGGBB) as 24- or 32-bit pixels of one format (the fourth byte 0xFF on 32 bits).
using ColourRowWriter = void (*)(const std::uint32_t* argb, std::uint8_t* out, int n);
// The writer for a 24- or 32-bit format; nullptr for 16 bits.
ColourRowWriter colour_row_writer(const PixelFormat& f);

}  // namespace platform::d3d
