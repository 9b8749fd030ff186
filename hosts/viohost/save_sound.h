// The sound a save job takes from a WAV file: the job's audio fields, and the host's answers to the audio
// codes of KvSaveProc (30 audio begins, 22 samples) while the save, or a preview of it, runs.
//   SaveSound s; if (!s.open("SOUND.wav", why)) ...; s.give_to(job, tag);
//   kvGetSaveOptionInfo(&job); ...the option pages...; s.fit_length(job); kvSaveVideo(owner, &job, proc);
// where proc answers codes 22 and 30 with s.answer(...). The length is fitted last because the options and the
// pages (the audio format dialog) may change the job's rate.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/viohost/wav_sound.h"
#include "plugins/vio_contract.h"

namespace viohost {

class SaveSound {
 public:
  // False with the reason, which names the file.
  bool open(const std::string& file, std::string& why);
  const std::string& file() const { return file_; }
  const WavSound& wav() const { return wav_; }

  // The job writes audio: format tag `tag` (1 PCM; 0 the plug-in's default audio format), with the file's
  // channels, rate and PCM bits.
  void give_to(vio::KvSaveInfo& job, std::uint32_t tag) const;
  // The job's audio length at its rate: the sound's, cut at the end of the last frame. True when it was cut.
  bool fit_length(vio::KvSaveInfo& job) const;
  // Answers code 30 (the PCM form the plug-in will ask for) and code 22 (a, b: first sample and count; data:
  // the form; out: receives the samples' address). 0 with `failure` (naming the file) when it cannot.
  std::int32_t answer(std::int32_t code, std::int32_t a, std::int32_t b, const void* data, void* out,
                      std::string& failure);

 private:
  WavSound wav_;
  std::string file_;
};

}  // namespace viohost
