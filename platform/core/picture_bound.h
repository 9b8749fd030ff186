// The largest picture the programs of the product read from a file: one renderer surface at four bytes a
// pixel, since the editor makes every texture and background one. The plug-in hosts refuse larger pictures
// too, before they size anything from a header: a few bytes of file can claim a huge picture. Within the
// bound, a JPEG's header is also held against the bytes of its file.
#pragma once

#include <cstdint>

namespace platform::core {

constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxPicturePixels = kMaxPictureBytes / 4;

constexpr bool picture_within_bound(std::uint64_t width, std::uint64_t height) {
  return width <= kMaxPicturePixels && height <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

// Whether a JPEG file of `file_bytes` can hold the picture its header claims, before anything is sized from
// the header. Huffman-coded data spends at least one bit on every 8 x 8 block of every component (the code
// of its DC difference, in a sequential scan and in a progressive file's first DC scan alike), so a file
// holds at most eight blocks a byte; a header claiming more describes data that is not there. Arithmetic
// coding can spend far less than a bit on a block, so it is not bounded here. `Decompress` is libjpeg's
// jpeg_decompress_struct after jpeg_read_header.
template <class Decompress>
bool jpeg_data_can_hold_picture(const Decompress& c, std::uint64_t file_bytes) {
  if (c.arith_code) return true;
  std::uint64_t blocks = 0;
  for (int i = 0; i < c.num_components; ++i)
    blocks += std::uint64_t(c.comp_info[i].width_in_blocks) * std::uint64_t(c.comp_info[i].height_in_blocks);
  return blocks / 8 <= file_bytes;
}

}  // namespace platform::core
