/*
 * Plays the user in the AVI tests: the fake dialogs record each call, then return either a
 * cancellation or the preset answers. make_dib turns a picture into a global memory block that the
 * caller must free.
 */
#include "editor/writers/tests/avi_fixture.h"

#include <cstring>
#include <vector>

#include "platform/vfw/compressor_choice.h"
#include "platform/win/global_memory.h"

namespace writers_test {

bool FakeAviDialogs::ChooseFile(std::string& p, std::int32_t& r, std::int32_t& s) {
  ++file_calls;
  if (!confirm_file) return false;
  p = path;
  r = rate;
  s = scale;
  return true;
}

bool FakeAviDialogs::ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) {
  ++compressor_calls;
  flags_seen = flags;
  input_seen = input;
  if (!confirm_compressor) return false;
  // The compressor must be picked before its settings are applied; a handler that cannot be picked
  // ends like a cancelled dialog.
  if (!platform::vfw::ICCompressorPick(&choice, handler)) return false;
  platform::vfw::ICCompressorConfigure(&choice, quality, key_rate, data_rate_kb);
  return true;
}

HGLOBAL make_dib(const title::ImageBuffer& image) {
  const std::size_t stride = std::size_t(image.stride);
  HGLOBAL dib = platform::win::GlobalAlloc(platform::win::GHND, 40 + stride * std::size_t(image.height));
  auto* p = static_cast<std::uint8_t*>(platform::win::GlobalLock(dib));
  BITMAPINFOHEADER h;
  h.biWidth = image.width;
  h.biHeight = image.height;
  h.biBitCount = 24;
  std::vector<std::uint8_t> head;
  platform::win::encode(head, h);
  std::memcpy(p, head.data(), 40);
  // DIB rows run bottom-up: with height 240, picture row 0 lands in slot 239.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(p + 40 + stride * std::size_t(image.height - 1 - y), image.row(y), stride);
  platform::win::GlobalUnlock(dib);
  return dib;
}

}  // namespace writers_test
