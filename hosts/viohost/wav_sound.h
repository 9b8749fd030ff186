// The sound of a save: a WAV file's samples, read a piece at a time as a plug-in asks for them, in the PCM
// form it asks for. The file may hold 8-, 16-, 24- or 32-bit integer or 32-bit floating-point samples (plain
// or extensible format chunk); every size in it is checked against the file before anything is read, and no
// more than one piece of samples is held at a time.
//   WavSound s; if (!s.open(path, why)) ...;  const std::uint8_t* p = s.deliver(first, count, want, why);
// A piece in another form than the file's is converted: bits, channels (to one channel by averaging, from one
// by copying) and rate (linear interpolation). Samples past the end of the file are silence.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/fd_io.h"
#include "platform/win/win_records.h"

namespace viohost {

class WavSound {
 public:
  // The most bytes one piece may take, as read or as delivered.
  static constexpr std::uint64_t kMaxPieceBytes = 64ull << 20;

  // False with the reason (the caller names the file) for anything that is not a WAV file it can take.
  bool open(const std::filesystem::path& path, std::string& why);
  // The same for an open file (its position is not used).
  bool open(platform::core::UniqueFd fd, std::string& why);

  std::uint16_t channels() const { return channels_; }
  std::uint32_t rate() const { return rate_; }
  // Bits of one sample as stored, and whether they are floating point.
  std::uint16_t bits() const { return bits_; }
  bool floating() const { return floating_; }
  // Sample frames (one sample of every channel) in the file.
  std::uint64_t frames() const { return frames_; }
  // The PCM bits a save keeps the sound in: the file's own, 16 for floating-point samples.
  std::uint16_t pcm_bits() const { return floating_ ? 16 : bits_; }
  // The sound's length in sample frames at another rate.
  std::uint64_t frames_at(std::uint32_t rate) const;

  // Whether pieces in the form `want` can be made; false with the reason.
  bool can_deliver(const WAVEFORMATEX& want, std::string& why) const;
  // `count` sample frames from frame `first` (counted at want's rate) in the form `want`; valid until the next
  // call. nullptr with the reason when the form cannot be made, the piece is too large or the file cannot be read.
  const std::uint8_t* deliver(std::uint64_t first, std::uint32_t count, const WAVEFORMATEX& want, std::string& why);

 private:
  bool read_frames(std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& out, std::string& why) const;
  double sample(const std::uint8_t* frame, int channel) const;

  platform::core::UniqueFd fd_;
  std::uint64_t data_at_ = 0;
  std::uint64_t frames_ = 0;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  std::uint16_t bits_ = 0;
  std::uint16_t block_ = 0;
  bool floating_ = false;
  std::vector<std::uint8_t> in_;
  std::vector<std::uint8_t> out_;
};

}  // namespace viohost
