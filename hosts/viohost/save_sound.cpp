/*
 * Describes an opened WAV file to a save job and serves its samples when the plug-in calls back.
 * open comes first, since the other steps read wav_; fit_length then replaces the length give_to
 * set, using the job's rate at that time.
 */
#include "hosts/viohost/save_sound.h"

#include <algorithm>
#include <new>

namespace viohost {

bool SaveSound::open(const std::string& file, std::string& why) {
  file_ = file;
  if (wav_.open(file, why)) return true;
  why = file + ": " + why;
  return false;
}

void SaveSound::give_to(vio::KvSaveInfo& job, std::uint32_t tag) const {
  job.has_audio = 1;
  job.streams |= vio::kStreamAudio;
  job.audio_tag = tag;
  job.audio_channels = wav_.channels();
  job.audio_rate = wav_.rate();
  job.audio_bits = wav_.pcm_bits();
  job.audio_length = std::uint32_t(wav_.frames());
}

bool SaveSound::fit_length(vio::KvSaveInfo& job) const {
  const std::uint64_t sound = wav_.frames_at(job.audio_rate);
  // frame_rate counts thousandths of a frame per second: 50 frames at 25000 and 44100 Hz give 50 *
  // 44100 * 1000 / 25000 = 88200 samples. A rate of 0 sets no limit.
  const std::uint64_t video =
      job.frame_rate == 0 ? sound
                          : std::uint64_t(std::max(job.frame_count, 0)) * job.audio_rate * 1000 / job.frame_rate;
  // The cap keeps the length within a signed 32-bit number, as the sample positions in answer are.
  job.audio_length = std::uint32_t(std::min<std::uint64_t>({sound, video, 0x7FFFFFFF}));
  return video < sound;
}

std::int32_t SaveSound::answer(std::int32_t code, std::int32_t a, std::int32_t b, const void* data, void* out,
                               std::string& failure) {
  const auto* want = static_cast<const WAVEFORMATEX*>(data);
  std::string why;
  if (want == nullptr) {
    why = "the plug-in named no form for the sound";
  } else if (code == vio::kSaveAudioBegin) {
    if (wav_.can_deliver(*want, why)) return 1;
  } else if (code == vio::kSaveAudio) {
    // Checked while still signed, because the casts below would turn a negative number into a huge
    // position.
    if (a < 0 || b < 0 || out == nullptr) {
      why = "the plug-in asked for samples outside the sound";
    } else {
      try {  // never into the plug-in that called back
        if (const std::uint8_t* p = wav_.deliver(std::uint64_t(a), std::uint32_t(b), *want, why)) {
          *static_cast<const std::uint8_t**>(out) = p;
          return 1;
        }
      } catch (const std::bad_alloc&) {
        why = "not enough memory for its samples";
      }
    }
  } else {
    return 1;
  }
  failure = file_ + ": " + why;
  return 0;
}

}  // namespace viohost
