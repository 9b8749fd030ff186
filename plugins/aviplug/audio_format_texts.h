// Texts of audio formats as the plug-in shows them: the name of a format tag (the audio compression
// manager's, else "PCM" or "Unbekanntes ACM-Format ") and a format's description ("%d.%03d kHz, %d Bit,
// Mono " or "... Stereo "), for the file information, the compression page and the audio format dialog.
#pragma once

#include <string>

#include "platform/win/win_records.h"

namespace aviplug {

std::string audio_tag_name(WORD tag);
std::string audio_format_description(const WAVEFORMATEX& w);

}  // namespace aviplug
