/*
 * Runs one playback at a time against a clock that restarts from zero with each start(). tick()
 * tops up the audio queue, reads the clock, turns the elapsed time into a frame number counted
 * from the starting frame, and asks the source for that frame only if it differs from the last one
 * shown. While the audio device is open its played bytes are the clock; otherwise steady time
 * scaled by the speed is, added to the time kept in paused_micro_. Pausing and running out of
 * audio both store the clock there, so time continues without a jump.
 */
#include "platform/vfw/playback_engine.h"

#include <algorithm>

namespace platform::vfw {
namespace {
constexpr std::int64_t kAudioAheadMicro = 500000;  // audio queued ahead of the clock
}

// Both ends come from the same truncating formula, so neighbouring packets meet without gap or
// overlap. At 44100 samples and 29970 frames per 1000 seconds, packet 0 is [0, 1471) and packet 1
// is [1471, 2942).
PacketRange packet_samples(std::int64_t packet, std::int64_t rate, std::int64_t frame_rate, std::int64_t length) {
  if (frame_rate <= 0) return {};
  auto at = [&](std::int64_t p) { return std::clamp<std::int64_t>(p * rate * 1000 / frame_rate, 0, length); };
  return {at(packet), at(packet + 1)};
}

bool PlaybackEngine::start(const PlaybackSetup& setup, PlaybackSource* source, std::int32_t from, bool reverse,
                           std::int32_t speed) {
  stop();
  if (source == nullptr || setup.frames <= 0 || setup.micro_per_frame <= 0) return false;
  setup_ = setup;
  source_ = source;
  reverse_ = reverse;
  speed_ = std::clamp<std::int32_t>(speed, 1, 100000);
  from_ = std::clamp<std::int32_t>(from, 0, setup.frames - 1);
  position_ = from_;
  next_packet_ = from_;
  shown_.clear();
  audio_done_ = !setup.audio || reverse || speed_ != 1000;
  // Audio follows the normal rate forwards only; otherwise the wall clock leads.
  if (!audio_done_ && !output_.open(setup.pcm)) audio_done_ = true;
  paused_ = false;
  paused_micro_ = 0;
  started_ = std::chrono::steady_clock::now();
  playing_ = true;
  feed_audio();
  return true;
}

std::int64_t PlaybackEngine::clock_micro() const {
  if (paused_) return paused_micro_;
  if (output_.is_open() && setup_.pcm.nAvgBytesPerSec != 0)
    return std::int64_t(output_.played() * 1000000 / setup_.pcm.nAvgBytesPerSec);
  auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
  return paused_micro_ + elapsed.count() * speed_ / 1000;
}

void PlaybackEngine::feed_audio() {
  if (!output_.is_open()) return;
  // The lead in bytes: at 176400 bytes per second, half a second is 88200.
  const std::uint64_t ahead = std::uint64_t(kAudioAheadMicro) * setup_.pcm.nAvgBytesPerSec / 1000000;
  std::vector<std::uint8_t> pcm;
  while (next_packet_ < setup_.frames && output_.queued() - output_.played() < ahead) {
    pcm.clear();
    if (!source_->audio(next_packet_++, pcm) || !output_.queue(pcm)) {
      next_packet_ = setup_.frames;  // a failing source ends the audio, not the video
      break;
    }
  }
  if (next_packet_ >= setup_.frames && output_.played() >= output_.queued()) {
    // All audio played: the wall clock goes on from where the audio ended.
    paused_micro_ = clock_micro();
    // Store the clock before closing: once the device is closed, clock_micro() reads wall time
    // instead.
    started_ = std::chrono::steady_clock::now();
    output_.close();
    audio_done_ = true;
  }
}

PlaybackTick PlaybackEngine::tick() {
  PlaybackTick t;
  if (!playing_) return t;
  feed_audio();
  const std::int64_t now = clock_micro();
  // Capped at the frame count before narrowing to 32 bits. With 40000 microseconds per frame, a
  // clock of 130000 gives 3 steps, so a start at frame 10 makes 13 due.
  const std::int32_t steps = std::int32_t(std::min<std::int64_t>(now / setup_.micro_per_frame, setup_.frames));
  std::int32_t due = reverse_ ? std::max(0, from_ - steps) : std::min(setup_.frames - 1, from_ + steps);
  if (setup_.video && (shown_.empty() || due != shown_.back())) {
    // Only the frame now due: those between it and the last one shown are dropped.
    t.show = source_->frame(due);
    if (t.show == nullptr) {
      t.failed = true;
      stop();
      return t;
    }
    t.frame = due;
    shown_.push_back(due);
  }
  position_ = due;
  // Counts the starting frame too, so the final frame keeps its full duration before the end is
  // reported.
  const std::int32_t span = reverse_ ? from_ + 1 : setup_.frames - from_;
  bool time_over = now >= std::int64_t(span) * setup_.micro_per_frame;
  bool last_shown = !setup_.video || (!shown_.empty() && shown_.back() == (reverse_ ? 0 : setup_.frames - 1));
  if (time_over && last_shown && audio_done_) {
    t.ended = true;
    playing_ = false;
    output_.close();
  }
  return t;
}

void PlaybackEngine::pause() {
  if (!playing_ || paused_) return;
  paused_micro_ = clock_micro();
  paused_ = true;
  output_.pause(true);
}

void PlaybackEngine::resume() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  started_ = std::chrono::steady_clock::now();
  output_.pause(false);
}

void PlaybackEngine::stop() {
  playing_ = false;
  paused_ = false;
  output_.close();
}

}  // namespace platform::vfw
