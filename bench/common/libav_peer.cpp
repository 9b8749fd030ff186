/*
 * Encodes frames from memory into an AVI file, and decodes an AVI file back to frames, by driving
 * FFmpeg's libraries directly. On the way out a picture is converted or copied into a reusable
 * frame, sent to the encoder, and its packets are drained into the muxer before the next picture
 * follows. On the way in, packets of the best video stream are decoded and converted into one
 * shared buffer, and a callback runs while that buffer holds the frame. Both directions flush the
 * codec with a null input at the end, which releases what it still holds.
 */
#include "libav_peer.h"

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace bench {

namespace {

// Frees what the peer opened, whatever way a call ends.
struct Writer {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* source = nullptr;  // wraps the caller's rows, no buffer of its own
  AVPacket* packet = nullptr;
  // Stays null for uncompressed output, which is how the frame loop picks between conversion and a
  // plain copy.
  SwsContext* sws = nullptr;
  ~Writer() {
    sws_freeContext(sws);
    av_frame_free(&source);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    if (fmt) {
      // After a successful write the output is already closed and this pointer null, so it is not
      // closed twice.
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
  // Takes packets until the encoder wants more input (EAGAIN) or has been fully flushed (EOF);
  // both are normal ends, even when no packet came out.
  bool drain(AVStream* st) {
    for (;;) {
      const int r = avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Encoder timestamps count frames, but writing the header may give the stream another time
      // base.
      av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
      packet->stream_index = st->index;
      // The muxer takes over the packet's data and leaves it blank, so it can be received into
      // again without an unref.
      if (av_interleaved_write_frame(fmt, packet) < 0) return false;
    }
  }
};

}  // namespace

bool peer_write_avi(const std::string& path, const std::vector<const std::uint8_t*>& frames, int width, int height,
                    const PeerCodec& codec) {
  Writer w;
  if (avformat_alloc_output_context2(&w.fmt, nullptr, "avi", path.c_str()) < 0) return false;
  const AVCodec* enc = avcodec_find_encoder(codec.mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_RAWVIDEO);
  AVStream* st = avformat_new_stream(w.fmt, nullptr);
  w.ctx = avcodec_alloc_context3(enc);
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!enc || !st || !w.ctx || !w.frame || !w.packet) return false;
  const AVPixelFormat pix = codec.mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_BGR24;
  w.ctx->width = width;
  w.ctx->height = height;
  w.ctx->pix_fmt = pix;
  // One tick is one frame, so pts 45 is shown at 1.5 seconds.
  w.ctx->time_base = AVRational{1, 30};
  w.ctx->framerate = AVRational{30, 1};
  w.ctx->thread_count = codec.threads;
  if (codec.mjpeg) {
    w.ctx->flags |= AV_CODEC_FLAG_QSCALE;
    // A fixed quantiser is given in lambda units: 9 becomes 9 * 118 = 1062.
    w.ctx->global_quality = codec.qscale * FF_QP2LAMBDA;
    w.ctx->color_range = AVCOL_RANGE_JPEG;
  }
  if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Parameters are copied after opening, so that they include whatever the encoder set up itself.
  if (avcodec_open2(w.ctx, enc, nullptr) < 0 || avcodec_parameters_from_context(st->codecpar, w.ctx) < 0) return false;
  st->time_base = w.ctx->time_base;
  if (avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(w.fmt, nullptr) < 0)
    return false;
  // A frame the codec's threads still hold is replaced by a new buffer, not copied: every sample is
  // written again.
  auto writable_frame = [&] {
    if (w.frame->buf[0] != nullptr && av_frame_is_writable(w.frame)) return true;
    av_frame_unref(w.frame);
    w.frame->format = pix;
    // The unref above cleared format and size, which the buffer allocation needs.
    w.frame->width = width;
    w.frame->height = height;
    return av_frame_get_buffer(w.frame, 0) >= 0;
  };
  if (codec.mjpeg) {
    // The colour conversion gets the codec's threads too.
    w.sws = sws_alloc_context();
    if (!w.sws) return false;
    av_opt_set_int(w.sws, "srcw", width, 0);
    av_opt_set_int(w.sws, "srch", height, 0);
    av_opt_set_int(w.sws, "src_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(w.sws, "dstw", width, 0);
    av_opt_set_int(w.sws, "dsth", height, 0);
    av_opt_set_int(w.sws, "dst_format", pix, 0);
    av_opt_set_int(w.sws, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(w.sws, "threads", codec.threads, 0);
    if (sws_init_context(w.sws, nullptr, nullptr) < 0 || !(w.source = av_frame_alloc())) return false;
    w.source->format = AV_PIX_FMT_BGR24;
    w.source->width = width;
    w.source->height = height;
    w.source->linesize[0] = width * 3;
    const int* coefs = sws_getCoefficients(SWS_CS_DEFAULT);
    // Same matrix on both sides, with limited-range handling for the source and full range for the
    // output; 1 << 16 is 1.0 for contrast and saturation.
    sws_setColorspaceDetails(w.sws, coefs, 0, coefs, 1, 0, 1 << 16, 1 << 16);
  }
  std::int64_t pts = 0;
  for (const std::uint8_t* rows : frames) {
    if (!writable_frame()) return false;
    if (w.sws) {
      w.source->data[0] = const_cast<std::uint8_t*>(rows);  // read only
      if (sws_scale_frame(w.sws, w.frame, w.source) < 0) return false;
    } else {
      // The frame's rows may be padded, so the copy goes row by row with separate strides.
      av_image_copy_plane(w.frame->data[0], w.frame->linesize[0], rows, width * 3, width * 3, height);
    }
    w.frame->pts = pts++;
    if (codec.mjpeg) w.frame->quality = w.ctx->global_quality;
    if (avcodec_send_frame(w.ctx, w.frame) < 0 || !w.drain(st)) return false;
  }
  if (avcodec_send_frame(w.ctx, nullptr) < 0 || !w.drain(st)) return false;
  // The trailer completes the file after the last packet, and closing flushes buffered bytes so
  // that the sync below covers them.
  if (av_write_trailer(w.fmt) != 0 || avio_closep(&w.fmt->pb) < 0) return false;
  // Our writer makes its file durable before it replaces the target; so does the peer.
  const int fd = ::open(path.c_str(), O_RDONLY);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return synced;
}

int peer_read_avi_fn(const std::string& path, std::vector<std::uint8_t>& out, void (*each)(void*), void* user) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
  AVCodecContext* ctx = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  // Remains -1 if any set-up step breaks out to the shared clean-up.
  int frames = -1;
  do {
    if (avformat_find_stream_info(fmt, nullptr) < 0) break;
    const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) break;
    const AVCodec* dec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    ctx = avcodec_alloc_context3(dec);
    if (!ctx || avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) < 0) break;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx, dec, nullptr) < 0) break;
    const int w = ctx->width, h = ctx->height;
    // Only ever grows: a larger buffer keeps its size, with the picture packed at its start (320 x
    // 240 fills 230400 bytes).
    if (out.size() < std::size_t(w) * 3 * std::size_t(h)) out.resize(std::size_t(w) * 3 * std::size_t(h));
    frames = 0;
    bool failed = false;
    auto receive = [&] {
      while (avcodec_receive_frame(ctx, frame) >= 0) {
        // Builds the converter on the first frame and returns the same one until the pixel format
        // changes.
        sws = sws_getCachedContext(sws, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                                   nullptr, nullptr, nullptr);
        if (!sws) {
          failed = true;
          return;
        }
        std::uint8_t* dst[1] = {out.data()};
        const int dst_stride[1] = {w * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dst_stride);
        ++frames;
        each(user);
      }
    };
    while (!failed && av_read_frame(fmt, packet) >= 0) {
      // Packets the decoder refuses are skipped, so they show as a lower count, not as -1.
      if (packet->stream_index == stream && avcodec_send_packet(ctx, packet) >= 0) receive();
      av_packet_unref(packet);
    }
    avcodec_send_packet(ctx, nullptr);
    receive();
    if (failed) frames = -1;
  } while (false);
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&fmt);
  return frames;
}

}  // namespace bench
