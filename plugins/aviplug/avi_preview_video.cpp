// kvPreviewVideo of the AVI plug-in: the host's save job compressed on the fly and played in an
// "AVIPLUGPNW" child window of the host's window: each frame asked from the host, reduced or compressed
// as the save would, shown decompressed; audio asked per frame and played as PCM. Playback runs on the
// caller's thread from the window's timer; its end (or a key or click in the window) ends the job with
// codes 29, 31 and 26 as a save does.
#include <cstring>
#include <memory>

#include "common/packed_dib.h"
#include "palette/pal_api.h"
#include "platform/core/handle_table.h"
#include "platform/vfw/audio_codec.h"
#include "platform/vfw/playback_engine.h"
#include "platform/vfw/video_decoder.h"
#include "platform/vfw/video_encoder.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/player_window.h"

namespace aviplug {
namespace {

constexpr LONG kModulePreviewPlay = 17109;

class PreviewSession final : public platform::vfw::PlaybackSource, public PlayerWindowHost {
 public:
  PreviewSession(vio::KvSaveInfo* job, vio::KvSaveProc proc) : job_(job), proc_(proc) {}

  // Steps up to the window; false (after the end codes) when the job cannot be played.
  bool start(HWND parent) {
    Locked<KvSaveOptions> o(job_->options);
    if (!o) return false;
    fourcc_ = o->combo > 0 ? o->fourcc : 0;
    quality_ = o->quality;
    depth_ = o->out_depth;
    // The preview uses no optimised palette and no palette file: those choices play with 6-6-6.
    reduce_ = depth_ == 8 && o->use_comm_pal != 0;
    palette_choice_ = o->comm_pal > 2 ? 1 : o->comm_pal;
    o.unlock();
    audio_ = (job_->streams & vio::kStreamAudio) && job_->has_audio;
    video_ = (job_->streams & vio::kStreamVideo) && job_->has_video;
    job_->audio_deliveries = audio_ ? std::uint32_t(job_->frame_count) : 0;
    job_->frame_deliveries = video_ ? std::uint32_t(job_->frame_count) : 0;
    BITMAPINFO want{};
    want.bmiHeader = frame_header(job_->width, job_->height, 24);
    began_ = true;
    if (send(vio::kSaveBegin, 0, 0, &want, nullptr) <= 0) return false;
    if (video_) {
      if (send(vio::kSaveVideoFormat, 0, 0, &want, nullptr) <= 0) return false;
      if (reduce_ && pal_GetCommPal(&palette_, palette_choice_) <= 0) return false;
      if (fourcc_ != 0 && !open_compressor()) return false;
    }
    if (audio_) {
      pcm_ = platform::vfw::acmPcmFormat(job_->audio_channels ? job_->audio_channels : 1, int(job_->audio_rate),
                                         job_->audio_bits == 8 ? 8 : 16);
      WAVEFORMATEX deliver = pcm_;
      if (send(vio::kSaveAudioBegin, 0, 0, &deliver, nullptr) <= 0) return false;
    }
    view_ = create_player_window(parent, *this);
    if (!view_) return report(kErrMci, kModulePreviewPlay, 102), false;
    platform::vfw::PlaybackSetup s;
    s.frames = job_->frame_count;
    s.micro_per_frame = job_->frame_rate ? std::int64_t(1000000) * 1000 / job_->frame_rate : 40000;
    s.video = video_;
    s.audio = audio_;
    s.pcm = pcm_;
    if (!engine_.start(s, this, 0)) return report(kErrMci, kModulePreviewPlay, 101), false;
    view_->run_timer(true);
    return true;
  }

  // Step 9: the end codes, the window and the session go (the window after its own event returns).
  void end() {
    if (ended_) return;
    ended_ = true;
    engine_.stop();
    if (began_) {
      if (video_) send(vio::kSaveVideoEnd, 0, 0, nullptr, nullptr);
      if (audio_) send(vio::kSaveAudioEnd, 0, 0, nullptr, nullptr);
      send(vio::kSaveEnd, 0, 0, nullptr, nullptr);
    }
    if (view_) {
      view_->run_timer(false);
      dispose_later(std::move(view_));
    }
  }
  bool ended() const { return ended_; }

  const std::uint8_t* frame(std::int32_t n) override {
    if (busy_) return nullptr;  // not re-entered while a frame is being made
    busy_ = true;
    const std::uint8_t* out = make_frame(n);
    busy_ = false;
    return out;
  }

  bool audio(std::int32_t packet, std::vector<std::uint8_t>& out) override {
    if (job_->frame_rate == 0) return false;
    platform::vfw::PacketRange range =
        platform::vfw::packet_samples(packet, job_->audio_rate, job_->frame_rate, job_->audio_length);
    std::int64_t a = range.first, b = range.end;
    if (b <= a) return true;
    WAVEFORMATEX w = pcm_;
    const std::uint8_t* samples = nullptr;
    if (send(vio::kSaveAudio, std::int32_t(a), std::int32_t(b - a), &w, &samples) <= 0 || samples == nullptr)
      return false;
    out.insert(out.end(), samples, samples + std::size_t(b - a) * pcm_.nBlockAlign);
    return true;
  }

  void on_timer() override {
    platform::vfw::PlaybackTick t = engine_.tick();
    if (t.show && view_) view_->show_frame(t.show);
    if (!engine_.playing()) end();
  }
  void on_stop_request() override { end(); }

