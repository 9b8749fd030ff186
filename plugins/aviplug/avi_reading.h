// What the AVI plug-in's reading entry points share: the private block hung on KvFileInfo, the file's
// streams opened through our RIFF reader, and the frame getter (stream samples to packed DIBs, compressed
// ones decoded through the compression manager's decompress side).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/vfw/avi_riff_reader.h"
#include "platform/vfw/video_decoder.h"
#include "platform/win/win_records.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/vio_contract.h"

namespace aviplug {

// The private block of a file being read (a moveable block on KvFileInfo::private_first).
struct AviPrivateInfo {
  std::uint32_t record_size;   // 304
  std::uint32_t stream_flags;  // bit 0 initial frames, bit 1 palette changes
  std::uint32_t video_type;
  std::uint32_t video_handler;
  std::uint32_t video_bytes;
  std::uint32_t audio_bytes;
  HGLOBAL video_format;  // BITMAPINFOHEADER as stored and its colour table
  HGLOBAL audio_format;  // WAVEFORMATEX as stored, 36 bytes larger
  std::uint32_t pcm_block_bytes;
};
constexpr std::size_t kPrivateInfoBytes = 304;
static_assert(sizeof(AviPrivateInfo) <= kPrivateInfoBytes);

std::string file_name_of(const vio::KvFileInfo& info);
bool load_private_info(const vio::KvFileInfo& info, AviPrivateInfo& out);

// A reading entry point's work on the pictures and samples a file sizes (up to 16384 pixels a side): memory
// that runs out is the plug-in's out-of-memory error at `place`, never an exception into the host.
template <typename Work>
std::int32_t within_memory(std::int32_t place, Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return report(kErrMemory, kModuleRead, place);
  }
}

// First stream of a kind, or -1.
int first_stream(const platform::vfw::AviContents& c, std::uint32_t type);

// Delivers the frames of one video stream as packed DIBs. A zero-length sample is a dropped frame: it shows
// the frame before it. Compressed frames come from a decoder that may reorder: it is fed samples from the
// key frame before the one asked for (so leading B-frames have their references) and read until the
// asked frame comes out; reading on in order goes on from where it stopped.
class FrameGetter {
 public:
  // `want_depth` 0: the stream's own choice (uncompressed: as stored; compressed: 24 bits).
  bool open(platform::vfw::AviRiffReader& reader, int stream, int want_depth);
  // The frame as a packed DIB (header, colour table, pixels), valid until the next call; nullptr on failure.
  const std::uint8_t* get(std::int32_t frame);
  // After a get that failed part-way (out of memory): the next frame is decoded from its key frame again.
  void restart() { next_out_ = -1; }
  std::size_t dib_size() const { return dib_.size(); }
  bool compressed() const { return decoder_ != nullptr; }

 private:
  bool decode_to(std::int32_t ordinal);
  bool seek(std::int32_t ordinal);
  platform::vfw::AviRiffReader* reader_ = nullptr;
  int stream_ = -1;
  // dib_ laid out for h (its header, the colours when asked): where the pixels go.
  std::uint8_t* frame_buffer(const BITMAPINFOHEADER& h, bool with_colours);

  BITMAPINFOHEADER format_{};
  std::vector<std::uint8_t> colours_;
  std::unique_ptr<platform::vfw::VideoDecoder> decoder_;
  // Compressed streams, counted over the samples that are not empty ("ordinals").
  std::vector<std::int32_t> ordinal_of_;  // per sample: its ordinal, or that of the sample it repeats (-1)
  std::vector<std::int32_t> sample_of_;   // per ordinal: the sample
  std::int32_t next_feed_ = 0;            // ordinal of the next sample to send
  bool ended_ = false;                    // the end of the stream was sent
  std::int32_t from_ = 0;                 // pictures of ordinals below this one are skipped
  std::int32_t next_out_ = -1;            // ordinal of the next picture that counts; -1 none counted yet
  std::int32_t have_ = -1;                // ordinal of the picture in pixels_
  std::vector<std::uint8_t> dib_;
  std::vector<std::uint8_t> head_;  // the header and colours of the frame being handed out
  std::vector<std::uint8_t> pixels_;
};

// Reads sample n of a stream (checked against the file); false on a short read.
bool read_sample(platform::vfw::AviRiffReader& reader, int stream, std::int32_t n, std::vector<std::uint8_t>& out);
// The key frame at or before n, or -1.
std::int32_t key_at_or_before(const platform::vfw::AviStreamRecord& s, std::int32_t n);
// Turns `rows` rows of `stride` bytes upside down in place: a top-down stored frame becomes a DIB's
// bottom-up rows.
void turn_rows_over(std::uint8_t* bits, std::size_t stride, std::size_t rows);

}  // namespace aviplug
