// What the tests of fiohost share: picture files to write through the plug-in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/win/win_types.h"

namespace fiohost_test {

// A 24-bit BMP with a smooth picture and hard edges; its pixels as RGB top-down.
std::vector<std::uint8_t> make_bmp(const std::filesystem::path& path, int w, int h, LONG pels_per_metre);

}  // namespace fiohost_test
