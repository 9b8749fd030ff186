/*
 * Turns 24-bit bottom-up DIB frames into coded frames for video streams. CreateVideoEncoder checks
 * the input format, then hands back either a pass-through that copies frames or a libavcodec
 * encoder picked from kCodecs by its four-character code. For the latter, open() settles rate,
 * quality, threads and output format once; encode() then converts the picture into a reused
 * AVFrame, sends it and drains whatever packets are ready into the caller's sink. Packets may lag
 * behind the input, so flush() has to follow the last frame. want_key() and limit_next() leave
 * one-shot requests that the following encode() picks up.
 */
#include "platform/vfw/video_encoder.h"

#include "platform/core/byte_codec.h"
#include "platform/vfw/dib_to_yuv420.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform::vfw {
namespace {

// Ties a stream's four-character code to the libavcodec encoder, the pixel layout that encoder is
// fed and the depth written into the output header.
struct CodecEntry {
  FOURCC fcc;
  AVCodecID id;
  AVPixelFormat pixels;
  WORD bits;  // biBitCount of the coded format
};

// Codes are compared as whole numbers, so case counts: 'cvid' is found here, 'CVID' is not.
const CodecEntry kCodecs[] = {
    {mmioFOURCC('M', 'J', 'P', 'G'), AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, 24},
    {mmioFOURCC('c', 'v', 'i', 'd'), AV_CODEC_ID_CINEPAK, AV_PIX_FMT_RGB24, 24},
    {mmioFOURCC('M', 'S', 'V', 'C'), AV_CODEC_ID_MSVIDEO1, AV_PIX_FMT_RGB555LE, 16},
    {mmioFOURCC('Z', 'M', 'B', 'V'), AV_CODEC_ID_ZMBV, AV_PIX_FMT_BGR0, 32},
    {mmioFOURCC('H', 'F', 'Y', 'U'), AV_CODEC_ID_HUFFYUV, AV_PIX_FMT_RGB24, 24},
    {mmioFOURCC('F', 'M', 'P', '4'), AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P, 24},
};

std::vector<std::uint8_t> encode_format(const BITMAPINFOHEADER& h, const std::uint8_t* extra, std::size_t n) {
  std::vector<std::uint8_t> out;
  platform::win::encode(out, h);
  // Overwrites the size field at the front so that it covers the codec data as well: 20 extra
  // bytes give 60. The header must already be in the buffer.
  platform::core::store_le32(out.data(), DWORD(40 + n));
  out.insert(out.end(), extra, extra + n);
  return out;
}

class PassThrough final : public VideoEncoder {
 public:
  explicit PassThrough(const BITMAPINFOHEADER& input) {
    BITMAPINFOHEADER h = input;
    h.biSize = 40;
    h.biClrUsed = h.biClrImportant = 0;
    // Computed from the padded row size rather than taken from the caller: 640x480 gives 1920 *
    // 480 = 921600.
    h.biSizeImage = DWORD(platform::win::dib_stride(h.biWidth, 24) * std::uint64_t(h.biHeight));
    format_ = encode_format(h, nullptr, 0);
  }
  const std::vector<std::uint8_t>& output_format() const override { return format_; }
  // The sink gets a mutable reference to the member buffer and may move the data out; the next
  // assign() fills it again.
  bool encode(const std::uint8_t* bits, std::size_t size, const std::function<bool(CodedFrame&)>& sink) override {
    // One buffer for every frame: a fresh frame-sized one each time costs a map and its page faults.
    frame_.data.assign(bits, bits + size);
    frame_.key = true;
    return sink(frame_);
  }
  // Nothing is ever held back, since encode() calls the sink before it returns.
  bool flush(const std::function<bool(CodedFrame&)>&) override { return true; }
  bool passes_through() const override { return true; }

 private:
  std::vector<std::uint8_t> format_;
  CodedFrame frame_;
};

class AvEncoder final : public VideoEncoder {
 public:
  // Also cleans up after an open() that failed halfway: the libav free functions used here accept
  // pointers that are still null.
  ~AvEncoder() override {
    sws_freeContext(sws_);
    if (source_ != nullptr) source_->data[0] = nullptr;  // not ours
    av_frame_free(&source_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&ctx_);
  }

