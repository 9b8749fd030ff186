/*
 * Draws items through a DrawSurface: the CKItem members fetch the item's cached picture or film
 * bytes, asking for them to be loaded first when the item has a folder, and hand them to helpers
 * that check the DIB, fit it and stretch it. A Rect taken by reference carries the result back:
 * drawing a picture narrows it to the area covered, while the missing mark leaves it as it came.
 */
#include "gallery/treasure/item_painter.h"

#include <cstdint>

#include "common/packed_dib.h"
#include "gallery/store/ck_folder.h"

namespace treasure {

namespace {

void draw_missing(DrawSurface& dc, const Rect& r) {
  dc.fill_rect(r, kWhite);
  dc.line(r.left, r.top, r.right, r.bottom, kBlack);
  dc.line(r.right, r.top, r.left, r.bottom, kBlack);
}

// Draws the DIB fitted into r, or the missing mark when it is unusable.
void draw_fitted(DrawSurface& dc, std::span<const std::uint8_t> dib, Rect& r) {
  int w = 0, h = 0;
  if (!dib_size(dib, w, h)) {
    draw_missing(dc, r);
    return;
  }
  r = fit_picture(w, h, r);
  dc.stretch_dib(dib, r);
}

}  // namespace

// The two shapes are compared by cross products in 64 bits, so no rounding decides the case. Small
// pictures are enlarged too: 30 by 20 in 100 by 80 gives 2000 < 2400, so the full width is kept,
// the height becomes 2000 / 30 = 66 and the top moves down by 7.
Rect fit_picture(int W, int H, const Rect& r) {
  const std::int64_t w = r.width(), h = r.height();
  if (W <= 0 || H <= 0) return r;
  Rect out = r;
  if (h * W < w * H) {
    const int dw = static_cast<int>(h * W / H);
    out.left = r.left + static_cast<int>((w - dw) / 2);
    out.right = out.left + dw;
  } else if (w * H < h * W) {
    const int dh = static_cast<int>(w * H / W);
    out.top = r.top + static_cast<int>((h - dh) / 2);
    out.bottom = out.top + dh;
  }
  return out;
}

bool dib_size(std::span<const std::uint8_t> dib, int& w, int& h) {
  common::PackedDib parsed;
  if (dib.empty() || !common::parse_packed_dib(dib, parsed)) return false;
  w = parsed.header.biWidth;
  // A top-down DIB has a negative height; its size is the absolute value.
  h = parsed.header.biHeight < 0 ? -parsed.header.biHeight : parsed.header.biHeight;
  return w > 0 && h > 0;
}

std::span<const std::uint8_t> film_frame(const std::uint8_t* film, std::uint32_t length, std::uint32_t frame_size,
                                         unsigned frame) {
  if (film == nullptr || length == 0 || frame_size == 0) return {};
  // A partial frame at the end is not counted: 1000 bytes in frames of 300 make 3 frames, and
  // asking for frame 7 then gives index 2, bytes 600 to 899.
  const std::uint32_t count = length / frame_size;
  if (count == 0) return {};
  const std::uint64_t index = frame < count ? frame : count - 1;
  return {film + index * frame_size, frame_size};
}

void DrawCutCornerFrame(DrawSurface& dc, const Rect& r, Colour first, Colour second) {
  dc.line(r.right - 3, r.top, r.left + 3, r.top, first);
  dc.line(r.left + 3, r.top, r.left, r.top + 3, first);
  dc.line(r.left, r.top + 3, r.left, r.bottom - 3, first);
  dc.line(r.left, r.bottom - 3, r.left + 3, r.bottom, first);
  dc.line(r.left + 3, r.bottom, r.right - 3, r.bottom, second);
  dc.line(r.right - 3, r.bottom, r.right, r.bottom - 3, second);
  dc.line(r.right, r.bottom - 3, r.right, r.top + 3, second);
  dc.line(r.right, r.top + 3, r.right - 3, r.top, second);
}

}  // namespace treasure

using treasure::Colour;
using treasure::SysColour;

void CKItem::Draw(HDRAWDIB, treasure::DrawSurface& dc, treasure::Rect& r) {
  if (GetParentFolder() != nullptr) TryLoadBB();
  if (GetCache() == nullptr || GetCacheSize() == 0) {
    treasure::draw_missing(dc, r);
    return;
  }
  treasure::draw_fitted(dc, {GetCache(), GetCacheSize()}, r);
}

void CKItem::DrawOneFrame(HDRAWDIB, treasure::DrawSurface& dc, treasure::Rect& r, unsigned frame) {
  if (GetParentFolder() != nullptr) TryLoadFilm();
  auto bytes = treasure::film_frame(GetFilm(), GetFilmLength(), GetFrameSize(), frame);
  if (bytes.empty()) {
    treasure::draw_missing(dc, r);
    return;
  }
  treasure::draw_fitted(dc, bytes, r);
}

void CKItem::DrawImageHilight(treasure::DrawSurface& dc, treasure::Rect& r, int selected) {
  if (GetCache() == nullptr && GetParentFolder() != nullptr) TryLoadBB();
  int w = 0, h = 0;
  // Without a usable picture no frame is drawn and r stays as it came.
  if (!treasure::dib_size({GetCache(), GetCacheSize()}, w, h)) return;
  r = treasure::fit_picture(w, h, r);
  // The unselected frame is drawn too, in the face colour, which covers a blue one left at the
  // same place.
  dc.frame_rect(r.inflated(4), selected ? treasure::kBlue : dc.system_colour(SysColour::Face));
}

void CKItem::DrawTitleHilight(treasure::DrawSurface& dc, treasure::Rect& r, int selected) {
  const Colour bg = selected ? treasure::kBlue : treasure::kWhite;
  const Colour fg = selected ? treasure::kWhite : treasure::kBlack;
  dc.fill_rect(r, bg);
  dc.text_centred(r, GetItemName(), fg, bg, true);
  // The caller gets r back grown to the frame; the text was centred in the smaller strip.
  r = r.inflated(1);
  dc.frame_3d(r, dc.system_colour(SysColour::Shadow), dc.system_colour(SysColour::Highlight));
}

void CKItem::ShowAnnotation(treasure::DrawSurface& dc, const treasure::Rect& r) {
  if (r.width() > 0)
    dc.frame_3d(r.inflated(1), dc.system_colour(SysColour::Shadow), dc.system_colour(SysColour::Highlight));
}

void CKItem::ShowDescription(treasure::DrawSurface& dc, const treasure::Rect& r) {
  if (r.width() <= 0) return;
  std::string text;
  for (char c : GetDescription()) {
    // A tab fills up to the next multiple of 8: after "ab" it adds 6 spaces, after 8 characters a
    // full 8.
    if (c == '\t') text.append(8 - text.size() % 8, ' ');
    else text.push_back(c);
  }
  dc.text_at(r.left, r.top, text, dc.system_colour(SysColour::ButtonText));
}
