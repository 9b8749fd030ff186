/*
 * Turns coded audio into PCM and PCM into coded audio with FFmpeg, choosing the codec by the
 * format tag of a WAVEFORMATEX. The two static open functions check the formats and then hand out
 * a decoder or an encoder. Decoding takes a chunk through an optional parser, the codec and a
 * resampler; encoding takes PCM through a resampler, a sample queue and the codec. Output is
 * appended to the caller's vector, and a stream has to be finished with an empty chunk or the
 * `end` flag, since samples wait inside these stages. The acm functions answer questions about
 * tags from the same lookup that opening uses.
 */
#include "platform/vfw/audio_codec.h"

#include <algorithm>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/vfw/codec_tags.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform::vfw {
namespace {

// This tag says only that the real one lies in the extra bytes; AudioDecoder::open digs it out,
// and acmEncoderTags leaves it out.
constexpr WORD kWaveExtensible = 0xFFFE;
// Both sides of a conversion, coded and PCM, are held to these two limits before a codec is
// opened.
constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 768000;

// The library wants a list of tables ended by a null pointer. The first entry with the tag wins,
// and an unknown tag gives AV_CODEC_ID_NONE.
AVCodecID codec_of_tag(WORD tag) {
  const AVCodecTag* const list[] = {avformat_get_riff_audio_tags(), nullptr};
  return av_codec_get_id(list, tag);
}

// FFmpeg has no packed 24-bit sample format, so 24 bits travel as 32 and are repacked at the
// edges: append_pcm on the way out, encode on the way in. NONE marks a depth that acmPcmSupported
// refuses.
AVSampleFormat pcm_sample_format(int bits) {
  switch (bits) {
    case 8: return AV_SAMPLE_FMT_U8;
    case 16: return AV_SAMPLE_FMT_S16;
    case 24:
    case 32: return AV_SAMPLE_FMT_S32;
    default: return AV_SAMPLE_FMT_NONE;
  }
}

// Samples of `fmt` (packed) to the host's PCM; 24 bits are made from 32 by dropping the lowest byte.
void append_pcm(const std::uint8_t* data, int samples, int channels, int bits, std::vector<std::uint8_t>& out) {
  std::size_t values = std::size_t(samples) * std::size_t(channels);
  if (bits != 24) {
    out.insert(out.end(), data, data + values * std::size_t(bits / 8));
    return;
  }
  // With little-endian samples the lowest byte comes first, so the copy starts at byte 1 of each
  // four: 00 11 22 33 becomes 11 22 33. Two stereo samples are 4 values, 16 bytes in and 12 out.
  std::size_t at = out.size();
  out.resize(at + values * 3);
  for (std::size_t i = 0; i < values; ++i) std::memcpy(&out[at + i * 3], data + i * 4 + 1, 3);
}

// Owns one conversion context. A null `swr` means that none is open, which the decoder uses to
// tell whether a frame has come since its last start.
struct Resampler {
  SwrContext* swr = nullptr;
  Resampler() = default;
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;
  ~Resampler() { close(); }
  void close() { swr_free(&swr); }
  bool open(const AVChannelLayout& in_layout, AVSampleFormat in_fmt, int in_rate, const AVChannelLayout& out_layout,
            AVSampleFormat out_fmt, int out_rate) {
    // Also sets the pointer to null, which makes the next call allocate a new context instead of
    // changing an old one.
    swr_free(&swr);
    // This release takes the layouts without const; it does not change them.
    if (swr_alloc_set_opts2(&swr, const_cast<AVChannelLayout*>(&out_layout), out_fmt, out_rate,
                            const_cast<AVChannelLayout*>(&in_layout), in_fmt, in_rate, 0, nullptr) < 0)
      return false;
    return swr_init(swr) >= 0;
  }
};

// Decodes a stream chunk by chunk. `open` keeps everything that `start` needs, so that `reset` can
// build the codec again without the caller's help. The resampler is opened late, by the first
// decoded frame, because only that frame tells the sample format, rate and layout the codec really
// gives.
class AvAudioDecoder final : public AudioDecoder {
 public:
  // `open` can fail half way, so members may still be null here; these calls accept that.
  ~AvAudioDecoder() override {
    av_parser_close(parser_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&ctx_);
    av_channel_layout_uninit(&out_layout_);
  }