  HRESULT open(const CodecEntry& entry, const AVICOMPRESSOPTIONS& o, const BITMAPINFOHEADER& in, DWORD rate,
               DWORD scale) {
    const AVCodec* codec = avcodec_find_encoder(entry.id);
    if (codec == nullptr) return AVIERR_NOCOMPRESSOR;
    width_ = in.biWidth;
    height_ = in.biHeight;
    stride_ = std::size_t(platform::win::dib_stride(width_, 24));
    ctx_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (ctx_ == nullptr || frame_ == nullptr || packet_ == nullptr) return AVIERR_MEMORY;
    ctx_->width = width_;
    ctx_->height = height_;
    ctx_->pix_fmt = entry.pixels;
    ctx_->codec_tag = entry.fcc;
    // A missing frame rate falls back to 30 frames per second, which also keeps a zero out of the
    // fractions below.
    if (rate == 0 || scale == 0) rate = 30, scale = 1;
    // One tick lasts one frame, the inverse of the frame rate: 30000/1001 gives a time base of
    // 1001/30000. That is why pts_ simply counts up by one.
    ctx_->time_base = AVRational{int(scale), int(rate)};
    ctx_->framerate = AVRational{int(rate), int(scale)};
    ctx_->max_b_frames = 0;  // one coded frame per frame, in order
    if (entry.id == AV_CODEC_ID_MJPEG) ctx_->color_range = AVCOL_RANGE_JPEG;
    stand_alone_ = entry.id == AV_CODEC_ID_MJPEG;
    if ((o.dwFlags & AVICOMPRESSF_KEYFRAMES) && o.dwKeyFrameEvery > 0) {
      // The cap keeps the DWORD within the range of int.
      ctx_->gop_size = int(std::min<DWORD>(o.dwKeyFrameEvery, 100000));
      ctx_->keyint_min = ctx_->gop_size;
    }
    // Rate control is chosen in order: an explicit data rate, then the bit rate in the
    // compressor's saved state, then the quality, which applies to MJPEG and MPEG-4 only.
    const DWORD configured = CodecStateBitRate(o.lpParms, o.cbParms);
    if ((o.dwFlags & AVICOMPRESSF_DATARATE) && o.dwBytesPerSecond > 0) {
      // The option counts bytes, libavcodec counts bits: 250000 becomes 2000000.
      ctx_->bit_rate = std::int64_t(o.dwBytesPerSecond) * 8;
    } else if (configured > 0) {
      ctx_->bit_rate = configured;
    } else if (entry.id == AV_CODEC_ID_MJPEG || entry.id == AV_CODEC_ID_MPEG4) {
      // Quality 0..10000 onto the quantiser scale 31..1; the compressor's default is 7500.
      const int quality = o.dwQuality <= DWORD(ICQUALITY_HIGH) ? int(o.dwQuality) : 7500;
      // Integer division rounds the reduction down: 7500 gives 31 - 22 = 9, 10000 gives 1 and 0
      // gives 31. Values above the maximum were replaced by 7500 just before.
      const int q = std::clamp(31 - quality * 30 / ICQUALITY_HIGH, 1, 31);
      ctx_->flags |= AV_CODEC_FLAG_QSCALE;
      ctx_->global_quality = q * FF_QP2LAMBDA;
      // Stays 0 when a bit rate is in charge; encode() reads that as "no fixed quantiser" and then
      // ignores size limits.
      quality_ = q * FF_QP2LAMBDA;
    }
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    ctx_->thread_count = int(std::min(cores, 8u));
    // Frame threads hand coded frames out later; a caller that needs each frame back at once gets slices.
    ctx_->thread_type = (o.dwFlags & AVICOMPRESSF_FRAME_BY_FRAME) ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    // A codec that cannot take the frame size says so here.
    if (avcodec_open2(ctx_, codec, nullptr) < 0) return AVIERR_BADFORMAT;
    pixels_ = entry.pixels;
    own_conversion_ = entry.pixels == AV_PIX_FMT_YUVJ420P;
    // Needs pixels_ set above. Allocating the first picture here reports a lack of memory at open
    // time instead of at the first frame.
    if (!writable_frame()) return AVIERR_MEMORY;
    if (!own_conversion_) {
      const HRESULT r = open_scaler(entry);
      if (r != AVIERR_OK) return r;
    }
    BITMAPINFOHEADER out;
    out.biWidth = width_;
    out.biHeight = height_;
    out.biBitCount = entry.bits;
    out.biCompression = entry.fcc;
    // Cannot overflow a DWORD: CreateVideoEncoder caps both sides at 16384, so the largest value
    // is 805306368.
    out.biSizeImage = DWORD(std::uint64_t(width_) * std::uint64_t(height_) * 3);
    // Built last because the encoder fills in its extradata during avcodec_open2.
    format_ = encode_format(out, ctx_->extradata, ctx_->extradata ? std::size_t(ctx_->extradata_size) : 0);
    return AVIERR_OK;
  }

  const std::vector<std::uint8_t>& output_format() const override { return format_; }
  void want_key() override { key_wanted_ = true; }
  void limit_next(std::size_t bytes) override { limit_ = bytes; }

