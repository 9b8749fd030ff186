// Where a printed title goes on its page: at its extent (HIMETRIC, 0.01 mm), centred across the page and
// centred down it, but never starting more than 20 mm below the page's top edge. The view's printout
// (wx/title_printout_wx.h) draws the picture there.
#pragma once

#include <cstdint>

namespace editor {

// Millimetres from the paper's top-left corner.
struct PrintPlacement {
  double left = 0, top = 0, width = 0, height = 0;
};
constexpr double kMaxPrintTopMm = 20.0;

PrintPlacement PlaceOnPage(std::int32_t extentX, std::int32_t extentY, double pageWidthMm, double pageHeightMm);

}  // namespace editor
