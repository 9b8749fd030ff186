/*
 * Turns a format tag or a wave format into display text, taking the wording from the plug-in's
 * string table and codec names from the platform.
 */
#include "plugins/aviplug/audio_format_texts.h"

#include <cstdio>

#include "platform/vfw/audio_codec.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"

namespace aviplug {

std::string audio_tag_name(WORD tag) {
  if (tag == 1) return string_text(kStrPcm);
  std::string name = platform::vfw::acmTagName(tag);
  return name.empty() ? string_text(kStrUnknownAcm) : name;
}

std::string audio_format_description(const WAVEFORMATEX& w) {
  char out[96];
  std::string fmt = string_text(w.nChannels == 2 ? kStrStereoFormat : kStrMonoFormat);
  // The rate is split into thousands and remainder: 11025 gives 11 and 25, shown as 11.025.
  std::snprintf(out, sizeof out, fmt.c_str(), int(w.nSamplesPerSec / 1000), int(w.nSamplesPerSec % 1000),
                int(w.wBitsPerSample));
  return out;
}

}  // namespace aviplug