  bool encode(const std::uint8_t* bits, std::size_t size, const std::function<bool(CodedFrame&)>& sink) override {
    // The size check comes first so that the conversion never reads past the caller's buffer, and
    // the frame must be writable before convert() overwrites it. A failure here leaves a pending
    // key request or limit in place for the next call.
    if (size < stride_ * std::size_t(height_) || !writable_frame() || !convert(bits)) return false;
    // Taken and cleared at once, so a limit applies to a single frame.
    const std::size_t limit = limit_;
    limit_ = 0;
    // NONE leaves the picture type to the encoder.
    frame_->pict_type = key_wanted_ ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    key_wanted_ = false;
    // Recoding a picture is only possible when no later frame depends on it and a quantiser is in
    // use. Otherwise the frame is sent once and the limit is dropped.
    if (limit == 0 || !stand_alone_ || quality_ <= 0) {
      frame_->pts = pts_++;
      if (quality_ > 0) frame_->quality = quality_;
      if (avcodec_send_frame(ctx_, frame_) < 0) return false;
      return drain(sink);
    }
    // Frames that stand alone: coarser quantisers until the frame fits its limit.
    CodedFrame kept;
    // Starts at the configured quality and coarsens by two steps each time, capped at 31: from 9
    // it tries 11, 13 and so on, at most twelve attempts. The converted picture is reused, but
    // each attempt takes a new timestamp because they must keep rising.
    for (int q = quality_;; q += 2 * FF_QP2LAMBDA) {
      frame_->pts = pts_++;
      frame_->quality = std::min(q, 31 * FF_QP2LAMBDA);
      if (avcodec_send_frame(ctx_, frame_) < 0) return false;
      bool got = false;
      // Holds the result back from the caller's sink, so that rejected attempts are never seen
      // outside.
      if (!drain([&](CodedFrame& f) {
            kept = std::move(f);
            got = true;
            return true;
          }))
        return false;
      // The size has to be known before the next attempt, so this path relies on the encoder
      // returning the packet at once.
      if (!got) return false;
      // At the coarsest quantiser the frame is accepted even if it is still over the limit.
      if (kept.data.size() <= limit || frame_->quality >= 31 * FF_QP2LAMBDA) break;
    }
    return sink(kept);
  }

  bool flush(const std::function<bool(CodedFrame&)>& sink) override {
    if (flushed_) return true;
    flushed_ = true;
    // A null frame tells libavcodec that input has ended; it then releases its delayed packets,
    // and drain() runs until end of stream.
    if (avcodec_send_frame(ctx_, nullptr) < 0) return false;
    return drain(sink);
  }

