// kvPlayBegin, kvPlayAction and kvPlayEnd of the AVI plug-in: an AVI file played in a host window, the
// way the platform's MCI digital-video device would play it, on the stand-in's playback engine: frames from
// the plug-in's own reading, audio as the PCM it reads, shown in an "AVIPLUGPNW" child window.
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"
#include "platform/vfw/playback_engine.h"
#include "platform/win/global_memory.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/aviplug_api.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/aviplug/player_window.h"

namespace aviplug {

using namespace platform::win;

namespace {

// Plays an AVI file in a child window by linking the plug-in's frame and sound readers to a
// playback engine. Beginning playback opens the readers and the window, registers the device and
// stores its id in a small global block, and that block is the caller's handle. Actions and the
// end call go from the block back to the device. While playing, a window timer drives the engine,
// which pulls frames and PCM from the device through its source methods. One stored position is
// shared by playing, seeking and stepping, so each continues where the last one left off.
constexpr LONG kModuleMci = 17106;

// The window and the engine are both given this object's address, so it has to stay in place until
// close has stopped the engine and dropped the window.
class MciDevice final : public platform::vfw::PlaybackSource, public PlayerWindowHost {
 public:
  ~MciDevice() override { close(); }

  // The readers work on the device's own copy of the file record. Video and the window are
  // required, but a failed audio open only leaves audio_ at 0, and play then runs silent. After a
  // false return the destructor cleans up whatever was opened.
  bool open(const vio::KvFileInfo& file, HWND window) {
    info_ = file;
    window_ = window;
    if (read_video_begin(&info_, &video_, nullptr) != 1) return false;
    if (info_.has_audio && read_audio_begin(&info_, &audio_) != 1) audio_ = 0;
    static unsigned counter = 0;
    char alias[32];
    std::snprintf(alias, sizeof alias, string_text(kStrMciAlias).c_str(),
                  unsigned(reinterpret_cast<std::uintptr_t>(window) & 0xFFFF), ++counter & 0xFFFF);
    alias_ = alias;
    view_ = create_player_window(window, *this);
    return view_ != nullptr;
  }

  void close() {
    // The engine stops first because it pulls data from the readers ended below. Zeroing the
    // handles afterwards makes a second close harmless. No notification goes out from here, unlike
    // from stop.
    engine_.stop();
    view_.reset();
    if (video_) read_video_end(&info_, video_);
    if (audio_) read_audio_end(&info_, audio_);
    video_ = audio_ = 0;
  }

  // Actions of kvPlayAction; false when the device reports a failure.
  bool play(HWND notify) {
    notify_ = notify;
    platform::vfw::PlaybackSetup s;
    s.frames = std::int32_t(info_.frame_count);
    // The rate is in thousandths of a frame per second: 25000 gives 1000000 * 1000 / 25000 = 40000
    // microseconds. A rate of 0 falls back to that same 40000.
    s.micro_per_frame = info_.frame_rate ? std::int64_t(1000000) * 1000 / info_.frame_rate : 40000;
    s.video = video_on_;
    s.audio = audio_on_ && audio_ != 0 && info_.audio_bits != 0;
    s.pcm.wFormatTag = 1;
    s.pcm.nChannels = info_.audio_channels;
    s.pcm.nSamplesPerSec = DWORD(info_.audio_rate);
    s.pcm.wBitsPerSample = info_.audio_bits;
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 44100 Hz the next line makes
    // 176400 bytes per second.
    s.pcm.nBlockAlign = WORD(info_.audio_channels * info_.audio_bits / 8);
    s.pcm.nAvgBytesPerSec = s.pcm.nSamplesPerSec * s.pcm.nBlockAlign;
    if (!engine_.start(s, this, position_, reverse_, speed_)) return false;
    // The timer has to start before the first tick, because on_timer turns it off when playback is
    // already over. Calling on_timer directly shows the first frame without waiting for a timer
    // interval.
    view_->run_timer(true);
    on_timer();
    return true;
  }
  void stop() {
    // Read before the engine stops, so that the aborted notice is sent only when a running
    // playback was cut short. position_ keeps the value of the last tick.
    bool was = engine_.playing();
    engine_.stop();
    view_->run_timer(false);
    if (was && notify_) notify_window(notify_, kMciNotifyAborted);
    notify_ = nullptr;
  }
  void pause() { engine_.pause(); }
  bool seek(std::int32_t frame) {
    // Playback ends even when the frame turns out to be out of range; in that case position_ and
    // the picture stay as they were.
    stop();
    if (frame < 0 || std::uint32_t(frame) >= info_.frame_count) return false;
    position_ = frame;
    return show(frame);
  }
  std::int32_t position() const { return engine_.playing() ? engine_.position() : position_; }
  void repaint() { view_->repaint(); }
  // These flags are read when play starts, so a change during playback waits for the next play.
  // The same holds for speed and direction.
  void switches(bool video, bool audio) {
    video_on_ = video;
    audio_on_ = audio;
  }
  void fit() { view_->fit_to_parent(); }
  bool set_speed(std::int32_t speed) {
    if (speed <= 0) return false;
    speed_ = speed;
    return true;
  }
  void set_reverse(bool on) { reverse_ = on; }
  void step(std::int32_t frames, bool forward) {
    stop();
    // Widened to 64 bits so the sum cannot overflow before it is clamped to the file. With 100
    // frames, 10 forward from 95 lands on 99, and 10 back from 5 lands on 0.
    std::int64_t to = std::int64_t(position_) + (forward ? frames : -frames);
    to = std::max<std::int64_t>(0, std::min<std::int64_t>(to, std::int64_t(info_.frame_count) - 1));
    position_ = std::int32_t(to);
    show(position_);
  }
  bool playing() const { return engine_.playing(); }
  bool has_audio_device() const { return engine_.has_audio_device(); }

