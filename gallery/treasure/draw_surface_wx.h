// DrawSurface over a wxDC: what the grid and the item drawing paint with in the Treasure window.
#pragma once

#include <wx/dc.h>

#include "gallery/treasure/draw_surface.h"

namespace treasure {

wxColour to_wx(Colour c);

class WxDrawSurface : public DrawSurface {
 public:
  explicit WxDrawSurface(wxDC& dc) : dc_(dc) {}
  Colour system_colour(SysColour c) override;
  void fill_rect(const Rect& r, Colour c) override;
  void frame_rect(const Rect& r, Colour pen) override;
  void rectangle(const Rect& r, Colour pen, Colour brush) override;
  void line(int x0, int y0, int x1, int y1, Colour pen) override;
  void frame_3d(const Rect& r, Colour top_left, Colour bottom_right) override;
  void text_centred(const Rect& r, const std::string& text, Colour fg, Colour bg, bool opaque) override;
  void text_at(int x, int y, const std::string& text, Colour fg) override;
  void stretch_dib(std::span<const std::uint8_t> packed_dib, const Rect& dst) override;

 private:
  wxDC& dc_;
};

// A packed DIB as a wxImage (8, 16, 24 or 32 bits); an invalid image when it does not parse.
wxImage image_from_dib(std::span<const std::uint8_t> packed_dib);

}  // namespace treasure
