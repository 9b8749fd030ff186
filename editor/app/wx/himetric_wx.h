// HIMETRIC (0.01 mm) and pixels at a device's resolution, absolute values rounded to the nearest; a device
// that reports no resolution counts as 96 dpi.
#pragma once

#include <wx/gdicmn.h>

#include <cstdlib>

#include "platform/win/win_types.h"

namespace editor::wxui {

constexpr long kHimetricPerInch = 2540;

inline SIZE PixelsToHimetric(SIZE p, wxSize ppi) {
  const long dx = ppi.x > 0 ? ppi.x : 96, dy = ppi.y > 0 ? ppi.y : 96;
  return SIZE{static_cast<LONG>((std::labs(p.cx) * kHimetricPerInch + dx / 2) / dx),
              static_cast<LONG>((std::labs(p.cy) * kHimetricPerInch + dy / 2) / dy)};
}

inline SIZE HimetricToPixels(SIZE h, wxSize ppi) {
  const long dx = ppi.x > 0 ? ppi.x : 96, dy = ppi.y > 0 ? ppi.y : 96;
  return SIZE{static_cast<LONG>((std::labs(h.cx) * dx + kHimetricPerInch / 2) / kHimetricPerInch),
              static_cast<LONG>((std::labs(h.cy) * dy + kHimetricPerInch / 2) / kHimetricPerInch)};
}

}  // namespace editor::wxui
