// The compression manager's decompress side: one decompressor for a compressed video format (the stream's
// "strf": BITMAPINFOHEADER and codec data), over libavcodec, delivering 24-bit bottom-up DIB pixels of the
// stream's size. Used by the frame getter of the AVI reader and by the video plug-in's reading.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/vfw/vfw_types.h"
#include "platform/win/win_records.h"

namespace platform::vfw {

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // Decodes one sample (an empty sample repeats the last picture); `out` receives dib_stride(width, 24) x
  // height bytes, bottom-up. False when the sample does not decode.
  virtual bool decode(std::span<const std::uint8_t> sample, std::vector<std::uint8_t>& out) = 0;
  // Forgets the pictures so far (before decoding from a key frame after a seek).
  virtual void reset() = 0;
};

// True when a decompressor exists for this FOURCC (compared without case).
bool ICDecompressorExists(FOURCC fcc);
// Opens a decompressor for `format` (a compressed BITMAPINFOHEADER followed by codec data); nullptr when no
// decompressor takes it. `handler` is the stream's handler, tried when biCompression is not known.
std::unique_ptr<VideoDecoder> ICOpenDecompressor(std::span<const std::uint8_t> format, FOURCC handler);

}  // namespace platform::vfw
