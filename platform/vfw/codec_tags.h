// libavformat's RIFF tag tables (video FOURCCs and WAVE format tags with their libavcodec codecs), and which
// video FOURCCs the compression manager can decompress: every tag whose codec libavcodec has a decoder for.
#pragma once

#include <vector>

#include "platform/vfw/vfw_types.h"

namespace platform::vfw {

struct RiffTag {
  int codec;  // an AVCodecID
  unsigned tag;
};
// The entries of the video or the audio table in their order (empty if the table cannot be walked).
const std::vector<RiffTag>& RiffTags(bool audio);

// The libavcodec codec id (an AVCodecID) for a FOURCC compared without case, or 0 when no decoder takes it.
int DecoderCodecOf(FOURCC fcc);
// Every FOURCC with a decoder, as the table spells it, each once (without regard to case).
const std::vector<FOURCC>& ICDecompressorList();

}  // namespace platform::vfw