  // PlaybackSource
  const std::uint8_t* frame(std::int32_t n) override {
    const std::uint8_t* dib = nullptr;
    return read_video(&info_, n, &dib, video_) == 1 ? dib : nullptr;
  }
  bool audio(std::int32_t packet, std::vector<std::uint8_t>& out) override {
    if (audio_ == 0 || info_.frame_rate == 0) return false;
    platform::vfw::PacketRange range =
        platform::vfw::packet_samples(packet, info_.audio_rate, info_.frame_rate, info_.audio_length);
    std::int64_t a = range.first, b = range.end;
    // An empty range counts as success with nothing added, while false means that there is no
    // audio or that reading failed.
    if (b <= a) return true;
    const std::uint8_t* pcm = nullptr;
    if (read_audio(&info_, std::int32_t(a), std::int32_t(b - a), &pcm, audio_) != 1) return false;
    std::size_t block = std::size_t(info_.audio_channels) * info_.audio_bits / 8;
    // Samples are appended, so what the caller already holds in out is kept. For 1764 samples of
    // 16-bit stereo this adds 1764 * 4 = 7056 bytes.
    out.insert(out.end(), pcm, pcm + std::size_t(b - a) * block);
    return true;
  }

  // PlayerWindowHost
  void on_timer() override {
    platform::vfw::PlaybackTick t = engine_.tick();
    if (t.show) view_->show_frame(t.show);
    if (engine_.playing()) {
      position_ = engine_.position();
      return;
    }
    // The engine has finished or failed, so its last position is kept for position() and the next
    // play. Clearing notify_ below limits the notice to one per play.
    position_ = engine_.position();
    view_->run_timer(false);
    if (notify_) notify_window(notify_, t.failed ? kMciNotifyAborted : kMciNotifySuccessful);
    notify_ = nullptr;
  }
  void on_stop_request() override { stop(); }

 private:
  bool show(std::int32_t n) {
    const std::uint8_t* dib = frame(n);
    if (dib == nullptr) return false;
    view_->show_frame(dib);
    return true;
  }