  // The format and extra bytes are copied before `start` runs, because it reads them from the
  // members, now and at each reset.
  bool open(AVCodecID id, const WAVEFORMATEX& w, std::span<const std::uint8_t> extra, const WAVEFORMATEX& pcm,
            std::string& why) {
    codec_ = avcodec_find_decoder(id);
    if (codec_ == nullptr) return (why = "no decoder for the format"), false;
    pcm_ = pcm;
    extra_.assign(extra.begin(), extra.end());
    wave_ = w;
    av_channel_layout_default(&out_layout_, pcm.nChannels);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_ || !start()) return (why = "the decoder does not open"), false;
    return true;
  }

  bool decode(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) override {
    // An empty chunk ends the stream. The stages are emptied in the order the data flows: the
    // parser's last packet must reach the codec before the null packet, after which the codec
    // takes no more until a reset, and the resampler's tail comes last.
    if (chunk.empty()) {
      if (parser_ != nullptr && !parse({}, out)) return false;
      if (avcodec_send_packet(ctx_, nullptr) < 0) return false;
      if (!drain(out)) return false;
      return flush_resampler(out);
    }
    if (parser_ != nullptr) return parse(chunk, out);
    return send(chunk.data(), chunk.size(), out);
  }

  // Builds the codec anew, so a half-gathered packet in the parser and samples held in the
  // resampler go too, and nothing from before a seek leaks into what follows.
  void reset() override { start(); }

