/*
 * Plays raw PCM through SDL2's audio queue and derives a playback position from it. open must
 * succeed before queue accepts anything; queue then adds to a running byte total, and played
 * subtracts what SDL still holds. ALSA's error messages are captured in a mutex-guarded string so
 * that a failed open can report them through why_.
 */
#include "platform/vfw/audio_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform::vfw {
namespace {
std::atomic<int> g_open{0};

// The sound library writes its complaints (no device, an unknown PCM) to the terminal by itself; they are
// kept instead, and the last one joins the reason a device did not open.
std::mutex g_alsa_mutex;
std::string g_alsa_last;

// Runs inside the sound library, so the text is formatted on the stack, cut to 255 characters,
// before the lock is taken.
void keep_alsa_message(const char*, int, const char*, int, const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_alsa_mutex);
  g_alsa_last = text;
}

// The handler is installed once per process, but the stored message is cleared on each call, so an
// old complaint cannot join a new failure.
void quiet_alsa() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&keep_alsa_message); });
  std::lock_guard<std::mutex> lock(g_alsa_mutex);
  g_alsa_last.clear();
}

std::string with_alsa_reason(std::string why) {
  std::lock_guard<std::mutex> lock(g_alsa_mutex);
  if (!g_alsa_last.empty()) why += (why.empty() ? "" : " (") + g_alsa_last + (why.empty() ? "" : ")");
  return why;
}
}  // namespace

bool AudioOutput::open(const WAVEFORMATEX& pcm) {
  close();
  if (pcm.wFormatTag != 1 || (pcm.wBitsPerSample != 8 && pcm.wBitsPerSample != 16) || pcm.nChannels < 1 ||
      pcm.nChannels > 8 || pcm.nSamplesPerSec == 0 || pcm.nSamplesPerSec > 384000) {
    why_ = "not a PCM format the output plays";
    return false;
  }
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why_ = with_alsa_reason(SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = int(pcm.nSamplesPerSec);
  want.format = pcm.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = std::uint8_t(pcm.nChannels);
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    why_ = with_alsa_reason(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  ++g_open;
  queued_ = 0;
  // SDL opens devices paused, so without this call queued samples would never play.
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

// With 8000 bytes queued and 3000 still waiting, the result is 5000. After close it returns the
// whole total, since close leaves queued_ alone.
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
  // Balances the SDL_InitSubSystem of the open that succeeded; SDL counts these calls.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioOutput::open_count() { return g_open; }

}  // namespace platform::vfw
