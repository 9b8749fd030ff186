// Row geometry of the frames PAL works on, in size_t so that wide frames cannot wrap: 24-bit sources with
// rows of (3 w + 3) & ~3 bytes, 8-bit destinations with rows of (w + 3) & ~3; |height| rows in memory order.
#pragma once

#include <cstddef>

#include "platform/win/win_records.h"

namespace pal {

struct FrameRows {
  std::size_t width = 0;
  std::size_t rows = 0;
  std::size_t source_stride = 0;
  std::size_t dest_stride = 0;
};

// False for a header PAL cannot work on: not 24 bits, width <= 0 or height 0.
inline bool frame_rows_24(const BITMAPINFOHEADER* h, FrameRows& out) {
  if (h == nullptr || h->biBitCount != 24 || h->biWidth <= 0 || h->biHeight == 0) return false;
  out.width = static_cast<std::size_t>(h->biWidth);
  long long height = h->biHeight;
  out.rows = static_cast<std::size_t>(height < 0 ? -height : height);
  out.source_stride = (3 * out.width + 3) & ~std::size_t{3};
  out.dest_stride = (out.width + 3) & ~std::size_t{3};
  return true;
}

}  // namespace pal
