// Builds without a toolkit have no audio format dialog: the default audio format stays.
#include "plugins/aviplug/audio_format_chooser.h"

namespace aviplug {

std::int32_t choose_audio_format(HWND) { return 0; }

}  // namespace aviplug
