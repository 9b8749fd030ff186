// What item drawing needs of a device context: rectangles, lines, 3-D frames, text and a halftoned
// stretch of a packed DIB. The wx adapter draws into a wxDC; tests record the calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gallery/treasure/grid_layout.h"

namespace treasure {

using Colour = std::uint32_t;  // 0x00BBGGRR as the platform's COLORREF
constexpr Colour rgb(int r, int g, int b) { return Colour(r) | Colour(g) << 8 | Colour(b) << 16; }
constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kWhite = rgb(255, 255, 255);
constexpr Colour kBlack = rgb(0, 0, 0);

enum class SysColour { Face, Shadow, Highlight, ButtonText, WindowFrame };

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  virtual Colour system_colour(SysColour c) = 0;
  virtual void fill_rect(const Rect& r, Colour c) = 0;
  // Outline with a 1-pixel pen, inside not painted.
  virtual void frame_rect(const Rect& r, Colour pen) = 0;
  // Outline with pen and filled with brush.
  virtual void rectangle(const Rect& r, Colour pen, Colour brush) = 0;
  virtual void line(int x0, int y0, int x1, int y1, Colour pen) = 0;
  // Top and left in `top_left`, bottom and right in `bottom_right`.
  virtual void frame_3d(const Rect& r, Colour top_left, Colour bottom_right) = 0;
  // Centred in r; a text wider than r keeps its start and ends in an ellipsis.
  virtual void text_centred(const Rect& r, const std::string& text, Colour fg, Colour bg, bool opaque) = 0;
  virtual void text_at(int x, int y, const std::string& text, Colour fg) = 0;
  // Stretches a packed DIB (header, colour table, rows) into dst, halftoned.
  virtual void stretch_dib(std::span<const std::uint8_t> packed_dib, const Rect& dst) = 0;
};

}  // namespace treasure