  vio::KvFileInfo info_{};
  HWND window_ = nullptr, notify_ = nullptr;
  vio::KvReadHandle video_ = 0, audio_ = 0;
  std::unique_ptr<PlayerWindow> view_;
  platform::vfw::PlaybackEngine engine_;
  std::int32_t position_ = 0, speed_ = 1000;
  bool reverse_ = false, video_on_ = true, audio_on_ = true;
  std::string alias_;  // string 208 with the window and a count: two devices on one window differ
};

// The 16-byte play handle: device (the MciDevice's handle), host window, a value not used, reverse flag.
MciDevice* device_of(vio::Handle32 handle, HGLOBAL* block = nullptr) {
  // A block that cannot be locked or is under 16 bytes gives null, as does an id that the handle
  // table does not know, so callers have to test the result.
  auto* p = static_cast<std::uint8_t*>(GlobalLock(handle));
  if (p == nullptr || GlobalSize(handle) < 16) {
    if (p) GlobalUnlock(handle);
    return nullptr;
  }
  vio::Handle32 device = platform::core::load_le32(p);
  GlobalUnlock(handle);
  if (block) *block = handle;
  return static_cast<MciDevice*>(platform::core::handle_lookup(device, platform::core::HandleKind::Other));
}

}  // namespace

std::int32_t play_begin(vio::KvFileInfo* info, vio::Handle32 window, vio::Handle32* handle_out) {
  if (handle_out) *handle_out = 0;
  if (info == nullptr || handle_out == nullptr) return report(kErrMemory, kModuleMci, 104);
  // GHND zero-fills the block, so the reverse flag at offset 12 starts at 0, matching the device's
  // initial direction.
  HGLOBAL block = GlobalAlloc(GHND, 16);
  if (block == 0) return report(kErrMemory, kModuleMci, 104);
  HWND w = window ? static_cast<HWND>(platform::core::handle_lookup(window)) : nullptr;
  auto device = std::make_unique<MciDevice>();
  if (w == nullptr) {
    GlobalFree(block);
    return report(kErrMci, kModuleMci, 102);
  }
  if (!device->open(*info, w)) {
    GlobalFree(block);
    return report(kErrMci, kModuleMci, 101);
  }
  // The unique_ptr keeps ownership until the id is stored in the block, so each earlier return
  // destroys the device and closes its readers.
  vio::Handle32 id = platform::core::handle_register(device.get(), platform::core::HandleKind::Other);
  if (id == 0) {
    GlobalFree(block);
    return report(kErrMemory, kModuleMci, 104);
  }
  auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
  platform::core::store_le32(p, id);
  platform::core::store_le32(p + 4, window);
  GlobalUnlock(block);
  device.release();
  *handle_out = block;
  return 1;
}

// An unknown handle or action returns 1 like a success; errors are reported just for a failed
// start, seek or speed. The meaning of value1 depends on the action: a window handle for start, a
// frame for seek, an address for position.
std::int32_t play_action(vio::KvFileInfo*, std::int32_t action, std::intptr_t value1, std::intptr_t value2,
                         vio::Handle32 handle) {
  MciDevice* d = device_of(handle);
  if (d == nullptr) return 1;
  switch (action) {
    case vio::kPlayStart: {
      HWND notify = value1 ? static_cast<HWND>(platform::core::handle_lookup(vio::Handle32(value1))) : nullptr;
      if (!d->play(notify)) return report(kErrMci, kModuleMci, 201);
      return 1;
    }
    case vio::kPlayStop: d->stop(); return 1;
    case vio::kPlayPause: d->pause(); return 1;
    case vio::kPlaySeek: return d->seek(std::int32_t(value1)) ? 1 : report(kErrMci, kModuleMci, 202);
    case vio::kPlayPosition:
      if (value1 != 0) *reinterpret_cast<std::int32_t*>(value1) = d->position();
      return 1;
    case vio::kPlayRepaint: d->repaint(); return 1;
    case vio::kPlaySwitches: d->switches(value1 != 0, value2 != 0); return 1;
    case vio::kPlayFit: d->fit(); return 1;
    case vio::kPlaySpeed: return d->set_speed(std::int32_t(value1)) ? 1 : report(kErrMci, kModuleMci, 204);
    case vio::kPlayReverse: {
      d->set_reverse(value1 != 0);
      auto* p = static_cast<std::uint8_t*>(GlobalLock(handle));
      if (p) platform::core::store_le32(p + 12, value1 != 0 ? 1 : 0);
      GlobalUnlock(handle);
      return 1;
    }
    case vio::kPlayStep: d->step(std::int32_t(value1), value2 != 0); return 1;
    default: return 1;
  }
}

std::int32_t play_end(vio::KvFileInfo*, vio::Handle32 handle) {
  if (MciDevice* d = device_of(handle)) {
    // The id is looked up from the pointer and released before the delete, so the table does not
    // keep an entry for a destroyed device. The block is freed even when no device was found.
    vio::Handle32 id = platform::core::handle_find(d);
    platform::core::handle_release(id);
    delete d;
  }
  if (handle) GlobalFree(handle);
  return 0;
}

}  // namespace aviplug
