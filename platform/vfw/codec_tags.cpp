#include "platform/vfw/codec_tags.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::vfw {
namespace {

// libavformat hands its tag tables out as opaque pointers; this is their element layout, which every
// release since the tables went public keeps. The walk checks each entry against the library's own lookup,
// so a changed layout gives an empty table rather than wrong codecs.
struct TagEntry {
  AVCodecID id;
  unsigned int tag;
};

std::vector<RiffTag> walk(const AVCodecTag* tags) {
  std::vector<RiffTag> out;
  const AVCodecTag* const list[] = {tags, nullptr};
  const auto* e = reinterpret_cast<const TagEntry*>(tags);
  for (int i = 0; e != nullptr && i < 4096 && e[i].id != AV_CODEC_ID_NONE; ++i) {
    if (e[i].tag != 0 && av_codec_get_id(list, e[i].tag) == AV_CODEC_ID_NONE) return {};
    out.push_back({int(e[i].id), e[i].tag});
  }
  return out;
}

FOURCC lower(FOURCC f) { return f | 0x20202020u; }

struct Table {
  std::vector<FOURCC> fourccs;  // as the table spells them
  std::vector<std::pair<FOURCC, AVCodecID>> by_lower;
};

const Table& table() {
  static const Table t = [] {
    Table out;
    for (const RiffTag& e : RiffTags(false)) {
      FOURCC f = e.tag;
      if (f == 0) continue;  // uncompressed DIB: no decompressor
      if (avcodec_find_decoder(AVCodecID(e.codec)) == nullptr) continue;
      bool seen =
          std::any_of(out.by_lower.begin(), out.by_lower.end(), [&](const auto& p) { return p.first == lower(f); });
      if (seen) continue;
      out.fourccs.push_back(f);
      out.by_lower.emplace_back(lower(f), AVCodecID(e.codec));
    }
    return out;
  }();
  return t;
}

}  // namespace

const std::vector<RiffTag>& RiffTags(bool audio) {
  static const std::vector<RiffTag> video = walk(avformat_get_riff_video_tags());
  static const std::vector<RiffTag> sound = walk(avformat_get_riff_audio_tags());
  return audio ? sound : video;
}

int DecoderCodecOf(FOURCC fcc) {
  if (fcc == 0) return 0;
  // The library's own lookup first (exact spelling before any case); then any spelling we listed.
  const AVCodecTag* const list[] = {avformat_get_riff_video_tags(), nullptr};
  AVCodecID id = av_codec_get_id(list, fcc);
  if (id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr) return int(id);
  for (const auto& [f, i] : table().by_lower)
    if (f == lower(fcc)) return int(i);
  return 0;
}

const std::vector<FOURCC>& ICDecompressorList() { return table().fourccs; }

}  // namespace platform::vfw
