/*
 * Compresses one frame of the host's save job with the job's current codec and quality,
 * decompresses it again, and keeps the picture and the size ratio for display. The order is open,
 * which tells the host to begin and tries frame 0, then show for further frames, then close, which
 * tells the host to end. Codec and quality stay in the job's option block behind a handle, so a
 * value written by set_quality takes effect at the next show.
 */
#include "plugins/aviplug/compression_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/packed_dib.h"
#include "platform/core/handle_table.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {

// Two handles are followed: the job's page_host leads to the host record, whose frame_proc is a
// handle again. Either may be missing, so callers test the result for null.
vio::KvPageFrameProc page_frame_proc(const vio::KvSaveInfo* job) {
  if (job == nullptr || job->page_host == 0) return nullptr;
  auto* host = static_cast<const vio::KvPageHost*>(
      platform::core::handle_lookup(job->page_host, platform::core::HandleKind::Any));
  if (host == nullptr || host->frame_proc == 0) return nullptr;
  return reinterpret_cast<vio::KvPageFrameProc>(
      platform::core::handle_lookup(host->frame_proc, platform::core::HandleKind::Any));
}

CompressionPreview::CompressionPreview(vio::KvSaveInfo* job) : job_(job) {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  if (o) start_quality_ = o->quality;
}

// A preview still begun gets its end message here; the quality stays as last set.
CompressionPreview::~CompressionPreview() {
  if (begun_) close(true);
}

bool CompressionPreview::open() {
  vio::KvPageFrameProc proc = page_frame_proc(job_);
  if (proc == nullptr || job_ == nullptr || job_->width == 0 || job_->height == 0) return false;
  width_ = job_->width;
  height_ = job_->height;
  // Set before the begin call, so that close(false) sends the end message even when begin or the
  // first frame fails.
  begun_ = true;
  if (proc(0, job_, kPageFrameBegin, 0) <= 0 || !show(0)) {
    close(false);
    return false;
  }
  return true;
}

bool CompressionPreview::show(std::int32_t frame) {
  vio::KvPageFrameProc proc = page_frame_proc(job_);
  Locked<KvSaveOptions> o(job_->options);
  if (proc == nullptr || !o || o->combo == 0) return succeeded_ = false;
  // The host's frame: the value points at the frame number and receives the packed DIB (a host that
  // answers yes without writing it leaves the number there, which is no frame).
  std::intptr_t slot = frame;
  if (proc(0, job_, kPageFrameGet, reinterpret_cast<std::intptr_t>(&slot)) <= 0 || slot == 0 || slot == frame)
    return succeeded_ = false;
  const auto* dib = reinterpret_cast<const std::uint8_t*>(slot);
  common::PackedDib d;
  // Readers of picture() walk it by width_ and height_, so a frame of another size is refused.
  if (!common::view_packed_dib(dib, d) || d.header.biWidth != width_ ||
      std::int64_t(common::dib_rows(d.header)) != height_)
    return succeeded_ = false;
  BITMAPINFOHEADER h24 = common::header_24(d.header);
  std::vector<std::uint8_t> rows(common::dib_image_bytes(h24));
  if (d.header.biBitCount == 24) std::memcpy(rows.data(), d.bits.data(), std::min(rows.size(), d.bits.size()));
  else if (!common::dib_to_24(d, rows.data())) return succeeded_ = false;
  // A requested key frame, the key-frame interval 1 for this frame.
  platform::vfw::AVICOMPRESSOPTIONS opt;
  opt.fccType = platform::vfw::ICTYPE_VIDEO;
  opt.fccHandler = o->fourcc;
  opt.dwKeyFrameEvery = 1;
  opt.dwQuality = platform::vfw::quality_from_percent(o->quality);
  opt.dwFlags = platform::vfw::AVICOMPRESSF_KEYFRAMES | platform::vfw::AVICOMPRESSF_FRAME_BY_FRAME;
  // The codec and quality are already copied into opt, so the block need not stay locked while
  // encoding.
  o.unlock();
  std::unique_ptr<platform::vfw::VideoEncoder> encoder;
  // The rate is in thousandths: without one in the job, 25000 / 1000 gives 25 frames a second.
  if (platform::vfw::CreateVideoEncoder(opt, h24, job_->frame_rate ? job_->frame_rate : 25000, 1000, encoder) !=
          platform::vfw::AVIERR_OK ||
      !encoder)
    return succeeded_ = false;
  std::vector<std::uint8_t> coded;
  encoder->want_key();
  bool ok = encoder->encode(rows.data(), rows.size(), [&](platform::vfw::CodedFrame& c) {
    coded = std::move(c.data);
    return true;
  });
  // An encoder may succeed yet hold the frame back; flushing then brings it out.
  if (!ok || (coded.empty() && !encoder->flush([&](platform::vfw::CodedFrame& c) {
        coded = std::move(c.data);
        return true;
      })))
    return succeeded_ = false;
  auto decoder = platform::vfw::ICOpenDecompressor(encoder->output_format(), opt.fccHandler);
  if (!decoder || !decoder->decode_key(coded, picture_)) return succeeded_ = false;
  // Whole percent, rounded down: 30000 coded bytes for a 320 x 240 frame of 230400 give 13.
  ratio_ = std::int64_t(coded.size()) * 100 / std::max<std::int64_t>(1, std::int64_t(rows.size()));
  return succeeded_ = true;
}

void CompressionPreview::set_quality(int quality) {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  if (o) o->quality = std::int16_t(std::clamp(quality, 1, 100));
}

void CompressionPreview::close(bool keep_quality) {
  // Comes before the begun_ test, so a cancel restores the quality even after the preview has
  // ended.
  if (!keep_quality) set_quality(start_quality_);
  if (!begun_) return;
  begun_ = false;
  if (vio::KvPageFrameProc proc = page_frame_proc(job_)) proc(0, job_, kPageFrameEnd, 0);
}

std::string CompressionPreview::time_text(std::int32_t frame) const {
  // Frame 1000 at 29970 counts 29 frames a second and gives 00:00:34:14. A rate below 1000 counts
  // as 1, which avoids dividing by zero.
  int fps = std::max<int>(1, int(job_->frame_rate / 1000));
  int f = frame % fps, s = frame / fps;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60, f);
  return text;
}

std::string CompressionPreview::ratio_text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%2d %% ", int(ratio_));
  return text;
}

std::int32_t CompressionPreview::last_frame() const { return std::max<std::int32_t>(0, job_->frame_count - 1); }

}  // namespace aviplug
