// The largest picture the programs of the product read from a file: one renderer surface at four bytes a
// pixel, since the editor makes every texture and background one. The plug-in hosts refuse larger pictures
// too, before they size anything from a header: a few bytes of file can claim a huge picture.
#pragma once

#include <cstdint>

namespace platform::core {

constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxPicturePixels = kMaxPictureBytes / 4;

constexpr bool picture_within_bound(std::uint64_t width, std::uint64_t height) {
  return width <= kMaxPicturePixels && height <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

}  // namespace platform::core
