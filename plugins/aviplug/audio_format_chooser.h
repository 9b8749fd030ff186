// The audio format dialog of the AVI plug-in ("FORMAT_CHOOSE", caption "Audioformat"): a format tag out
// of those libavcodec can encode, one of its attribute sets (rate, channels, bits), and named formats kept
// in the settings file. AudioFormatChooser is the logic against its controls; the wx dialog is an adapter,
// run by choose_audio_format, which replaces the default audio format on OK and writes "AcmFormat" either way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_window.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {

enum AudioChooserControl : int {
  kIdAcmName = 100,
  kIdAcmFormat = 101,
  kIdAcmAttributes = 102,
  kIdAcmSaveAs = 103,
  kIdAcmRemove = 104,
  kIdAcmHelp = 9,
};
constexpr std::size_t kAcmFormatSizeLimit = 50;  // WAVEFORMATEX with its extra bytes
constexpr std::uint32_t kAcmChooseHelpContext = 14;

class AudioChooserControls {
 public:
  virtual ~AudioChooserControls() = default;
  virtual void set_items(int id, const std::vector<std::string>& items) = 0;
  virtual void select(int id, int index) = 0;
  virtual int selected(int id) const = 0;
  virtual void enable(int id, bool on) = 0;
};

class AudioFormatChooser {
 public:
  AudioFormatChooser(AudioChooserControls& controls, const AudioFormat& start);
  void init();
  void on_format_selected();
  void on_attributes_selected();
  void on_name_selected();
  void save_as(const std::string& name);
  void remove_name();
  const AudioFormat& chosen() const { return chosen_; }
  // The attribute sets a tag offers (for tests and the dialog).
  static std::vector<AudioFormat> attributes_of(WORD tag);

 private:
  void fill_attributes(WORD tag);
  void load_names();
  AudioChooserControls& c_;
  AudioFormat chosen_;
  std::vector<WORD> tags_;
  std::vector<AudioFormat> attributes_;
  std::vector<std::pair<std::string, AudioFormat>> names_;
};

// Runs the dialog over `owner`; 1 when a format was chosen (it is then the default audio format).
std::int32_t choose_audio_format(HWND owner);

}  // namespace aviplug