 private:
  // Tears down what is there, then opens codec and parser from the saved format. The context
  // fields have to be set before avcodec_open2, since raw formats such as ADPCM have no header of
  // their own to give channels, rate or block size.
  bool start() {
    av_parser_close(parser_);
    parser_ = nullptr;
    avcodec_free_context(&ctx_);
    // The next frame opens it again, for the format the restarted decoder gives.
    resampler_.close();
    ctx_ = avcodec_alloc_context3(codec_);
    if (ctx_ == nullptr) return false;
    ctx_->sample_rate = int(wave_.nSamplesPerSec);
    av_channel_layout_default(&ctx_->ch_layout, wave_.nChannels);
    ctx_->block_align = wave_.nBlockAlign;
    ctx_->bit_rate = std::int64_t(wave_.nAvgBytesPerSec) * 8;
    ctx_->bits_per_coded_sample = wave_.wBitsPerSample;
    if (!extra_.empty()) {
      // The context owns this block and frees it with itself, so it must come from FFmpeg's
      // allocator and cannot point into `extra_`. The zeroed padding is there because the
      // library's bit readers may run past the end.
      ctx_->extradata = static_cast<std::uint8_t*>(av_mallocz(extra_.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (ctx_->extradata == nullptr) return false;
      std::memcpy(ctx_->extradata, extra_.data(), extra_.size());
      ctx_->extradata_size = int(extra_.size());
    }
    if (avcodec_open2(ctx_, codec_, nullptr) < 0) return false;
    // Formats whose chunks need not hold whole packets (MPEG audio, AAC ...) go through the codec's parser.
    parser_ = av_parser_init(codec_->id);
    return true;
  }

  // Cuts the chunk into packets and sends each on. A packet may begin in one call and end in
  // another, the parser keeping the part between. An empty chunk makes it give up what it still
  // holds.
  bool parse(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) {
    // The parser may read beyond the data it is given, so it gets a copy with zeroed padding
    // behind it.
    std::vector<std::uint8_t> padded(chunk.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    if (!chunk.empty()) std::memcpy(padded.data(), chunk.data(), chunk.size());
    const std::uint8_t* p = padded.data();
    int left = int(chunk.size());
    do {
      std::uint8_t* pkt = nullptr;
      int pkt_size = 0;
      int used = av_parser_parse2(parser_, ctx_, &pkt, &pkt_size, p, left, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      if (used < 0) return false;
      p += used;
      left -= used;
      // `pkt` can point into `padded` or into the parser's own buffer, so it is used before the
      // next parser call; `send` copies it.
      if (pkt_size > 0 && !send(pkt, std::size_t(pkt_size), out)) return false;
      // When flushing, `left` is 0 from the start, so the loop condition cannot end the loop. It
      // runs until the parser has no packet left to give.
      if (chunk.empty() && pkt_size == 0) break;
    } while (left > 0 || chunk.empty());
    return true;
  }

  bool send(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    // av_new_packet takes an int and adds the padding to it, so the sum has to fit as well.
    if (size > std::size_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) return false;
    if (av_new_packet(packet_, int(size)) != 0) return false;
    std::memcpy(packet_->data, data, size);
    int r = avcodec_send_packet(ctx_, packet_);
    av_packet_unref(packet_);
    // A damaged packet is skipped: the samples around it still come.
    if (r < 0 && r != AVERROR_INVALIDDATA) return false;
    // Taking all frames out after each packet leaves the codec room for the next. Otherwise
    // avcodec_send_packet would in time answer EAGAIN, which counts as a failure above.
    return drain(out);
  }

  bool drain(std::vector<std::uint8_t>& out) {
    for (;;) {
      int r = avcodec_receive_frame(ctx_, frame_);
      // EAGAIN means that the codec wants more input, EOF that it is empty after the null packet.
      // Both are the normal end of this loop.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      // Damaged data ends the loop for this packet but not the stream, as in `send`; other errors
      // are passed on.
      if (r < 0) return r == AVERROR_INVALIDDATA;
      bool ok = convert(out);
      av_frame_unref(frame_);
      if (!ok) return false;
    }
  }

  bool convert(std::vector<std::uint8_t>& out) {
    if (resampler_.swr == nullptr &&
        !resampler_.open(frame_->ch_layout, AVSampleFormat(frame_->format), frame_->sample_rate, out_layout_,
                         pcm_sample_format(pcm_.wBitsPerSample), int(pcm_.nSamplesPerSec)))
      return false;
    // An upper bound that includes samples the resampler still holds from earlier frames, so it
    // can exceed what this frame alone would give.
    int room = swr_get_out_samples(resampler_.swr, frame_->nb_samples);
    return run(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples, room, out);
  }

  bool flush_resampler(std::vector<std::uint8_t>& out) {
    // No frame was ever decoded, so there is no tail to fetch.
    if (resampler_.swr == nullptr) return true;
    int room = swr_get_out_samples(resampler_.swr, 0);
    return room <= 0 || run(nullptr, 0, room, out);
  }

  // One resampler step, with a null `in` fetching only what is buffered. `room` counts samples per
  // channel, and fewer may come back.
  bool run(const std::uint8_t** in, int in_samples, int room, std::vector<std::uint8_t>& out) {
    if (room < 0) return false;
    // The size before repacking: 24-bit stereo needs 4 * 2 = 8 bytes a sample here, though the
    // caller receives 6.
    int sample_bytes = av_get_bytes_per_sample(pcm_sample_format(pcm_.wBitsPerSample)) * pcm_.nChannels;
    std::vector<std::uint8_t> buffer(std::size_t(room) * std::size_t(sample_bytes) + 64);
    // One pointer is enough, because the PCM formats used here are packed, with all channels
    // interleaved in one plane.
    std::uint8_t* dst[1] = {buffer.data()};
    int got = swr_convert(resampler_.swr, dst, room, in, in_samples);
    if (got < 0) return false;
    append_pcm(buffer.data(), got, pcm_.nChannels, pcm_.wBitsPerSample, out);
    return true;
  }

  const AVCodec* codec_ = nullptr;
  AVCodecContext* ctx_ = nullptr;
  AVCodecParserContext* parser_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  Resampler resampler_;
  // `wave_` is the coded side, which `start` reads; `pcm_` is what the caller wants to receive.
  WAVEFORMATEX wave_{}, pcm_{};
  std::vector<std::uint8_t> extra_;
  AVChannelLayout out_layout_{};
};

// Encodes PCM in pieces of whatever length the caller has. The queue stands between resampler and
// codec because a codec may insist on a fixed number of samples per frame, which the caller's
// pieces need not match.
class AvAudioEncoder final : public AudioEncoder {
 public:
  ~AvAudioEncoder() override {
    av_audio_fifo_free(fifo_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&ctx_);
  }

  // The order matters: the codec is opened before the resampler, the frame size and `describe`,
  // which rely on values that avcodec_open2 settles.
  bool open(AVCodecID id, WORD tag, const WAVEFORMATEX& target, const WAVEFORMATEX& input, std::string& why) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) return (why = "no encoder for the format"), false;
    ctx_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!ctx_ || !frame_ || !packet_) return (why = "out of memory"), false;
    ctx_->sample_rate = int(target.nSamplesPerSec);
    av_channel_layout_default(&ctx_->ch_layout, target.nChannels);
    // The codec's first listed sample format is taken, and the resampler converts to it, so the
    // caller's depth need not suit the codec.
    ctx_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // Only MP3 takes its bit rate from the target: 16000 bytes a second become 128000 bits. Other
    // codecs keep their own default.
    if (target.nAvgBytesPerSec != 0 && id == AV_CODEC_ID_MP3) ctx_->bit_rate = std::int64_t(target.nAvgBytesPerSec) * 8;
    else if (id == AV_CODEC_ID_MP3) ctx_->bit_rate = 128000;
    if (codec->supported_samplerates != nullptr) {
      bool ok = false;
      // The list ends with 0; a null list means that the codec names no restriction. The rate is
      // refused here, not changed to a near one.
      for (const int* r = codec->supported_samplerates; *r != 0; ++r) ok = ok || *r == ctx_->sample_rate;
      if (!ok) return (why = "the encoder does not take the sample rate"), false;
    }
    if (avcodec_open2(ctx_, codec, nullptr) < 0) return (why = "the encoder does not open"), false;
    if (!resampler_.open(layout_of(input.nChannels), pcm_sample_format(input.wBitsPerSample), int(input.nSamplesPerSec),
                         ctx_->ch_layout, ctx_->sample_fmt, ctx_->sample_rate))
      return (why = "the PCM cannot be converted"), false;
    input_ = input;
    // 4096 is only the starting size; av_audio_fifo_write enlarges the queue when more arrives.
    fifo_ = av_audio_fifo_alloc(ctx_->sample_fmt, target.nChannels, 4096);
    if (fifo_ == nullptr) return (why = "out of memory"), false;
    // A frame size of 0 means that the codec takes any length, as PCM does; the samples are then
    // cut into pieces of 1024.
    frame_size_ = ctx_->frame_size > 0 ? ctx_->frame_size : 1024;
    describe(id, tag);
    return true;
  }

  const std::vector<std::uint8_t>& format() const override { return format_; }
  const WAVEFORMATEX& wave() const override { return wave_; }

  // Queues the new samples, then encodes as many full frames as the queue holds. What is left
  // waits for the next call, so a short piece may add nothing to `out`.
  bool encode(std::span<const std::uint8_t> pcm, bool end, std::vector<std::uint8_t>& out) override {
    if (!pcm.empty()) {
      std::vector<std::uint8_t> in24;
      const std::uint8_t* src = pcm.data();
      std::size_t bytes = pcm.size();
      if (input_.wBitsPerSample == 24) {
        // Packed 24-bit samples become 32-bit ones for the converter.
        std::size_t values = bytes / 3;
        in24.resize(values * 4);
        for (std::size_t i = 0; i < values; ++i) {
          // The added byte is the lowest one, so the value keeps its scale: 11 22 33 becomes 00 11
          // 22 33.
          in24[i * 4] = 0;
          std::memcpy(&in24[i * 4 + 1], src + i * 3, 3);
        }
        src = in24.data();
        bytes = in24.size();
      }
      int frame_bytes = av_get_bytes_per_sample(pcm_sample_format(input_.wBitsPerSample)) * input_.nChannels;
      // Counts whole samples over all channels. With 16-bit stereo, 10 bytes give 10 / 4 = 2
      // samples, and the odd 2 bytes are not carried over, so pieces should end on a sample
      // boundary.
      int samples = int(bytes / std::size_t(frame_bytes));
      if (!push(&src, samples)) return false;
    }
    // At the end the resampler's tail has to enter the queue before the loop below empties it to
    // the last, shorter frame.
    if (end && !push(nullptr, 0)) return false;
    while (av_audio_fifo_size(fifo_) >= frame_size_ || (end && av_audio_fifo_size(fifo_) > 0))
      if (!encode_frame(out)) return false;
    if (end) {
      // The null frame tells the codec that no more input comes, so that `receive` also gets the
      // packets it held back.
      if (avcodec_send_frame(ctx_, nullptr) < 0) return false;
      return receive(out);
    }
    return true;
  }

 private:
  static AVChannelLayout layout_of(int channels) {
    AVChannelLayout l{};
    av_channel_layout_default(&l, channels);
    return l;
  }

  // Resamples into a temporary buffer in the codec's sample format and queues the result. A null
  // `in` with 0 samples fetches the resampler's tail.
  bool push(const std::uint8_t** in, int samples) {
    int room = swr_get_out_samples(resampler_.swr, samples);
    if (room < 0) return false;
    std::uint8_t** planes = nullptr;
    // The extra sample keeps the request above 0 when there is no room to report, since the
    // library refuses to allocate a buffer for no samples.
    if (av_samples_alloc_array_and_samples(&planes, nullptr, ctx_->ch_layout.nb_channels, room + 1, ctx_->sample_fmt,
                                           0) < 0)
      return false;
    int got = swr_convert(resampler_.swr, planes, room + 1, in, samples);
    bool ok = got >= 0 && (got == 0 || av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes), got) == got);
    // All planes lie in one block that starts at the first, so that block goes first and the
    // pointer array after it.
    av_freep(&planes[0]);
    av_freep(&planes);
    return ok;
  }

  // Moves one frame from the queue into the codec. `encode` calls it only with a full frame
  // waiting, or at the end with at least one sample.
  bool encode_frame(std::vector<std::uint8_t>& out) {
    int n = std::min(av_audio_fifo_size(fifo_), frame_size_);
    bool whole = (ctx_->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) == 0;
    // If the codec allows no short last frame, the frame keeps its full length: with 500 samples
    // left of 1152, it still says 1152 and the last 652 stay silent. The silence must be written
    // before the samples are read over it.
    frame_->nb_samples = whole && ctx_->frame_size > 0 ? frame_size_ : n;
    frame_->format = ctx_->sample_fmt;
    frame_->sample_rate = ctx_->sample_rate;
    if (av_channel_layout_copy(&frame_->ch_layout, &ctx_->ch_layout) < 0) return false;
    if (av_frame_get_buffer(frame_, 0) < 0) return false;
    // The last frame of a codec with fixed frames is filled up with silence.
    av_samples_set_silence(frame_->extended_data, 0, frame_->nb_samples, ctx_->ch_layout.nb_channels, ctx_->sample_fmt);
    bool ok = av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->extended_data), n) == n &&
              avcodec_send_frame(ctx_, frame_) >= 0;
    // Clears the frame's fields as well as its buffer, which is why they are all set again for
    // each frame. The codec holds its own reference if it still needs the samples.
    av_frame_unref(frame_);
    return ok && receive(out);
  }

  bool receive(std::vector<std::uint8_t>& out) {
    for (;;) {
      int r = avcodec_receive_packet(ctx_, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Packets are joined without a mark between them; a caller cannot tell from `out` where one
      // ends.
      out.insert(out.end(), packet_->data, packet_->data + packet_->size);
      av_packet_unref(packet_);
    }
  }

  // The WAVEFORMATEX that files carry for the encoder's output, as the usual writers fill it.
  void describe(AVCodecID id, WORD tag) {
    wave_.wFormatTag = tag;
    wave_.nChannels = WORD(ctx_->ch_layout.nb_channels);
    wave_.nSamplesPerSec = DWORD(ctx_->sample_rate);
    int bits = av_get_bits_per_sample(id);
    // Codecs without a fixed number of bits per sample, such as MP3, report 0, and the field then
    // says 0 too.
    wave_.wBitsPerSample = WORD(bits > 0 ? bits : 0);
    std::vector<std::uint8_t> extra(ctx_->extradata, ctx_->extradata + std::max(ctx_->extradata_size, 0));
    if (id == AV_CODEC_ID_MP3) {
      // MPEGLAYER3WAVEFORMAT: id, flags, block size, frames per block, codec delay.
      wave_.nBlockAlign = 1;
      wave_.nAvgBytesPerSec = DWORD(ctx_->bit_rate / 8);
      // Replaces whatever extradata the codec gave. The fields lie at offsets 0, 2, 6, 8 and 10,
      // packed without gaps into 12 bytes.
      extra.assign(12, 0);
      platform::core::store_le16(&extra[0], 1);
      platform::core::store_le32(&extra[2], 2);
      // Whole bytes, rounded down: 144 * 128000 / 44100 gives 417.
      platform::core::store_le16(&extra[6], WORD(144 * ctx_->bit_rate / ctx_->sample_rate));
      platform::core::store_le16(&extra[8], 1);
      platform::core::store_le16(&extra[10], 1393);
    } else if (ctx_->block_align > 0) {
      wave_.nBlockAlign = WORD(ctx_->block_align);
      // With frames, one block covers frame_size samples: 44100 Hz, 1024-byte blocks and 2041
      // samples a block give 22125 bytes a second. Without them a block is one sample over all
      // channels, so 44100 * 4 = 176400 for 16-bit stereo.
      wave_.nAvgBytesPerSec = ctx_->frame_size > 0
                                  ? DWORD(std::int64_t(ctx_->sample_rate) * ctx_->block_align / ctx_->frame_size)
                                  : DWORD(std::int64_t(ctx_->sample_rate) * ctx_->block_align);
      // This format's extra bytes carry the number of samples in a block, filled in here when the
      // codec has left no extradata.
      if (id == AV_CODEC_ID_ADPCM_IMA_WAV && extra.empty()) {
        extra.assign(2, 0);
        platform::core::store_le16(&extra[0], WORD(ctx_->frame_size));
      }
    } else {
      // The lower limit of 1 keeps the block size from being 0 when the codec reports no bits per
      // sample.
      wave_.nBlockAlign = WORD(std::max(1, bits * wave_.nChannels / 8));
      wave_.nAvgBytesPerSec =
          ctx_->bit_rate > 0 ? DWORD(ctx_->bit_rate / 8) : DWORD(wave_.nBlockAlign * wave_.nSamplesPerSec);
    }
    // cbSize has to be set before the header is encoded, as readers use it to find the end of the
    // extra bytes behind it.
    wave_.cbSize = WORD(extra.size());
    format_.clear();
    platform::win::encode(format_, wave_);
    format_.insert(format_.end(), extra.begin(), extra.end());
  }

  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  // Samples already in the codec's format and rate, waiting for a full frame.
  AVAudioFifo* fifo_ = nullptr;
  Resampler resampler_;
  WAVEFORMATEX input_{}, wave_{};
  // The encoded header followed by the extra bytes, complete once `open` has succeeded.
  std::vector<std::uint8_t> format_;
  int frame_size_ = 1024;
};

}  // namespace

