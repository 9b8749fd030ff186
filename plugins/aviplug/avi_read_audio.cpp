// ReadAudioBegin, ReadAudio and ReadAudioEnd of the AVI plug-in: PCM samples gathered across the chunks of
// audio stream 0; compressed audio decoded into the PCM its format suggests. A first pass over the stream
// counts the samples each chunk decodes to, so any range is found again by decoding from a few chunks
// before it (MP3 frames lean on the ones before them); reading on in order goes on where it stopped.
#include <algorithm>
#include <cstring>

#include "platform/core/handle_table.h"
#include "platform/vfw/audio_codec.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_reading.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {

using platform::vfw::AviReadStatus;

namespace {

// Chunks decoded and thrown away before the one a range starts in.
constexpr std::size_t kPrimingChunks = 4;

struct AudioHandle {
  platform::vfw::AviRiffReader reader;
  int stream = -1;
  std::uint32_t block = 1;            // PCM bytes per block
  std::vector<std::uint64_t> starts;  // byte position of each chunk in the stream
  std::vector<std::uint8_t> output;
  // Compressed audio: the decoder, the first PCM sample of each chunk (and the total at the end), and the
  // PCM decoded so far from chunk `next_chunk`'s predecessors, starting at sample `cache_first`.
  std::unique_ptr<platform::vfw::AudioDecoder> decoder;
  WAVEFORMATEX pcm{};
  std::vector<std::int64_t> chunk_first;
  std::vector<std::uint8_t> cache;
  std::int64_t cache_first = 0;
  std::size_t next_chunk = 0;
  bool ended = false;
  bool cache_valid = false;
};

const std::vector<platform::vfw::AviSampleRef>& chunks_of(AudioHandle& a) {
  return a.reader.contents().streams[std::size_t(a.stream)].samples;
}

// Decodes the next chunk (or the end of the stream) into `out`; false on a read or codec failure.
bool decode_next(AudioHandle& a, std::vector<std::uint8_t>& out) {
  const auto& chunks = chunks_of(a);
  if (a.next_chunk >= chunks.size()) {
    a.ended = true;
    return a.decoder->decode({}, out);
  }
  const auto& ref = chunks[a.next_chunk++];
  std::vector<std::uint8_t> data(ref.size);
  if (!a.reader.read_at(ref.offset, data.data(), ref.size)) return false;
  return data.empty() || a.decoder->decode(data, out);
}

// Starts the cache at chunk i, after decoding the chunks before it from `prime_from` for their state.
bool seek_chunk(AudioHandle& a, std::size_t i, std::size_t prime_from) {
  a.decoder->reset();
  a.ended = false;
  a.cache_valid = false;
  a.next_chunk = prime_from;
  std::vector<std::uint8_t> scratch;
  while (a.next_chunk < i) {
    scratch.clear();
    if (!decode_next(a, scratch)) return false;
  }
  a.cache.clear();
  a.cache_first = a.chunk_first[i];
  a.cache_valid = true;
  return true;
}

// Decodes on until the cache reaches sample `until` or the stream ends. A chunk whose output differs in
// length from the first pass (a decoder that needed more history) restarts from the stream's start.
bool fill_to(AudioHandle& a, std::int64_t until) {
  const std::size_t d = a.block;
  while (a.cache_first + std::int64_t(a.cache.size() / d) < until && !a.ended) {
    std::size_t chunk = a.next_chunk;
    if (!decode_next(a, a.cache)) return false;
    if (chunk < a.chunk_first.size() - 1 &&
        a.cache_first + std::int64_t(a.cache.size() / d) != a.chunk_first[chunk + 1]) {
      if (a.cache_first == 0) return false;
      std::int64_t keep = a.cache_first;
      if (!seek_chunk(a, 0, 0) || !fill_to(a, keep)) return false;
      a.cache.erase(a.cache.begin(), a.cache.begin() + std::ptrdiff_t(std::size_t(keep) * d));
      a.cache_first = keep;
    }
  }
  return true;
}

LONG begin_compressed(AudioHandle& a, const std::vector<std::uint8_t>& format, const WAVEFORMATEX& w) {
  if (!platform::vfw::acmSuggestPcm(w, a.pcm)) return report(kErrAudioCodec, kModuleRead, 402);
  std::string why;
  a.decoder = platform::vfw::AudioDecoder::open(format, a.pcm, why);
  if (!a.decoder) return report(kErrAudioCodec, kModuleRead, 402);
  a.block = a.pcm.nBlockAlign;
  const auto& chunks = chunks_of(a);
  std::vector<std::uint8_t> pcm;
  std::int64_t total = 0;
  for (std::size_t i = 0; i <= chunks.size(); ++i) {
    a.chunk_first.push_back(total);
    pcm.clear();
    if (!decode_next(a, pcm)) return report(kErrAudioCodec, kModuleRead, 402);
    total += std::int64_t(pcm.size() / a.block);
  }
  a.chunk_first.back() = total;  // what the end of the stream gave belongs to the last chunk
  a.cache_valid = false;
  return 1;
}

LONG read_compressed(AudioHandle& a, std::int64_t first, std::int64_t count) {
  const std::size_t d = a.block;
  bool inside = a.cache_valid && first >= a.cache_first && first <= a.cache_first + std::int64_t(a.cache.size() / d);
  if (!inside) {
    auto it = std::upper_bound(a.chunk_first.begin(), a.chunk_first.end() - 1, first);
    std::size_t i = it == a.chunk_first.begin() ? 0 : std::size_t(it - a.chunk_first.begin()) - 1;
    if (!seek_chunk(a, i, i > kPrimingChunks ? i - kPrimingChunks : 0)) return report(kErrAudioCodec, kModuleRead, 506);
  }
  // What lies before the range is not asked again by a host reading in order.
  if (first > a.cache_first) {
    std::size_t drop = std::min(a.cache.size(), std::size_t(first - a.cache_first) * d);
    a.cache.erase(a.cache.begin(), a.cache.begin() + std::ptrdiff_t(drop));
    a.cache_first += std::int64_t(drop / d);
  }
  if (!fill_to(a, first + count)) return report(kErrAudioCodec, kModuleRead, 506);
  std::size_t bytes = std::size_t(count) * d;
  std::size_t offset = std::size_t(first - a.cache_first) * d;
  std::size_t have = offset < a.cache.size() ? std::min(bytes, a.cache.size() - offset) : 0;
  if (have != 0) std::memcpy(a.output.data(), a.cache.data() + offset, have);
  // The stream's length comes from its header; samples it promises beyond what decodes are silence.
  std::memset(a.output.data() + have, a.pcm.wBitsPerSample == 8 ? 0x80 : 0, bytes - have);
  return 1;
}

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
  if (w.wFormatTag != 1) {
    if (LONG r = begin_compressed(*a, s.format, w); r != 1) return r;
  } else if (w.nBlockAlign == 0) {
    return report(kErrAudioCodec, kModuleRead, 402);
  } else {
    a->block = w.nBlockAlign;
  }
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

std::int32_t read_audio(vio::KvFileInfo* info, std::int32_t first, std::int32_t count, const std::uint8_t** data_out,
                        vio::KvReadHandle handle) {
  if (data_out) *data_out = nullptr;
  AudioHandle* a = audio_of(handle);
  if (a == nullptr || data_out == nullptr || first < 0 || count < 0) return report(kErrReadData, kModuleRead, 502);
  std::uint64_t begin = std::uint64_t(first) * a->block, bytes = std::uint64_t(count) * a->block;
  std::uint64_t total = a->decoder ? std::uint64_t(a->chunk_first.back()) * a->block : a->starts.back();
  if (a->decoder)
    total = std::max<std::uint64_t>(total, std::uint64_t(std::max(info ? info->audio_length : 0, 0)) * a->block);
  if (begin > total || bytes > total - begin) return report(kErrReadData, kModuleRead, 502);
  if (a->output.size() < bytes + 32) {
    try {
      a->output.resize(bytes + 32);
    } catch (const std::bad_alloc&) {
      return report(kErrMemory, kModuleRead, 501);
    }
  }
  if (a->decoder) {
    if (LONG r = read_compressed(*a, first, count); r != 1) return r;
    *data_out = a->output.data();
    return 1;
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
