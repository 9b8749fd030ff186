// ReadAudioBegin, ReadAudio and ReadAudioEnd of the AVI plug-in: PCM samples gathered across the chunks of
// audio stream 0. The audio compression manager of this port converts nothing but PCM.
#include <algorithm>
#include <cstring>

#include "platform/core/handle_table.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_reading.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {

using platform::vfw::AviReadStatus;

namespace {

struct AudioHandle {
  platform::vfw::AviRiffReader reader;
  int stream = -1;
  std::uint32_t block = 1;               // PCM bytes per block
  std::vector<std::uint64_t> starts;     // byte position of each chunk in the stream
  std::vector<std::uint8_t> output;
};

AudioHandle* audio_of(vio::KvReadHandle h) {
  return static_cast<AudioHandle*>(platform::core::handle_lookup(h, platform::core::HandleKind::Other));
}

}  // namespace

std::int32_t read_audio_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out) {
  if (handle_out) *handle_out = 0;
  if (info == nullptr || handle_out == nullptr) return report(kErrMemory, kModuleRead, 403);
  auto a = std::make_unique<AudioHandle>();
  if (a->reader.open(file_name_of(*info)) != AviReadStatus::Ok) return report(kErrOpen, kModuleRead, 401);
  const auto& c = a->reader.contents();
  a->stream = first_stream(c, platform::vfw::streamtypeAUDIO);
  if (a->stream < 0) return report(kErrOpen, kModuleRead, 401);
  const auto& s = c.streams[std::size_t(a->stream)];
  WAVEFORMATEX w;
  std::vector<std::uint8_t> f = s.format;
  f.resize(std::max<std::size_t>(f.size(), 18), 0);
  platform::win::decode(f, w);
  if (w.wFormatTag != 1 || w.nBlockAlign == 0) return report(kErrAudioCodec, kModuleRead, 402);
  a->block = w.nBlockAlign;
  std::uint64_t pos = 0;
  for (const auto& ref : s.samples) {
    a->starts.push_back(pos);
    pos += ref.size;
  }
  a->starts.push_back(pos);
  vio::KvReadHandle h = platform::core::handle_register(a.get(), platform::core::HandleKind::Other);
  if (h == 0) return report(kErrMemory, kModuleRead, 403);
  a.release();
  *handle_out = h;
  return 1;
}

std::int32_t read_audio(vio::KvFileInfo*, std::int32_t first, std::int32_t count, const std::uint8_t** data_out,
                        vio::KvReadHandle handle) {
  if (data_out) *data_out = nullptr;
  AudioHandle* a = audio_of(handle);
  if (a == nullptr || data_out == nullptr || first < 0 || count < 0) return report(kErrReadData, kModuleRead, 502);
  std::uint64_t begin = std::uint64_t(first) * a->block, bytes = std::uint64_t(count) * a->block;
  std::uint64_t total = a->starts.back();
  if (begin > total || bytes > total - begin) return report(kErrReadData, kModuleRead, 502);
  if (a->output.size() < bytes + 32) {
    try {
      a->output.resize(bytes + 32);
    } catch (const std::bad_alloc&) {
      return report(kErrMemory, kModuleRead, 501);
    }
  }
  const auto& s = a->reader.contents().streams[std::size_t(a->stream)];
  // The chunk that holds `begin`, then chunk by chunk.
  std::size_t i = std::size_t(std::upper_bound(a->starts.begin(), a->starts.end(), begin) - a->starts.begin());
  i = i == 0 ? 0 : i - 1;
  std::uint64_t done = 0;
  while (done < bytes && i < s.samples.size()) {
    std::uint64_t in_chunk = begin + done - a->starts[i];
    std::uint64_t n = std::min<std::uint64_t>(s.samples[i].size - in_chunk, bytes - done);
    if (!a->reader.read_at(s.samples[i].offset + in_chunk, a->output.data() + done, n))
      return report(kErrReadData, kModuleRead, 502);
    done += n;
    ++i;
  }
  if (done < bytes) return report(kErrReadData, kModuleRead, 502);
  *data_out = a->output.data();
  return 1;
}

std::int32_t read_audio_end(vio::KvFileInfo*, vio::KvReadHandle handle) {
  AudioHandle* a = audio_of(handle);
  if (a != nullptr) {
    platform::core::handle_release(handle);
    delete a;
  }
  return 1;
}

}  // namespace aviplug