bool acmPcmSupported(const WAVEFORMATEX& pcm) {
  return pcm.wFormatTag == WAVE_FORMAT_PCM && pcm_sample_format(pcm.wBitsPerSample) != AV_SAMPLE_FMT_NONE &&
         pcm.nChannels >= 1 && pcm.nChannels <= kMaxChannels && pcm.nSamplesPerSec >= 1 &&
         pcm.nSamplesPerSec <= DWORD(kMaxRate);
}

WAVEFORMATEX acmPcmFormat(int channels, int rate, int bits) {
  return platform::win::pcm_wave_format(channels, rate, bits);
}

bool acmTagDecodes(WORD tag) {
  AVCodecID id = codec_of_tag(tag);
  return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
}

bool acmTagEncodes(WORD tag) {
  AVCodecID id = codec_of_tag(tag);
  return id != AV_CODEC_ID_NONE && avcodec_find_encoder(id) != nullptr;
}

// An empty string means that the tag is unknown or its codec has no long name.
std::string acmTagName(WORD tag) {
  if (tag == WAVE_FORMAT_PCM) return "PCM";
  AVCodecID id = codec_of_tag(tag);
  const AVCodecDescriptor* d = id == AV_CODEC_ID_NONE ? nullptr : avcodec_descriptor_get(id);
  return d && d->long_name ? d->long_name : std::string();
}