 private:
  // The scaler for the codecs whose pixels we do not convert ourselves; it runs on the encoder's threads too.
  HRESULT open_scaler(const CodecEntry& entry) {
    sws_ = sws_alloc_context();
    source_ = av_frame_alloc();
    if (sws_ == nullptr || source_ == nullptr) return AVIERR_MEMORY;
    // The options must be set before sws_init_context, which fixes the scaler's setup. Source and
    // target sizes are equal, so only the pixel format changes.
    av_opt_set_int(sws_, "srcw", width_, 0);
    av_opt_set_int(sws_, "srch", height_, 0);
    av_opt_set_int(sws_, "src_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(sws_, "dstw", width_, 0);
    av_opt_set_int(sws_, "dsth", height_, 0);
    av_opt_set_int(sws_, "dst_format", entry.pixels, 0);
    av_opt_set_int(sws_, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(sws_, "threads", ctx_->thread_count, 0);
    if (sws_init_context(sws_, nullptr, nullptr) < 0) return AVIERR_BADFORMAT;
    source_->format = AV_PIX_FMT_BGR24;
    source_->width = width_;
    source_->height = height_;
    return AVIERR_OK;
  }

  // The encoder may still hold the last frame (frame threads): then a new buffer, not a copy of the old
  // one, since every sample is written again.
  bool writable_frame() {
    // buf[0] is null on the first call, before any picture has been allocated.
    if (frame_->buf[0] != nullptr && av_frame_is_writable(frame_)) return true;
    av_frame_unref(frame_);
    frame_->format = pixels_;
    frame_->width = width_;
    frame_->height = height_;
    return av_frame_get_buffer(frame_, 0) >= 0;
  }

  bool convert(const std::uint8_t* bits) {
    if (own_conversion_) {
      const Yuv420Planes planes{frame_->data[0], frame_->data[1], frame_->data[2], frame_->linesize[0],
                                frame_->linesize[1]};
      DibToYuv420(bits, stride_, width_, height_, planes, 0, Yuv420ChromaRows(height_));
      return true;
    }
    // DIB rows are bottom-up: start at the last row and walk backwards.
    source_->data[0] = const_cast<std::uint8_t*>(bits) + stride_ * std::size_t(height_ - 1);  // read only
    source_->linesize[0] = -int(stride_);
    return sws_scale_frame(sws_, frame_, source_) >= 0;
  }

  // Shared by encode() and flush(). A sink that returns false stops the loop and is reported like
  // a codec error; packets not yet fetched stay in the encoder.
  bool drain(const std::function<bool(CodedFrame&)>& sink) {
    for (;;) {
      int r = avcodec_receive_packet(ctx_, packet_);
      // Neither is an error: the encoder wants more input, or it has been flushed completely.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      CodedFrame f;
      // Copied because the packet is released and reused for the next one.
      f.data.assign(packet_->data, packet_->data + packet_->size);
      f.key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
      av_packet_unref(packet_);
      if (!sink(f)) return false;
    }
  }

  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* source_ = nullptr;  // wraps the caller's DIB rows, bottom-up
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVPixelFormat pixels_ = AV_PIX_FMT_NONE;
  bool own_conversion_ = false;  // full-range 4:2:0 (Motion JPEG): our own conversion, not the scaler
  std::vector<std::uint8_t> format_;
  int width_ = 0, height_ = 0;
  std::size_t stride_ = 0;
  // Counts pictures sent to the encoder, including repeated attempts at the same frame.
  std::int64_t pts_ = 0;
  int quality_ = 0;
  bool flushed_ = false;
  bool key_wanted_ = false;
  bool stand_alone_ = false;  // every frame coded on its own (Motion JPEG)
  std::size_t limit_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeCodecState(DWORD bit_rate) {
  // Four tag bytes, then the rate in little-endian order: 1000000 is stored as 40 42 0F 00 in hex.
  std::vector<std::uint8_t> out = {'K', 'X', 'C', 'S', 0, 0, 0, 0};
  platform::core::store_le32(out.data() + 4, bit_rate);
  return out;
}

DWORD CodecStateBitRate(const void* state, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(state);
  // The length is tested before the tag is read. Longer states are accepted and their remaining
  // bytes ignored.
  if (p == nullptr || size < 8 || std::memcmp(p, "KXCS", 4) != 0) return 0;
  return platform::core::load_le32(p + 4);
}

std::string ICCompressorAbout(FOURCC fccHandler) {
  for (const CodecEntry& entry : kCodecs) {
    if (entry.fcc != fccHandler) continue;
    const AVCodec* c = avcodec_find_encoder(entry.id);
    if (c == nullptr) return {};
    unsigned v = avcodec_version();
    char text[256];
    // The version packs major, minor and micro into one number, so 0x010203 prints as 1.2.3. A
    // text too long for the buffer is cut off.
    std::snprintf(text, sizeof text, "%s (%s)\nlibavcodec %u.%u.%u", c->long_name ? c->long_name : c->name, c->name,
                  v >> 16, (v >> 8) & 0xFF, v & 0xFF);
    return text;
  }
  return {};
}

HRESULT CreateVideoEncoder(const AVICOMPRESSOPTIONS& options, const BITMAPINFOHEADER& input, DWORD rate, DWORD scale,
                           std::unique_ptr<VideoEncoder>& encoder) {
  // Cleared first, so the caller holds no old encoder after a failure.
  encoder.reset();
  // A negative height, which marks a top-down DIB, is refused too: the row arithmetic here assumes
  // bottom-up input.
  if (input.biBitCount != 24 || input.biCompression != BI_RGB || input.biWidth < 1 || input.biHeight < 1 ||
      input.biWidth > 16384 || input.biHeight > 16384)
    return AVIERR_BADFORMAT;
  if (options.fccHandler == 0 || options.fccHandler == kHandlerDib) {
    encoder = std::make_unique<PassThrough>(input);
    return AVIERR_OK;
  }
  // The log level is global to the process, so a static initialiser sets it once, when a
  // libavcodec handler is first asked for.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);  // refusals are reported through the result codes
    return true;
  }();
  (void)quiet;
  for (const CodecEntry& entry : kCodecs) {
    if (entry.fcc != options.fccHandler) continue;
    auto e = std::make_unique<AvEncoder>();
    HRESULT r = e->open(entry, options, input, rate, scale);
    // Leaving here destroys the half-opened encoder and whatever it had allocated.
    if (r != AVIERR_OK) return r;
    encoder = std::move(e);
    return AVIERR_OK;
  }
  return AVIERR_NOCOMPRESSOR;
}

}  // namespace platform::vfw
