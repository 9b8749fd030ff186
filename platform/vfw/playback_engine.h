// The playback engine of the stand-in: plays frames and PCM packets that a source delivers, both driven
// by the stream's clock (the audio device's played bytes when there is audio, else the wall clock). The
// caller's window calls tick() from its timer; each tick asks only for the frame now due, so frames are
// dropped when decoding falls behind, while audio packets are queued ahead in order and never skipped.
//
//   engine.start(setup, &source, 0);  ...  timer: auto t = engine.tick(); if (t.show) paint(t.show);
//   if (t.ended) engine.stop();         // stop() releases the audio device
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/vfw/audio_output.h"
#include "platform/win/win_records.h"

namespace platform::vfw {

class PlaybackSource {
 public:
  virtual ~PlaybackSource() = default;
  // Packed DIB of frame n (uncompressed), the source's until the next call; nullptr on failure.
  virtual const std::uint8_t* frame(std::int32_t n) = 0;
  // PCM of audio packet p (the samples of frame p) appended to `out`; false on failure.
  virtual bool audio(std::int32_t packet, std::vector<std::uint8_t>& out) = 0;
};

// The samples of audio packet p, one frame's worth: [first, end) at `rate` samples per second and
// `frame_rate` frames per 1000 seconds, at most to `length`.
struct PacketRange {
  std::int64_t first = 0, end = 0;
};
PacketRange packet_samples(std::int64_t packet, std::int64_t rate, std::int64_t frame_rate, std::int64_t length);

struct PlaybackSetup {
  std::int32_t frames = 0;
  std::int64_t micro_per_frame = 40000;
  bool video = true;
  bool audio = false;
  WAVEFORMATEX pcm{};  // the packets' format when `audio`
};

struct PlaybackTick {
  const std::uint8_t* show = nullptr;  // a frame newly due, to be painted
  std::int32_t frame = -1;
  bool ended = false;   // the last frame was shown and its time (and the audio) is over
  bool failed = false;  // the source failed
};

class PlaybackEngine {
 public:
  // Starts at `from` (backwards towards frame 0 with `reverse`, which plays no audio); `speed` in
  // thousandths of the normal rate. False when nothing can play.
  bool start(const PlaybackSetup& setup, PlaybackSource* source, std::int32_t from, bool reverse = false,
             std::int32_t speed = 1000);
  PlaybackTick tick();
  void pause();
  void resume();
  // Ends playback and releases the audio device; the position stays.
  void stop();
  bool playing() const { return playing_; }
  std::int32_t position() const { return position_; }
  bool has_audio_device() const { return output_.is_open(); }
  const std::vector<std::int32_t>& shown() const { return shown_; }

 private:
  std::int64_t clock_micro() const;
  void feed_audio();

  PlaybackSetup setup_;
  PlaybackSource* source_ = nullptr;
  AudioOutput output_;
  bool playing_ = false, paused_ = false, reverse_ = false, audio_done_ = false;
  std::int32_t from_ = 0, position_ = 0, next_packet_ = 0, speed_ = 1000;
  std::chrono::steady_clock::time_point started_;
  std::int64_t paused_micro_ = 0;    // clock kept while paused
  std::vector<std::int32_t> shown_;  // frames painted in this run, in order
};

}  // namespace platform::vfw
