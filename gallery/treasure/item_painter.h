// How an item draws itself (the CKItem drawing members are defined here, beside the views that call them):
// its thumbnail or one frame of its film fitted into a rectangle, the selection frame round the picture,
// the name strip, the description and the annotation frame; and the cell border the views add.
#pragma once

#include <cstdint>
#include <span>

#include "gallery/store/ck_item.h"
#include "gallery/treasure/draw_surface.h"

namespace treasure {

// The area a w by h picture takes when fitted into r (aspect kept, centred).
Rect fit_picture(int pic_w, int pic_h, const Rect& r);
// Width and height of a packed DIB's header; false when the block is not a usable packed DIB.
bool dib_size(std::span<const std::uint8_t> dib, int& w, int& h);
// The bytes of frame `frame` of a film (clamped to the last one); empty when there is no usable film.
std::span<const std::uint8_t> film_frame(const std::uint8_t* film, std::uint32_t length, std::uint32_t frame_size,
                                         unsigned frame);

// The cell border with corners cut by 3 pixels: first colour up the left and top, second down the rest.
void DrawCutCornerFrame(DrawSurface& dc, const Rect& r, Colour first, Colour second);

}  // namespace treasure