// PCM is answered as it stands, without extra bytes. Anything that can be decoded gets 16 bits at
// its own rate and channel count, so no rate conversion or mixing is proposed.
bool acmSuggestPcm(const WAVEFORMATEX& source, WAVEFORMATEX& pcm) {
  if (source.nChannels < 1 || source.nChannels > kMaxChannels || source.nSamplesPerSec == 0 ||
      source.nSamplesPerSec > DWORD(kMaxRate))
    return false;
  if (source.wFormatTag == WAVE_FORMAT_PCM) {
    pcm = source;
    pcm.cbSize = 0;
    return true;
  }
  if (!acmTagDecodes(source.wFormatTag)) return false;
  pcm = acmPcmFormat(source.nChannels, int(source.nSamplesPerSec), 16);
  return true;
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::span<const std::uint8_t> format, const WAVEFORMATEX& pcm,
                                                 std::string& why) {
  if (format.size() < 16) return (why = "audio format too short"), nullptr;
  std::vector<std::uint8_t> f18(format.begin(),
                                format.begin() + std::ptrdiff_t(std::min<std::size_t>(format.size(), 18)));
  f18.resize(18, 0);
  WAVEFORMATEX w;
  platform::win::decode(f18, w);
  // cbSize comes from the data and may promise more than is there: with cbSize 22 in a 30-byte
  // format, only 12 bytes are taken.
  std::size_t extra = format.size() > 18 ? std::min<std::size_t>(w.cbSize, format.size() - 18) : 0;
  WORD tag = w.wFormatTag;
  // The extra part holds 2 bytes of valid bits and 4 of channel mask, then the sub-format GUID,
  // whose first two bytes are the ordinary tag. Hence offset 6, and 22 bytes for the whole.
  if (tag == kWaveExtensible && extra >= 22) tag = platform::core::load_le16(format.data() + 18 + 6);
  if (!acmPcmSupported(pcm)) return (why = "the PCM asked for cannot be made"), nullptr;
  if (w.nChannels < 1 || w.nChannels > kMaxChannels || w.nSamplesPerSec == 0 || w.nSamplesPerSec > DWORD(kMaxRate))
    return (why = "audio format out of range"), nullptr;
  AVCodecID id = codec_of_tag(tag);
  // One tag stands for several sample layouts, so the depth decides: 8 bits are unsigned, the
  // wider ones signed and little-endian. Any other depth is refused just below.
  if (tag == WAVE_FORMAT_PCM) {
    // PCM through the same path: the decoder of its sample layout.
    id = w.wBitsPerSample == 8    ? AV_CODEC_ID_PCM_U8
         : w.wBitsPerSample == 16 ? AV_CODEC_ID_PCM_S16LE
         : w.wBitsPerSample == 24 ? AV_CODEC_ID_PCM_S24LE
         : w.wBitsPerSample == 32 ? AV_CODEC_ID_PCM_S32LE
                                  : AV_CODEC_ID_NONE;
  }
  if (id == AV_CODEC_ID_NONE) return (why = "no decoder for the format"), nullptr;
  auto d = std::make_unique<AvAudioDecoder>();
  if (!d->open(id, w, format.subspan(18, extra), pcm, why)) return nullptr;
  return d;
}

