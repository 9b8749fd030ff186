// The audio compression manager over libavcodec and libswresample: names of WAVE format tags, the PCM a
// compressed format suggests, decoding a compressed stream's chunks into PCM of any layout the host asks
// for, and encoding PCM into a compressed format with the WAVEFORMATEX (and extra bytes) its files carry.
//
//   auto d = AudioDecoder::open(stream_format, pcm, why);   // nullptr: no decoder, or a PCM it cannot make
//   d->decode(chunk, out); ... d->decode({}, out);          // empty chunk: end of stream
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/win/win_records.h"

namespace platform::vfw {

constexpr WORD WAVE_FORMAT_PCM = 1;

// A PCM layout libswresample can make: 8, 16, 24 or 32 bits, 1 to 8 channels, a sane rate.
bool acmPcmSupported(const WAVEFORMATEX& pcm);
// A PCM format filled in: block alignment and byte rate from channels, bits and rate.
WAVEFORMATEX acmPcmFormat(int channels, int rate, int bits);
// Whether a decoder (decode) or an encoder (encode) exists for the tag.
bool acmTagDecodes(WORD tag);
bool acmTagEncodes(WORD tag);
// The codec's long name for a tag ("PCM" for 1), empty when libavcodec has none.
std::string acmTagName(WORD tag);
// The PCM that a format decodes to: its channels and rate at 16 bits (PCM: itself). False for no decoder.
bool acmSuggestPcm(const WAVEFORMATEX& source, WAVEFORMATEX& pcm);

class AudioDecoder {
 public:
  // `format`: the stream's WAVEFORMATEX as stored, with its extra bytes. `why` says what was refused.
  static std::unique_ptr<AudioDecoder> open(std::span<const std::uint8_t> format, const WAVEFORMATEX& pcm,
                                            std::string& why);
  virtual ~AudioDecoder() = default;
  // Decodes one chunk (empty: the end of the stream) and appends PCM of the target format. False on a codec
  // error (what was decoded before stays).
  virtual bool decode(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& pcm) = 0;
  // Forgets the stream so far (before decoding from another chunk).
  virtual void reset() = 0;
};

// One encoder at work: PCM in (any supported layout), coded blocks out.
class AudioEncoder {
 public:
  // Opens the encoder of `target` (tag, channels, rate; other fields are the encoder's) for PCM `input`.
  static std::unique_ptr<AudioEncoder> open(const WAVEFORMATEX& target, const WAVEFORMATEX& input, std::string& why);
  virtual ~AudioEncoder() = default;
  // The format written to "strf": WAVEFORMATEX and its extra bytes.
  virtual const std::vector<std::uint8_t>& format() const = 0;
  virtual const WAVEFORMATEX& wave() const = 0;
  // Appends coded bytes for the PCM given (empty with `end`: what is still inside comes out).
  virtual bool encode(std::span<const std::uint8_t> pcm, bool end, std::vector<std::uint8_t>& out) = 0;
};

// Every tag libavcodec can encode into a WAVE format, PCM first (for the audio format dialog).
std::vector<WORD> acmEncoderTags();

}  // namespace platform::vfw
