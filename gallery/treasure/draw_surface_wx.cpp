/*
 * Carries out drawing calls on a borrowed wxDC, converting packed colours to wxColour and UTF-8
 * text to wxString. The shape methods set the pen or brush they draw with and leave it on the dc,
 * so no caller can count on the earlier one. Pictures take a longer path: a packed DIB is unpacked
 * to 24-bit rows, copied into a wxImage, scaled and then drawn.
 */
#include "gallery/treasure/draw_surface_wx.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

#include "common/packed_dib.h"

namespace treasure {

wxColour to_wx(Colour c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

namespace {

Colour from_wx(const wxColour& c) { return rgb(c.Red(), c.Green(), c.Blue()); }
wxString utf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

}  // namespace

Colour WxDrawSurface::system_colour(SysColour c) {
  switch (c) {
    case SysColour::Face: return from_wx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    case SysColour::Shadow: return from_wx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    case SysColour::Highlight: return from_wx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    case SysColour::ButtonText: return from_wx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    case SysColour::WindowFrame: return from_wx(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME));
  }
  return kBlack;
}

void WxDrawSurface::fill_rect(const Rect& r, Colour c) {
  // With a pen left from an earlier call the rectangle would get an outline in that pen's colour.
  dc_.SetPen(*wxTRANSPARENT_PEN);
  dc_.SetBrush(wxBrush(to_wx(c)));
  dc_.DrawRectangle(r.left, r.top, r.width(), r.height());
}

void WxDrawSurface::frame_rect(const Rect& r, Colour pen) {
  dc_.SetPen(wxPen(to_wx(pen)));
  dc_.SetBrush(*wxTRANSPARENT_BRUSH);
  dc_.DrawRectangle(r.left, r.top, r.width(), r.height());
}

void WxDrawSurface::rectangle(const Rect& r, Colour pen, Colour brush) {
  dc_.SetPen(wxPen(to_wx(pen)));
  dc_.SetBrush(wxBrush(to_wx(brush)));
  dc_.DrawRectangle(r.left, r.top, r.width(), r.height());
}

void WxDrawSurface::line(int x0, int y0, int x1, int y1, Colour pen) {
  dc_.SetPen(wxPen(to_wx(pen)));
  dc_.DrawLine(x0, y0, x1, y1);
}

void WxDrawSurface::frame_3d(const Rect& r, Colour tl, Colour br) {
  // wx does not draw a line's end point. For a 10 by 10 rectangle at 0,0 the top line covers x 0
  // to 8, and the pixels at 9,0 and 0,9 go to the bottom-right colour; the bottom line ends at
  // right + 1 to include its corner.
  const int right = r.right - 1, bottom = r.bottom - 1;
  dc_.SetPen(wxPen(to_wx(tl)));
  dc_.DrawLine(r.left, r.top, right, r.top);
  dc_.DrawLine(r.left, r.top, r.left, bottom);
  dc_.SetPen(wxPen(to_wx(br)));
  dc_.DrawLine(r.left, bottom, right + 1, bottom);
  dc_.DrawLine(right, r.top, right, bottom);
}

void WxDrawSurface::text_centred(const Rect& r, const std::string& text, Colour fg, Colour bg, bool opaque) {
  wxString t = utf8(text);
  wxCoord w = 0, h = 0;
  dc_.GetTextExtent(t, &w, &h);
  // Centred, a text wider than the strip would lose both ends: it keeps its start and ends in an ellipsis.
  if (w > r.width()) {
    t = wxControl::Ellipsize(t, dc_, wxELLIPSIZE_END, std::max(r.width(), 0));
    // Measured again, since the centring below needs the shortened text's width.
    dc_.GetTextExtent(t, &w, &h);
  }
  dc_.SetTextForeground(to_wx(fg));
  dc_.SetTextBackground(to_wx(bg));
  dc_.SetBackgroundMode(opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
  wxDCClipper clip(dc_, wxRect(r.left, r.top, r.width(), r.height()));
  dc_.DrawText(t, r.left + (r.width() - w) / 2, r.top + (r.height() - h) / 2);
  // text_at does not set the mode itself, so a solid one left here would paint a background behind
  // its text.
  dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void WxDrawSurface::text_at(int x, int y, const std::string& text, Colour fg) {
  dc_.SetTextForeground(to_wx(fg));
  dc_.DrawText(utf8(text), x, y);
}

wxImage image_from_dib(std::span<const std::uint8_t> bytes) {
  common::PackedDib dib;
  // Data that does not parse or has no conversion gives an invalid image, which callers test with
  // IsOk.
  if (!common::parse_packed_dib(bytes, dib) || !common::dib_convertible(dib.header)) return {};
  const BITMAPINFOHEADER h24 = common::header_24(dib.header);
  std::vector<std::uint8_t> rows(common::dib_image_bytes(h24));
  if (!common::dib_to_24(dib, rows.data())) return {};
  const int w = dib.header.biWidth;
  const int h = static_cast<int>(common::dib_rows(dib.header));
  const bool top_down = dib.header.biHeight < 0;
  // DIB rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and a stride of
  // 16.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  wxImage img(w, h, false);
  unsigned char* out = img.GetData();
  for (int y = 0; y < h; ++y) {
    // A positive biHeight means the rows are stored bottom up, so with 3 rows image row 0 is read
    // from stored row 2.
    const std::uint8_t* row = rows.data() + stride * static_cast<std::size_t>(top_down ? y : h - 1 - y);
    for (int x = 0; x < w; ++x, out += 3) {
      // DIB pixels are blue, green, red; wxImage wants red, green, blue.
      out[0] = row[3 * x + 2];
      out[1] = row[3 * x + 1];
      out[2] = row[3 * x];
    }
  }
  return img;
}

void WxDrawSurface::stretch_dib(std::span<const std::uint8_t> packed_dib, const Rect& dst) {
  // An empty target is left before the costly decoding, and Rescale needs positive sizes.
  if (dst.width() <= 0 || dst.height() <= 0) return;
  wxImage img = image_from_dib(packed_dib);
  if (!img.IsOk()) return;
  img.Rescale(dst.width(), dst.height(), wxIMAGE_QUALITY_HIGH);
  dc_.DrawBitmap(wxBitmap(img), dst.left, dst.top);
}

}  // namespace treasure