std::unique_ptr<AudioEncoder> AudioEncoder::open(const WAVEFORMATEX& target, const WAVEFORMATEX& input,
                                                 std::string& why) {
  if (!acmPcmSupported(input)) return (why = "the PCM delivered cannot be converted"), nullptr;
  if (target.nChannels < 1 || target.nChannels > kMaxChannels || target.nSamplesPerSec == 0 ||
      target.nSamplesPerSec > DWORD(kMaxRate))
    return (why = "audio format out of range"), nullptr;
  AVCodecID id = codec_of_tag(target.wFormatTag);
  if (id == AV_CODEC_ID_NONE) return (why = "no encoder for the format"), nullptr;
  auto e = std::make_unique<AvAudioEncoder>();
  if (!e->open(id, target.wFormatTag, target, input, why)) return nullptr;
  return e;
}

// Lists PCM first, then each tag for which the library has an audio encoder.
std::vector<WORD> acmEncoderTags() {
  std::vector<WORD> out = {WAVE_FORMAT_PCM};
  // The tags a WAVE file can name, in the table's order, each once.
  for (const RiffTag& e : RiffTags(true)) {
    if (e.tag == 0 || e.tag > 0xFFFF || e.tag == kWaveExtensible) continue;
    WORD tag = WORD(e.tag);
    // Opening goes by the tag alone, so an entry counts only if its tag leads back to the same
    // codec.
    if (codec_of_tag(tag) != AVCodecID(e.codec)) continue;  // a later spelling of a tag already taken
    const AVCodec* c = avcodec_find_encoder(AVCodecID(e.codec));
    if (c == nullptr || c->type != AVMEDIA_TYPE_AUDIO) continue;
    // PCM is in the list from the start, and this check keeps the table from adding it again.
    if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
  }
  return out;
}

}  // namespace platform::vfw
