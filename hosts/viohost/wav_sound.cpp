/*
 * Opening a file walks its chunks once, notes where the samples lie and checks their format; the
 * samples themselves are left on disk. Each delivery first has the wanted form checked, then reads
 * frames either straight into the output buffer or into an input buffer, from which they pass as
 * doubles in [-1, 1) through channel mixing and interpolation to the output encoder. Both buffers
 * belong to the object and are reused, so deliveries must not overlap. An open must have succeeded
 * first, because the later arithmetic relies on the rate and block size it stored.
 */
#include "hosts/viohost/wav_sound.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/core/regular_file.h"

namespace viohost {

using platform::core::load_le16;
using platform::core::load_le32;

namespace {

constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;  // what a writer into a pipe leaves: it cannot go back
// Bounds the walk through a file made of countless tiny chunks, each of which costs a read.
constexpr int kMaxChunks = 10000;
constexpr std::uint32_t kMaxRate = 768000;
constexpr std::uint16_t kTagPcm = 1, kTagFloat = 3, kTagExtensible = 0xFFFE;
// The extensible format's sub-format GUID behind its first two bytes (the tag of the samples).
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The first character goes into the lowest byte, so the result compares directly with load_le32 of
// the file's bytes: "RIFF" gives 0x46464952.
constexpr std::uint32_t fourcc(const char (&s)[5]) {
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

// Every argument arrives as unsigned long long, so `f` may use only %llu or %llX style
// conversions; arguments it does not name are ignored, and text past 159 characters is cut.
std::string format(const char* f, unsigned long long a, unsigned long long b = 0, unsigned long long c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, f, a, b, c);
  return text;
}

bool integer_bits(unsigned bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// One sample of `bits` from a value in [-1, 1), rounded and clamped (8 bits unsigned, the others signed).
void put_sample(std::uint8_t* p, unsigned bits, double x) {
  // For 16 bits the scale is 32768: 0.5 becomes 16384, and 1.0 would become 32768, so it is
  // clamped to 32767. For 8 bits 0.5 gives 64, stored as 192.
  const double scale = std::ldexp(1.0, int(bits) - 1);
  const auto s = static_cast<std::int64_t>(std::clamp(std::round(x * scale), -scale, scale - 1));
  if (bits == 8) {
    p[0] = std::uint8_t(s + 128);
    return;
  }
  for (unsigned i = 0; i < bits / 8; ++i) p[i] = std::uint8_t(std::uint64_t(s) >> (8 * i));
}

}  // namespace

bool WavSound::open(const std::filesystem::path& path, std::string& why) {
  platform::core::UniqueFd fd = platform::core::open_regular_file(path);
  if (!fd) {
    why = platform::core::open_error_text(errno);
    return false;
  }
  return open(std::move(fd), why);
}

bool WavSound::open(platform::core::UniqueFd fd, std::string& why) {
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  const std::uint64_t size = std::uint64_t(st.st_size);
  bool read_failed = false;
  // Reads at an absolute offset and succeeds only when all `n` bytes came. read_failed tells a
  // system error, where errno holds the reason, from a file that merely ended early.
  auto read_at = [&](std::uint64_t at, void* p, std::size_t n) {
    ssize_t got = platform::core::pread_full(fd.get(), p, n, at);
    read_failed = got < 0;
    return got == ssize_t(n);
  };
  std::uint8_t h[12];
  if (!read_at(0, h, sizeof h)) {
    why = read_failed ? std::strerror(errno) : "not a WAV file: shorter than a RIFF header";
    return false;
  }
  if (load_le32(h) == fourcc("RF64")) {
    why = "an RF64 file (a WAV file past 4 GB) is not taken";
    return false;
  }
  if (load_le32(h) != fourcc("RIFF") || load_le32(h + 8) != fourcc("WAVE")) {
    why = "not a WAV file: it does not begin with a RIFF WAVE header";
    return false;
  }
  // A RIFF size past the file's end (a writer into a pipe, or a file cut short) is bounded by the file; a data
  // chunk that the cut shortened is refused below.
  const std::uint64_t end = std::min<std::uint64_t>(size, 8ull + load_le32(h + 4));

  std::uint8_t fmt[40] = {};
  std::uint32_t fmt_size = 0;
  std::uint64_t data_size = 0;
  bool have_fmt = false, have_data = false, to_end = false;
  std::uint64_t pos = 12;
  // Positions are 64-bit, so adding a 32-bit chunk length cannot wrap. A data chunk of unknown
  // size ends the walk, since everything behind its header counts as samples; a format chunk must
  // therefore come before it.
  for (int n = 0; pos + 8 <= end && !to_end; ++n) {
    std::uint8_t c[8];
    if (n == kMaxChunks) {
      why = format("it has more than %llu chunks", kMaxChunks);
      return false;
    }
    if (!read_at(pos, c, sizeof c)) {
      why = read_failed ? std::strerror(errno) : "the file ended inside a chunk header";
      return false;
    }
    const std::uint32_t id = load_le32(c), len = load_le32(c + 4);
    const std::uint64_t body = pos + 8;
    if (id == fourcc("fmt ")) {
      if (have_fmt) {
        why = "it has two format chunks";
        return false;
      }
      // The fields read below for every format take up 16 bytes, the last being the bits per
      // sample at offset 14.
      if (len < 16 || body + len > end) {
        why = format("its format chunk of %llu bytes is too short or cut short", len);
        return false;
      }
      // Longer format chunks are legal; only the first 40 bytes, enough for the extensible form,
      // are kept. The walk still skips by the full length.
      fmt_size = std::min<std::uint32_t>(len, sizeof fmt);
      if (!read_at(body, fmt, fmt_size)) {
        why = read_failed ? std::strerror(errno) : "the file ended inside its format chunk";
        return false;
      }
      have_fmt = true;
    } else if (id == fourcc("data")) {
      if (have_data) {
        why = "it has two data chunks";
        return false;
      }
      // Must be tested before the length check, which would refuse this marker as a chunk that is
      // cut short.
      if (len == kUnknownSize) {
        // Written into a pipe: the samples run to the end of the file.
        to_end = true;
        data_size = end - body;
      } else if (body + len > end) {
        why =
            format("its samples are cut short: the data chunk claims %llu bytes, the file holds %llu", len, end - body);
        return false;
      } else {
        data_size = len;
      }
      data_at_ = body;
      have_data = true;
    }
    // Chunks start at even offsets: a body of 5 bytes is followed by one padding byte that its
    // length leaves out. Chunks of other kinds are skipped unread, and one reaching past the end
    // simply finishes the walk.
    pos = body + len + (len & 1);
  }
  if (!have_fmt || !have_data) {
    why = !have_fmt ? "it has no format chunk before its end" : "it has no data chunk";
    return false;
  }

  std::uint16_t tag = load_le16(fmt);
  channels_ = load_le16(fmt + 2);
  rate_ = load_le32(fmt + 4);
  block_ = load_le16(fmt + 12);
  bits_ = load_le16(fmt + 14);
  // Here the real sample tag is the first two bytes of the sub-format GUID at offset 24. It
  // replaces `tag`, so the checks below treat plain and extensible files alike.
  if (tag == kTagExtensible) {
    if (fmt_size < 40 || load_le16(fmt + 16) < 22) {
      why = "its extensible format chunk is too short";
      return false;
    }
    if (load_le16(fmt + 18) > bits_) {
      why = format("it claims %llu valid bits in samples of %llu", load_le16(fmt + 18), bits_);
      return false;
    }
    tag = load_le16(fmt + 24);
    if (std::memcmp(fmt + 26, kGuidTail, sizeof kGuidTail) != 0) {
      why = "its extensible format names a sub-format of its own, not PCM";
      return false;
    }
  }
  floating_ = tag == kTagFloat;
  if (tag != kTagPcm && tag != kTagFloat) {
    why = format("its samples are compressed (format tag 0x%04llX); WAV files of PCM samples are taken", tag);
    return false;
  }
  if (floating_ ? bits_ != 32 : !integer_bits(bits_)) {
    why = format("its samples of %llu bits are not taken (8, 16, 24 or 32 bits, or 32-bit floating point)", bits_);
    return false;
  }
  if (channels_ == 0) {
    why = "it claims no channels";
    return false;
  }
  if (rate_ == 0 || rate_ > kMaxRate) {
    why = format("its rate of %llu samples a second is outside 1 to %llu", rate_, kMaxRate);
    return false;
  }
  // Compared in 32 bits because 65535 channels of 4 bytes would not fit in 16. With the channel
  // and bit checks above, this also proves the block size is not zero before it is used as a
  // divisor.
  if (std::uint32_t(block_) != std::uint32_t(channels_) * (bits_ / 8)) {
    why = format("its blocks of %llu bytes do not hold %llu channels of %llu bits", block_, channels_, bits_);
    return false;
  }
  if (!to_end && data_size % block_ != 0) {
    why = format("its %llu bytes of samples are not whole blocks of %llu bytes", data_size, block_);
    return false;
  }
  frames_ = data_size / block_;  // written into a pipe: a block cut off by the end is dropped
  if (frames_ == 0) {
    why = "it holds no samples";
    return false;
  }
  if (frames_ > 0x7FFFFFFF) {
    why = format("it holds %llu samples, more than the %llu a save takes", frames_, 0x7FFFFFFF);
    return false;
  }
  fd_ = std::move(fd);
  return true;
}

// Rounds down: 1000 frames at 44100 are 1088 at 48000. The product fits in 64 bits because open
// admits at most 0x7FFFFFFF frames. Before an open the rate is zero and so is the result.
std::uint64_t WavSound::frames_at(std::uint32_t rate) const { return rate_ ? frames_ * rate / rate_ : 0; }

bool WavSound::can_deliver(const WAVEFORMATEX& want, std::string& why) const {
  const unsigned bits = want.wBitsPerSample;
  // The block alignment must match exactly, since deliver sizes its buffer with it and places each
  // sample by it.
  if (want.wFormatTag != kTagPcm || !integer_bits(bits) || want.nChannels == 0 || want.nSamplesPerSec == 0 ||
      want.nSamplesPerSec > kMaxRate || want.nBlockAlign != std::uint32_t(want.nChannels) * (bits / 8)) {
    why = format("the plug-in asks for sound viohost cannot make (format tag 0x%04llX, %llu channels, %llu bits)",
                 want.wFormatTag, want.nChannels, bits);
    return false;
  }
  // Two channels into one or one into six pass; six into two is refused.
  if (want.nChannels != channels_ && want.nChannels != 1 && channels_ != 1) {
    why = format(
        "its %llu channels cannot be made into the %llu the save asks for (only mixed into one, or one "
        "spread out)",
        channels_, want.nChannels);
    return false;
  }
  return true;
}

bool WavSound::read_frames(std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& out,
                           std::string& why) const {
  // The whole buffer is filled with silence first and the file's frames are laid over its start.
  // With 10 frames in the file, asking for 5 from frame 8 reads 2 and leaves 3 silent. Unsigned
  // 8-bit samples have their zero at 0x80.
  out.assign(std::size_t(count * block_), std::uint8_t(bits_ == 8 ? 0x80 : 0));  // silence past the end
  const std::uint64_t have = first < frames_ ? std::min(count, frames_ - first) : 0;
  if (have == 0) return true;
  const std::size_t n = std::size_t(have * block_);
  ssize_t got = platform::core::pread_full(fd_.get(), out.data(), n, data_at_ + first * block_);
  if (got == ssize_t(n)) return true;
  why = got < 0 ? std::string("its samples cannot be read: ") + std::strerror(errno)
                : "the file ended before its samples did (was it changed during the save?)";
  return false;
}

// The inverse of put_sample's scaling: integers are divided by half their range, so 16-bit -32768
// becomes -1.0. Floating-point samples may lie outside that range and are clamped only when
// written.
double WavSound::sample(const std::uint8_t* frame, int channel) const {
  const std::uint8_t* p = frame + std::size_t(channel) * (bits_ / 8);
  if (floating_) {
    float f;
    std::uint32_t v = load_le32(p);
    std::memcpy(&f, &v, sizeof f);
    // Infinities and NaN become silence; a NaN would pass through the clamp in put_sample and have
    // no defined integer value.
    return std::isfinite(f) ? f : 0.0;
  }
  switch (bits_) {
    case 8: return (int(p[0]) - 128) / 128.0;
    case 16: return std::int16_t(load_le16(p)) / 32768.0;
    case 24: {
      // The three bytes at the top of a 32-bit word, shifted down with their sign.
      const std::int32_t top =
          std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24);
      // The bytes FF FF FF make 0xFFFFFF00, which shifts down to -1.
      return (top >> 8) / 8388608.0;
    }
    default: return std::int32_t(load_le32(p)) / 2147483648.0;
  }
}

const std::uint8_t* WavSound::deliver(std::uint64_t first, std::uint32_t count, const WAVEFORMATEX& want,
                                      std::string& why) {
  if (!can_deliver(want, why)) return nullptr;
  const std::uint64_t out_bytes = std::uint64_t(count) * want.nBlockAlign;
  if (out_bytes > kMaxPieceBytes) {
    why = format("the plug-in asks for %llu bytes of sound at once, more than the %llu viohost hands over", out_bytes,
                 kMaxPieceBytes);
    return nullptr;
  }
  // An empty piece still gets a valid pointer, because nullptr means failure. Returning here also
  // keeps `first + count - 1` below from wrapping at frame 0.
  if (count == 0) {
    out_.assign(1, 0);
    return out_.data();
  }
  // The same form is passed on byte for byte. Floating-point files are excluded because their 32
  // bits would otherwise match a request for 32-bit integers.
  if (want.nSamplesPerSec == rate_ && want.nChannels == channels_ && want.wBitsPerSample == bits_ && !floating_)
    return read_frames(first, count, out_, why) ? out_.data() : nullptr;

  // Frame i of the piece lies at i * rate_ / want's rate in the file: the frame there and the next are mixed.
  const std::uint64_t to = want.nSamplesPerSec;
  const std::uint64_t in_first = first * rate_ / to;
  // Covers the file frame under the last output frame and the one after it. From 8000 to 16000,
  // frames 3 and 4 lie at 1.5 and 2, so in_first is 1 and in_count is 3: file frames 1 to 3.
  const std::uint64_t in_count = (first + count - 1) * rate_ / to + 2 - in_first;
  // Checked apart from the output size, because lowering the rate can need far more input than it
  // delivers.
  if (in_count * block_ > kMaxPieceBytes) {
    why = format(
        "the plug-in asks for a piece of sound that takes %llu bytes of the file at once, more than the "
        "%llu viohost reads",
        in_count * block_, kMaxPieceBytes);
    return nullptr;
  }
  if (!read_frames(in_first, in_count, in_, why)) return nullptr;
  out_.resize(std::size_t(out_bytes));
  const unsigned out_bits = want.wBitsPerSample;
  // When the counts differ and the file has several channels, can_deliver has left only one wanted
  // channel, so the average serves it.
  auto value = [&](const std::uint8_t* frame, int c) {
    if (want.nChannels == channels_) return sample(frame, c);
    if (channels_ == 1) return sample(frame, 0);
    double sum = 0;
    for (int k = 0; k < channels_; ++k) sum += sample(frame, k);
    return sum / channels_;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    // Computed from the absolute frame number rather than by adding up steps, so rounding does not
    // build up and consecutive pieces join without a jump.
    const std::uint64_t at = (first + i) * rate_;
    const std::uint64_t index = at / to - in_first;
    const double frac = double(at % to) / double(to);
    const std::uint8_t* a = in_.data() + index * block_;
    for (int c = 0; c < want.nChannels; ++c) {
      double v = value(a, c);
      // A frame at 1.5 takes half of each neighbour. Behind the file's last frame the neighbour is
      // the silence from read_frames.
      if (frac != 0) v += (value(a + block_, c) - v) * frac;
      put_sample(out_.data() + std::size_t(i) * want.nBlockAlign + std::size_t(c) * (out_bits / 8), out_bits, v);
    }
  }
  return out_.data();
}

}  // namespace viohost
