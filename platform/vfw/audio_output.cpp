#include "platform/vfw/audio_output.h"

#include <SDL.h>

#include <atomic>

namespace platform::vfw {
namespace {
std::atomic<int> g_open{0};
}

bool AudioOutput::open(const WAVEFORMATEX& pcm) {
  close();
  if (pcm.wFormatTag != 1 || (pcm.wBitsPerSample != 8 && pcm.wBitsPerSample != 16) || pcm.nChannels < 1 ||
      pcm.nChannels > 8 || pcm.nSamplesPerSec == 0 || pcm.nSamplesPerSec > 384000) {
    why_ = "not a PCM format the output plays";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why_ = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = int(pcm.nSamplesPerSec);
  want.format = pcm.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = std::uint8_t(pcm.nChannels);
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    why_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  ++g_open;
  queued_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioOutput::queue(std::span<const std::uint8_t> pcm) {
  if (device_ == 0) return false;
  if (pcm.empty()) return true;
  if (SDL_QueueAudio(device_, pcm.data(), std::uint32_t(pcm.size())) != 0) return false;
  queued_ += pcm.size();
  return true;
}

void AudioOutput::pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

std::uint64_t AudioOutput::played() const {
  if (device_ == 0) return queued_;
  std::uint64_t left = SDL_GetQueuedAudioSize(device_);
  return left > queued_ ? 0 : queued_ - left;
}

void AudioOutput::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  --g_open;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioOutput::open_count() { return g_open; }

}  // namespace platform::vfw
