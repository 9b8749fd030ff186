#include "platform/vfw/video_decoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace platform::vfw {
namespace {

struct DecoderEntry {
  FOURCC fcc;  // lower case
  AVCodecID id;
};

FOURCC lower(FOURCC f) { return f | 0x20202020u; }

const DecoderEntry kDecoders[] = {
    {lower(mmioFOURCC('M', 'J', 'P', 'G')), AV_CODEC_ID_MJPEG}, {lower(mmioFOURCC('T', 'V', 'M', 'J')), AV_CODEC_ID_MJPEG},
    {lower(mmioFOURCC('c', 'v', 'i', 'd')), AV_CODEC_ID_CINEPAK}, {lower(mmioFOURCC('M', 'S', 'V', 'C')), AV_CODEC_ID_MSVIDEO1},
    {lower(mmioFOURCC('C', 'R', 'A', 'M')), AV_CODEC_ID_MSVIDEO1}, {lower(mmioFOURCC('Z', 'M', 'B', 'V')), AV_CODEC_ID_ZMBV},
    {lower(mmioFOURCC('H', 'F', 'Y', 'U')), AV_CODEC_ID_HUFFYUV}, {lower(mmioFOURCC('F', 'M', 'P', '4')), AV_CODEC_ID_MPEG4},
    {lower(mmioFOURCC('X', 'V', 'I', 'D')), AV_CODEC_ID_MPEG4}, {lower(mmioFOURCC('D', 'I', 'V', 'X')), AV_CODEC_ID_MPEG4},
    {lower(mmioFOURCC('D', 'X', '5', '0')), AV_CODEC_ID_MPEG4}, {lower(mmioFOURCC('d', 'v', 's', 'd')), AV_CODEC_ID_DVVIDEO},
    {lower(mmioFOURCC('d', 'v', 'c', 's')), AV_CODEC_ID_DVVIDEO}, {lower(mmioFOURCC('H', '2', '6', '4')), AV_CODEC_ID_H264},
    {lower(mmioFOURCC('F', 'F', 'V', '1')), AV_CODEC_ID_FFV1},
};

const DecoderEntry* find(FOURCC fcc) {
  for (const auto& e : kDecoders)
    if (e.fcc == lower(fcc)) return &e;
  return nullptr;
}

class AvDecoder final : public VideoDecoder {
 public:
  ~AvDecoder() override {
    sws_freeContext(sws_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&ctx_);
  }

  bool open(AVCodecID id, const BITMAPINFOHEADER& h, std::span<const std::uint8_t> extra) {
    const AVCodec* codec = avcodec_find_decoder(id);
    if (codec == nullptr) return false;
    ctx_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!ctx_ || !frame_ || !packet_) return false;
    width_ = h.biWidth;
    height_ = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    ctx_->width = width_;
    ctx_->height = height_;
    ctx_->bits_per_coded_sample = h.biBitCount;
    ctx_->codec_tag = h.biCompression;
    ctx_->thread_count = 1;
    ctx_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (!extra.empty()) {
      ctx_->extradata = static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (ctx_->extradata == nullptr) return false;
      std::memcpy(ctx_->extradata, extra.data(), extra.size());
      ctx_->extradata_size = int(extra.size());
    }
    return avcodec_open2(ctx_, codec, nullptr) == 0;
  }

  bool decode(std::span<const std::uint8_t> sample, std::vector<std::uint8_t>& out) override {
    std::size_t stride = std::size_t(platform::win::dib_stride(width_, 24));
    out.resize(stride * std::size_t(height_));
    if (sample.empty()) {
      if (last_.empty()) return false;
      out = last_;
      return true;
    }
    if (av_new_packet(packet_, int(sample.size())) != 0) return false;
    std::memcpy(packet_->data, sample.data(), sample.size());
    int r = avcodec_send_packet(ctx_, packet_);
    av_packet_unref(packet_);
    if (r < 0) return false;
    if (avcodec_receive_frame(ctx_, frame_) != 0) return false;
    if (frame_->width != width_ || frame_->height != height_) {
      av_frame_unref(frame_);
      return false;
    }
    sws_ = sws_getCachedContext(sws_, width_, height_, AVPixelFormat(frame_->format), width_, height_,
                                AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    if (sws_ == nullptr) {
      av_frame_unref(frame_);
      return false;
    }
    // Bottom-up: start at the last row and walk backwards.
    std::uint8_t* dst[4] = {out.data() + stride * std::size_t(height_ - 1), nullptr, nullptr, nullptr};
    int dst_stride[4] = {-int(stride), 0, 0, 0};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, height_, dst, dst_stride);
    av_frame_unref(frame_);
    last_ = out;
    return true;
  }

  void reset() override {
    avcodec_flush_buffers(ctx_);
    last_.clear();
  }

 private:
  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> last_;
};

}  // namespace

bool ICDecompressorExists(FOURCC fcc) {
  const DecoderEntry* e = find(fcc);
  return e != nullptr && avcodec_find_decoder(e->id) != nullptr;
}

std::unique_ptr<VideoDecoder> ICOpenDecompressor(std::span<const std::uint8_t> format, FOURCC handler) {
  BITMAPINFOHEADER h;
  if (!platform::win::decode(format, h) || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 16384 ||
      h.biHeight > 16384 || h.biHeight < -16384)
    return nullptr;
  const DecoderEntry* e = find(h.biCompression);
  if (e == nullptr) e = find(handler);
  if (e == nullptr) return nullptr;
  std::size_t head = h.biSize >= 40 && h.biSize <= format.size() ? h.biSize : 40;
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);  // damaged samples are reported through the results
    return true;
  }();
  (void)quiet;
  auto d = std::make_unique<AvDecoder>();
  if (!d->open(e->id, h, format.subspan(head))) return nullptr;
  return d;
}

}  // namespace platform::vfw
