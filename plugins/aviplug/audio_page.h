// The save-option page "Audio" of the French build (dialog 105): the sound's sampling rate, channels and
// sample size as three groups of choices, read from the job when the page opens and written back into the
// job when it is left or applied. AudioPage is the logic against its controls; the wx page is an adapter.
#pragma once

#include <cstdint>

#include "plugins/vio_contract.h"

namespace aviplug {

constexpr std::uint32_t kAudioPageDialogId = 105;
constexpr std::uint32_t kAudioPageHelpContext = 12;
constexpr std::int32_t kAudioPageNumber = 102;
enum AudioPageControl : int {
  kIdRate8000 = 133,
  kIdRate11025 = 134,
  kIdRate22050 = 135,
  kIdRate44100 = 136,
  kIdMono = 137,
  kIdStereo = 138,
  kIdBits8 = 139,
  kIdBits16 = 140,
};

// One choice of a group: its control and the value it stands for.
struct AudioChoice {
  int id;
  std::uint32_t value;
};
// A group of choices, the one taken for a value none of them has, and the job's field it sets.
struct AudioGroup {
  const AudioChoice* choices;
  int count;
  int otherwise;  // index into choices
  enum Field { kRate, kChannels, kBits } field;
};
extern const AudioGroup kAudioGroups[3];

class AudioPageControls {
 public:
  virtual ~AudioPageControls() = default;
  virtual void set_checked(int id, bool on) = 0;
  virtual bool checked(int id) const = 0;
  // The group boxes and their eight buttons.
  virtual void enable_all(bool on) = 0;
};

class AudioPage {
 public:
  AudioPage(vio::KvSaveInfo* job, AudioPageControls& controls);
  void init();
  std::int32_t notify(std::int32_t code);

 private:
  void follow_streams();
  vio::KvSaveInfo* job_;
  AudioPageControls& c_;
};

}  // namespace aviplug
