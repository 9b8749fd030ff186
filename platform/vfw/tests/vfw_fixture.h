// Helpers the AVIFile stand-in's tests share.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/win_records.h"

namespace vfw_test {

// The stored BITMAPINFOHEADER of a w x h 24-bit frame.
std::vector<std::uint8_t> frame_format(LONG w, LONG h, DWORD compression = BI_RGB);

}  // namespace vfw_test
