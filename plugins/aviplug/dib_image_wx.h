// 24-bit bottom-up DIB rows as a wxImage, for the plug-in's windows that paint frames.
#pragma once

#include <wx/image.h>

#include <cstddef>
#include <cstdint>

namespace aviplug {

inline wxImage image_of_rows(const std::uint8_t* rows, int width, int height) {
  wxImage image(width, height, false);
  const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  unsigned char* out = image.GetData();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = rows + std::size_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      unsigned char* px = out + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
      px[0] = src[x * 3 + 2];
      px[1] = src[x * 3 + 1];
      px[2] = src[x * 3];
    }
  }
  return image;
}

}  // namespace aviplug
