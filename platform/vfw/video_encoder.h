// One compressor at work: 24-bit bottom-up DIB frames in, coded frames out, over libavcodec (or passed
// through for uncompressed DIB). Used by the compressed streams of the AVIFile stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vfw/vfw_types.h"
#include "platform/win/win_records.h"

namespace platform::vfw {

struct CodedFrame {
  std::vector<std::uint8_t> data;
  bool key = false;
};

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // The stream format the coded frames need: BITMAPINFOHEADER plus any codec data.
  virtual const std::vector<std::uint8_t>& output_format() const = 0;
  // Codes one frame of the input size (height x stride bytes); coded frames go to `sink` in order, possibly
  // later (encoders that work on several frames at once). False on a codec error.
  virtual bool encode(const std::uint8_t* bits, std::size_t size, const std::function<bool(CodedFrame&)>& sink) = 0;
  // Hands out the frames still inside the encoder.
  virtual bool flush(const std::function<bool(CodedFrame&)>& sink) = 0;
  // True when every coded frame is the input frame itself, a key frame (uncompressed frames): a caller that
  // writes them may write the input as it is and skip the copy encode() makes.
  virtual bool passes_through() const { return false; }
  // The next frame encoded becomes a key frame (a request of the caller's, besides the key-frame interval).
  virtual void want_key() {}
  // Bytes the next frame should not exceed (0: none). Compressors whose frames stand alone code a frame
  // that comes out larger again at coarser quality until it fits or the coarsest is reached.
  virtual void limit_next(std::size_t bytes) { (void)bytes; }
};

// The state a compressor keeps from its configure dialog (AVICOMPRESSOPTIONS lpParms, the AVI "strd" chunk):
// "KXCS" and the bit rate in bits per second (0: the quality decides).
std::vector<std::uint8_t> EncodeCodecState(DWORD bit_rate);
// The bit rate of a state, 0 for none or a state that is not ours.
DWORD CodecStateBitRate(const void* state, std::size_t size);
// The compressor's about text: its codec's long name and the libavcodec release, empty for none.
std::string ICCompressorAbout(FOURCC fccHandler);

// Opens the compressor for a 24-bit uncompressed input format: AVIERR_OK, AVIERR_NOCOMPRESSOR for an unknown
// handler, AVIERR_BADFORMAT when the compressor refuses the format (a frame size it cannot code).
// rate / scale is the stream's frame rate (for data-rate control).
HRESULT CreateVideoEncoder(const AVICOMPRESSOPTIONS& options, const BITMAPINFOHEADER& input, DWORD rate, DWORD scale,
                           std::unique_ptr<VideoEncoder>& encoder);

}  // namespace platform::vfw
