// The compression preview of the "Komprimierung" page (dialog 107, "Vorschau"): a frame of the host's job,
// got through the KvPageHost frame callback, compressed with the current compressor and quality as a key
// frame, shown decompressed beside its compression ratio. CompressionPreview is the logic; the wx dialog
// paints and forwards the trackbar, the frame slider and the check box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vfw/video_decoder.h"
#include "platform/vfw/video_encoder.h"
#include "plugins/vio_contract.h"

namespace aviplug {

enum PreviewControl : int {
  kIdPreviewQuality = 1041,
  kIdPreviewPercent = 1048,
  kIdPreviewPane = 1034,
  kIdPreviewFrame = 1046,
  kIdPreviewTime = 1038,
  kIdPreviewRatio = 1047,
  kIdPreviewPopup = 1040,
  kIdPreviewClose = 8,
  kIdPreviewHelp = 1050,
};
constexpr std::uint32_t kPreviewDialogId = 107;
constexpr std::uint32_t kPreviewHelpContext = 13;
constexpr int kPageFrameBegin = 25, kPageFrameGet = 21, kPageFrameEnd = 29, kPageFrameAvailable = 28;

// The host's frame callback of a job (KvPageHost at offset 436), or none.
vio::KvPageFrameProc page_frame_proc(const vio::KvSaveInfo* job);

class CompressionPreview {
 public:
  explicit CompressionPreview(vio::KvSaveInfo* job);
  ~CompressionPreview();
  // Code 25, frame 0 and the compressor; false (the quality put back) when anything fails.
  bool open();
  // Frame n compressed with the current quality; false on failure.
  bool show(std::int32_t frame);
  void set_quality(int quality);  // 1 to 100, into the job's options
  // Cancel puts the quality back; either way the compressor ends and code 29 goes to the host.
  void close(bool keep_quality);
  // "%02d:%02d:%02d:%02d" of a frame at the job's whole frames per second.
  std::string time_text(std::int32_t frame) const;
  std::string ratio_text() const;  // "%2d %% "
  std::int32_t last_frame() const;
  // The decompressed result: 24-bit bottom-up rows of the job's size.
  const std::vector<std::uint8_t>& picture() const { return picture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool succeeded() const { return succeeded_; }

 private:
  vio::KvSaveInfo* job_;
  int start_quality_ = 100;
  int width_ = 0, height_ = 0;
  std::int64_t ratio_ = 0;
  bool begun_ = false, succeeded_ = false;
  std::vector<std::uint8_t> picture_;
};

}  // namespace aviplug
