// Fuzz target of viohost's WAV reader: any bytes as a sound file, then a few pieces in the file's own form
// and in converted forms, at the start, in the middle and past the end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "hosts/viohost/wav_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::core::UniqueFd fd(::memfd_create("wav", MFD_CLOEXEC));
  if (!fd || !platform::core::write_full(fd.get(), data, size)) return 0;
  viohost::WavSound s;
  std::string why;
  if (!s.open(std::move(fd), why)) return 0;
  const WAVEFORMATEX forms[] = {
      platform::win::pcm_wave_format(s.channels(), s.rate(), s.pcm_bits()),
      platform::win::pcm_wave_format(1, 8000, 8),
      platform::win::pcm_wave_format(2, 44100, 16),
  };
  for (const WAVEFORMATEX& want : forms) {
    if (!s.can_deliver(want, why)) continue;
    const std::uint64_t length = s.frames_at(want.nSamplesPerSec);
    for (std::uint64_t first : {std::uint64_t(0), length / 2, length}) s.deliver(first, 64, want, why);
  }
  return 0;
}
