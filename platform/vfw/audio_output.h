// Audio output of the playback stand-in over SDL2: one device opened for a PCM format, samples queued
// ahead, and the bytes the device has played, which is the clock that playback follows. Closing the output
// releases the device (and SDL's audio when no other output is open). SDL_AUDIODRIVER chooses the driver
// ("dummy" plays silently at the real rate).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/win/win_records.h"

namespace platform::vfw {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput() { close(); }

  // 8- or 16-bit PCM, 1 to 8 channels. False (with why()) when no device opens for it.
  bool open(const WAVEFORMATEX& pcm);
  bool is_open() const { return device_ != 0; }
  bool queue(std::span<const std::uint8_t> pcm);
  void pause(bool paused);
  // Bytes queued in all and bytes the device has taken from the queue.
  std::uint64_t queued() const { return queued_; }
  std::uint64_t played() const;
  void close();
  const std::string& why() const { return why_; }
  // Devices of this process open now (for checks that a stop released its device).
  static int open_count();

 private:
  std::uint32_t device_ = 0;
  std::uint64_t queued_ = 0;
  std::string why_;
};

}  // namespace platform::vfw
