/*
 * Computes a title's page rectangle in millimetres from its extent, whose sign is ignored.
 */
#include "editor/app/printing/print_placement.h"

#include <algorithm>
#include <cstdlib>

namespace editor {

PrintPlacement PlaceOnPage(std::int32_t extentX, std::int32_t extentY, double pageWidthMm, double pageHeightMm) {
  PrintPlacement p;
  p.width = std::abs(extentX) / 100.0;
  p.height = std::abs(extentY) / 100.0;
  p.left = (pageWidthMm - p.width) / 2;
  // On a 297 mm page, a 100 mm title would centre at 98.5 and starts at 20; a 277 mm one starts at
  // 10.
  p.top = std::min((pageHeightMm - p.height) / 2, kMaxPrintTopMm);
  return p;
}

}  // namespace editor
