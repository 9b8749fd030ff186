// Fakes and frames for the AVI writer's tests.
#pragma once

#include <string>

#include "editor/writers/avi_writer.h"
#include "title/image_buffer.h"

namespace writers_test {

struct FakeAviDialogs : editor::writers::AviOptionsDialogs {
  bool confirm_file = true;
  bool confirm_compressor = true;
  std::string path;
  std::int32_t rate = 30, scale = 1;  // what the user picks
  platform::vfw::FOURCC handler = platform::vfw::kHandlerDib;
  LONG quality = platform::vfw::ICQUALITY_DEFAULT, key_rate = 0, data_rate_kb = 0;
  int file_calls = 0, compressor_calls = 0;
  UINT flags_seen = 0;
  BITMAPINFOHEADER input_seen{};

  bool ChooseFile(std::string& p, std::int32_t& r, std::int32_t& s) override;
  bool ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) override;
};

// A packed bottom-up 24-bit DIB of a top-down record (what the renderer hands the writers).
HGLOBAL make_dib(const title::ImageBuffer& image);

}  // namespace writers_test
