// The compression manager's decompress side: one decompressor for a compressed video format (the stream's
// "strf": BITMAPINFOHEADER and codec data), over libavcodec, delivering 24-bit bottom-up DIB pixels of the
// stream's size. Used by the frame getter of the AVI reader and by the video plug-in's reading.
//
// Decoders that reorder (B-frames) or work a few pictures behind take samples in file order and give
// pictures in display order: send samples and receive until the wanted picture comes out; an empty send
// ends the stream so the pictures still inside come out. Each picture carries the number it was sent with.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/vfw/vfw_types.h"
#include "platform/win/win_records.h"

namespace platform::vfw {

constexpr std::int64_t kNoPicture = INT64_MIN;  // a picture whose codec did not keep its number

enum class DecodeStep { Picture, NeedInput, End };

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // One coded sample with its number; an empty sample ends the stream. False on a codec error.
  virtual bool send(std::span<const std::uint8_t> sample, std::int64_t number) = 0;
  // The next picture in display order into `out` (dib_stride(width, 24) x height bytes, bottom-up) with the
  // number of the sample that coded it (kNoPicture when the codec keeps none).
  virtual DecodeStep receive(std::vector<std::uint8_t>& out, std::int64_t& number) = 0;
  // Forgets every picture (before decoding from a key frame after a seek).
  virtual void reset() = 0;
  // A key frame decoded on its own (reset, send, end of stream, receive). False when it gives no picture.
  bool decode_key(std::span<const std::uint8_t> sample, std::vector<std::uint8_t>& out);
};

// True when a decompressor exists for this FOURCC (compared without case).
bool ICDecompressorExists(FOURCC fcc);
// Opens a decompressor for `format` (a compressed BITMAPINFOHEADER followed by codec data); nullptr when no
// decompressor takes it. `handler` is the stream's handler, tried when biCompression is not known.
// Every byte after the 40-byte header is the codec's extra data (Huffyuv keeps its tables there), and for
// 8 bits and fewer its last colour-table-sized part is the palette.
std::unique_ptr<VideoDecoder> ICOpenDecompressor(std::span<const std::uint8_t> format, FOURCC handler);

}  // namespace platform::vfw