 private:
  std::int32_t send(std::int32_t code, std::int32_t a, std::int32_t b, void* data, void* out) {
    return proc_(job_, code, a, b, data, out);
  }

  bool open_compressor() {
    platform::vfw::AVICOMPRESSOPTIONS o;
    o.fccType = platform::vfw::ICTYPE_VIDEO;
    o.fccHandler = fourcc_;
    o.dwQuality = platform::vfw::quality_from_percent(quality_);
    o.dwKeyFrameEvery = 1;
    o.dwFlags = platform::vfw::AVICOMPRESSF_KEYFRAMES | platform::vfw::AVICOMPRESSF_FRAME_BY_FRAME;
    BITMAPINFOHEADER in = frame_header(job_->width, job_->height, 24);
    if (platform::vfw::CreateVideoEncoder(o, in, job_->frame_rate, 1000, encoder_) != platform::vfw::AVIERR_OK ||
        !encoder_)
      return report(kErrCompressVideo, kModuleCompress, 202), false;
    send(vio::kSaveCompressedFormat, 0, 0, const_cast<std::uint8_t*>(encoder_->output_format().data()), nullptr);
    decoder_ = platform::vfw::ICOpenDecompressor(encoder_->output_format(), fourcc_);
    return decoder_ != nullptr || (report(kErrCodec, kModuleCompress, 202), false);
  }

  const std::uint8_t* make_frame(std::int32_t n) {
    BITMAPINFO want{};
    want.bmiHeader = frame_header(job_->width, job_->height, 24);
    const std::uint8_t* dib = nullptr;
    if (send(vio::kSaveFrame, n, 1, &want, &dib) <= 0 || dib == nullptr) return nullptr;
    common::PackedDib d;
    if (!common::view_packed_dib(dib, d)) return nullptr;
    BITMAPINFOHEADER h24 = frame_header(job_->width, job_->height, 24);
    std::vector<std::uint8_t> rows(common::dib_image_bytes(h24));
    if (d.header.biWidth != job_->width || common::dib_rows(d.header) != job_->height) return nullptr;
    if (d.header.biBitCount == 24) std::memcpy(rows.data(), d.bits.data(), std::min(rows.size(), d.bits.size()));
    else if (!common::dib_to_24(d, rows.data())) return nullptr;
    shown_.clear();
    if (reduce_) {
      // 8-bit output: the frame as the save reduces it, with the palette in use.
      BITMAPINFOHEADER h8 = frame_header(job_->width, job_->height, 8);
      std::vector<std::uint8_t> reduced(common::dib_image_bytes(h8));
      if (pal_GetDiffusionData(rows.data(), &h24, reduced.data(), palette_choice_) <= 0) return nullptr;
      platform::win::encode(shown_, h8);
      const auto* colours = reinterpret_cast<const std::uint8_t*>(palette_.bmiColors);
      shown_.insert(shown_.end(), colours, colours + 1024);
      shown_.insert(shown_.end(), reduced.begin(), reduced.end());
      return shown_.data();
    }
    if (encoder_) {
      // Compressed as the save would, then shown as the compressor's output decodes.
      std::vector<std::uint8_t> coded;
      bool ok = encoder_->encode(rows.data(), rows.size(), [&](platform::vfw::CodedFrame& c) {
        coded = std::move(c.data);
        return true;
      });
      std::vector<std::uint8_t> decoded;
      if (!ok || coded.empty() || !decoder_->decode_key(coded, decoded) || decoded.size() < rows.size()) return nullptr;
      rows.swap(decoded);
    }
    platform::win::encode(shown_, h24);
    shown_.insert(shown_.end(), rows.begin(), rows.begin() + std::ptrdiff_t(common::dib_image_bytes(h24)));
    return shown_.data();
  }

  vio::KvSaveInfo* job_;
  vio::KvSaveProc proc_;
  std::uint32_t fourcc_ = 0;
  int quality_ = 100, depth_ = 24, palette_choice_ = 0;
  bool reduce_ = false, audio_ = false, video_ = false, began_ = false, ended_ = false, busy_ = false;
  BITMAPINFO palette_{};
  WAVEFORMATEX pcm_{};
  std::unique_ptr<platform::vfw::VideoEncoder> encoder_;
  std::unique_ptr<platform::vfw::VideoDecoder> decoder_;
  std::unique_ptr<PlayerWindow> view_;
  platform::vfw::PlaybackEngine engine_;
  std::vector<std::uint8_t> shown_;
};

// One preview at a time, as one save job at a time; an ended one goes when the next begins.
std::unique_ptr<PreviewSession>& session() {
  static std::unique_ptr<PreviewSession> s;
  return s;
}

}  // namespace

std::int32_t preview_video(vio::Handle32 parent, vio::KvSaveInfo* job, vio::KvSaveProc proc) {
  if (job == nullptr || proc == nullptr || job->options == 0) return report(kErrMci, kModulePreviewPlay, 101);
  if (session() && !session()->ended()) return report(kErrMci, kModulePreviewPlay, 101);
  HWND window = parent ? static_cast<HWND>(platform::core::handle_lookup(parent)) : nullptr;
  auto s = std::make_unique<PreviewSession>(job, proc);
  if (!s->start(window)) {
    s->end();
    run_later([keep = s.release()] { delete keep; });
    return report(kErrMci, kModulePreviewPlay, 101);
  }
  session() = std::move(s);
  return 1;
}

}  // namespace aviplug
