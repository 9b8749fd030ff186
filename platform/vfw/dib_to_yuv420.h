// Colour conversion for the Motion JPEG compressor: a 24-bit bottom-up DIB frame to full-range (JFIF) YUV
// 4:2:0 planes, top row first. BT.601 weights in 15-bit fixed point; each chroma sample is the mean of its
// 2 x 2 block, the last column and row repeated when the width or height is odd.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::vfw {

struct Yuv420Planes {
  std::uint8_t* y;
  std::uint8_t* cb;
  std::uint8_t* cr;
  std::ptrdiff_t y_stride, c_stride;
};

// Converts rows [first, last) of chroma rows (output luma rows 2 * first .. 2 * last - 1) of a frame of
// width x height pixels whose DIB rows are `dib_stride` bytes apart, the bottom row first. Bands of chroma
// rows are independent, so a frame may be split between threads with the same result.
void DibToYuv420(const std::uint8_t* dib, std::size_t dib_stride, int width, int height, const Yuv420Planes& out,
                 int first, int last);

// Chroma rows of a frame of `height` luma rows.
inline int Yuv420ChromaRows(int height) { return (height + 1) / 2; }

}  // namespace platform::vfw
