/*
 * Decodes compressed video samples with libavcodec and converts the pictures to BGR rows with
 * libswscale. ICOpenDecompressor checks the format header, chooses the codec and returns an opened
 * AvDecoder; samples then enter through send and pictures leave through receive. Both work on one
 * codec context, so calls on a decoder must not overlap. decode_key runs the whole cycle for a
 * single sample using just the virtual methods.
 */
#include "platform/vfw/video_decoder.h"

#include <cstring>

#include "platform/vfw/codec_tags.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace platform::vfw {
namespace {

// Largest width or height accepted. It keeps a picture at 16384 x 3 x 16384 = 805306368 bytes or
// less and lets open negate a negative height without overflow.
constexpr int kMaxSide = 16384;

class AvDecoder final : public VideoDecoder {
 public:
  // These calls accept null, so a decoder whose open failed halfway is released the same way.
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
    // A negative height marks a top-down format; just its magnitude is kept, since receive writes
    // bottom-up in either case.
    height_ = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    ctx_->width = width_;
    ctx_->height = height_;
    ctx_->bits_per_coded_sample = h.biBitCount;
    ctx_->codec_tag = h.biCompression;
    // One thread, so frame threading adds no delay before pictures come out.
    ctx_->thread_count = 1;
    if (!extra.empty()) {
      // libavcodec may read past the end of the extra data, hence the zeroed padding. The context
      // owns this block and frees it with itself.
      ctx_->extradata = static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (ctx_->extradata == nullptr) return false;
      std::memcpy(ctx_->extradata, extra.data(), extra.size());
      ctx_->extradata_size = int(extra.size());
    }
    if (h.biBitCount <= 8 && h.biBitCount > 0) {
      // The colour table ends the format block; the decoder takes it as packet side data (0xAARRGGBB).
      std::size_t want = std::size_t(4) << h.biBitCount;
      // At 8 bits the full table is 4 << 8 = 1024 bytes. A shorter block is cut to whole 4-byte
      // entries, 1022 becoming 1020, and the palette entries beyond them stay zero.
      std::size_t n = extra.size() < want ? extra.size() & ~std::size_t(3) : want;
      const std::uint8_t* src = extra.data() + extra.size() - n;
      palette_.assign(AVPALETTE_SIZE, 0);
      for (std::size_t i = 0; i < n / 4; ++i) {
        // Stored as blue, green, red and an ignored byte: 10 20 30 00 in hex becomes 0xFF302010.
        std::uint32_t argb =
            0xFF000000u | std::uint32_t(src[i * 4 + 2]) << 16 | std::uint32_t(src[i * 4 + 1]) << 8 | src[i * 4];
        std::memcpy(palette_.data() + i * 4, &argb, 4);
      }
    }
    return avcodec_open2(ctx_, codec, nullptr) == 0;
  }

  bool send(std::span<const std::uint8_t> sample, std::int64_t number) override {
    if (sample.empty()) {
      // A null packet starts draining. AVERROR_EOF means draining had already begun, so ending the
      // stream twice still succeeds.
      int r = avcodec_send_packet(ctx_, nullptr);
      return r == 0 || r == AVERROR_EOF;
    }
    // The packet size is an int and av_new_packet adds the padding to it.
    if (sample.size() > std::size_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) return false;
    if (av_new_packet(packet_, int(sample.size())) != 0) return false;
    std::memcpy(packet_->data, sample.data(), sample.size());
    // The sample's number travels as the timestamp, which is how receive can tell which sample a
    // reordered picture came from.
    packet_->pts = number;
    packet_->dts = AV_NOPTS_VALUE;
    // The palette goes with the first sample after open or reset.
    if (!palette_sent_ && !palette_.empty()) {
      std::uint8_t* side = av_packet_new_side_data(packet_, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
      if (side != nullptr) std::memcpy(side, palette_.data(), AVPALETTE_SIZE);
      palette_sent_ = true;
    }
    // A decoder whose output is full answers EAGAIN, which also returns false and leaves the
    // sample unconsumed, so receive pictures until NeedInput before sending more.
    int r = avcodec_send_packet(ctx_, packet_);
    av_packet_unref(packet_);
    return r >= 0;
  }

  DecodeStep receive(std::vector<std::uint8_t>& out, std::int64_t& number) override {
    int r = avcodec_receive_frame(ctx_, frame_);
    if (r == AVERROR(EAGAIN)) return DecodeStep::NeedInput;
    // End stands for a drained decoder and for a decoding error alike.
    if (r < 0) return DecodeStep::End;
    number = frame_->pts == AV_NOPTS_VALUE ? kNoPicture : frame_->pts;
    // A picture of another size than the format promised is dropped and reported as End, with out
    // left as it was.
    bool ok = frame_->width == width_ && frame_->height == height_;
    if (ok) {
      // The scaler context is reused until the decoder's pixel format changes.
      sws_ = sws_getCachedContext(sws_, width_, height_, AVPixelFormat(frame_->format), width_, height_,
                                  AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
      ok = sws_ != nullptr;
    }
    if (ok) {
      std::size_t stride = std::size_t(platform::win::dib_stride(width_, 24));
      out.resize(stride * std::size_t(height_));
      // Bottom-up: start at the last row and walk backwards.
      std::uint8_t* dst[4] = {out.data() + stride * std::size_t(height_ - 1), nullptr, nullptr, nullptr};
      int dst_stride[4] = {-int(stride), 0, 0, 0};
      sws_scale(sws_, frame_->data, frame_->linesize, 0, height_, dst, dst_stride);
    }
    av_frame_unref(frame_);
    return ok ? DecodeStep::Picture : DecodeStep::End;
  }

  void reset() override {
    // A decoder that was told the stream ended takes no more input until it is flushed.
    avcodec_flush_buffers(ctx_);
    // The next sample must carry the palette again.
    palette_sent_ = false;
  }

 private:
  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> palette_;
  bool palette_sent_ = false;
};

}  // namespace

bool VideoDecoder::decode_key(std::span<const std::uint8_t> sample, std::vector<std::uint8_t>& out) {
  reset();
  if (sample.empty() || !send(sample, 0)) return false;
  std::int64_t n = 0;
  DecodeStep s = receive(out, n);
  // A codec that holds pictures back gives none after one sample; ending the stream pushes it out.
  // The decoder is then drained, so a caller going on with send must call reset first.
  if (s == DecodeStep::NeedInput) {
    if (!send({}, 0)) return false;
    s = receive(out, n);
  }
  return s == DecodeStep::Picture;
}

bool ICDecompressorExists(FOURCC fcc) { return DecoderCodecOf(fcc) != 0; }

std::unique_ptr<VideoDecoder> ICOpenDecompressor(std::span<const std::uint8_t> format, FOURCC handler) {
  BITMAPINFOHEADER h;
  if (!platform::win::decode(format, h) || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxSide ||
      h.biHeight > kMaxSide || h.biHeight < -kMaxSide || h.biSize < 40)
    return nullptr;
  // The format's own compression code wins over the stream handler.
  int id = DecoderCodecOf(h.biCompression);
  if (id == 0) id = DecoderCodecOf(handler);
  if (id == 0) return nullptr;
  // The static runs this once per process, so later opens leave the log level alone.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);  // damaged samples are reported through the results
    return true;
  }();
  (void)quiet;
  auto d = std::make_unique<AvDecoder>();
  if (!d->open(AVCodecID(id), h, format.subspan(40))) return nullptr;
  return d;
}

}  // namespace platform::vfw
