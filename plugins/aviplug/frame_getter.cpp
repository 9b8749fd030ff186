// The frame getter of the AVI plug-in: uncompressed samples as stored, compressed ones decoded from the key
// frame before them.
#include <algorithm>
#include <cstring>

#include "common/packed_dib.h"
#include "plugins/aviplug/avi_reading.h"

namespace aviplug {

using platform::vfw::AviRiffReader;

namespace {
// The same table uses -1 for frames before any picture; both are negative, so get refuses them
// with one test.
constexpr std::int32_t kDamaged = -2;  // ordinal of a sample whose index entry points outside the file
}

int first_stream(const platform::vfw::AviContents& c, std::uint32_t type) {
  for (std::size_t i = 0; i < c.streams.size(); ++i)
    if (c.streams[i].info.fccType == type) return int(i);
  return -1;
}

// Only the sample number is checked; the stream index must be valid. The buffer is resized to the
// sample, so callers can reuse one vector.
bool read_sample(AviRiffReader& reader, int stream, std::int32_t n, std::vector<std::uint8_t>& out) {
  const auto& s = reader.contents().streams[std::size_t(stream)];
  if (n < 0 || std::size_t(n) >= s.samples.size()) return false;
  const auto& ref = s.samples[std::size_t(n)];
  out.resize(ref.size);
  return reader.read_at(ref.offset, out.data(), ref.size);
}

// Swaps rows in place from the outside in, through a fixed buffer: a stride of 10000 goes in
// pieces of 4096, 4096 and 1808. With 5 rows, 0 and 4 then 1 and 3 change places, and row 2 stays.
void turn_rows_over(std::uint8_t* bits, std::size_t stride, std::size_t rows) {
  std::uint8_t carry[4096];
  for (std::size_t r = 0; r < rows / 2; ++r) {
    std::uint8_t* top = bits + r * stride;
    std::uint8_t* bottom = bits + (rows - 1 - r) * stride;
    for (std::size_t at = 0; at < stride; at += sizeof carry) {
      const std::size_t n = std::min(sizeof carry, stride - at);
      std::memcpy(carry, top + at, n);
      std::memcpy(top + at, bottom + at, n);
      std::memcpy(bottom + at, carry, n);
    }
  }
}

// A number past the end counts as the last sample. The result is -1 for a negative number, an
// empty stream or no key frame up to there.
std::int32_t key_at_or_before(const platform::vfw::AviStreamRecord& s, std::int32_t n) {
  if (n < 0) return -1;
  if (std::size_t(n) >= s.samples.size()) n = std::int32_t(s.samples.size()) - 1;
  for (std::int32_t k = n; k >= 0; --k)
    if (s.samples[std::size_t(k)].key) return k;
  return -1;
}

// Keeps a pointer to the reader, which must outlive the getter. A want_depth of 0 accepts what the
// stream gives; decoder_ is set only for compressed streams, and get chooses its path by that.
bool FrameGetter::open(AviRiffReader& reader, int stream, int want_depth) {
  reader_ = &reader;
  stream_ = stream;
  const auto& s = reader.contents().streams[std::size_t(stream)];
  if (!platform::win::decode(s.format, format_)) return false;
  if (format_.biWidth <= 0 || format_.biWidth > 16384 || format_.biHeight == 0 || format_.biHeight > 16384 ||
      format_.biHeight < -16384)
    return false;
  ordinal_of_.assign(s.samples.size(), -1);
  sample_of_.clear();
  // Ordinals number only the samples that hold data. Sizes 0, 500, 0, 300 give ordinals -1, 0, 0,
  // 1 and sample_of_ 1, 3, so an empty sample repeats the picture before it.
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    if (s.samples[i].size != 0) sample_of_.push_back(std::int32_t(i));
    ordinal_of_[i] = s.samples[i].damaged ? kDamaged : std::int32_t(sample_of_.size()) - 1;
  }
  if (format_.biCompression == BI_RGB) {
    if (want_depth != 0 && want_depth != format_.biBitCount) return false;
    if (format_.biBitCount != 8 && format_.biBitCount != 16 && format_.biBitCount != 24 && format_.biBitCount != 32)
      return false;
    std::uint32_t colours =
        format_.biBitCount == 8 ? (format_.biClrUsed == 0 || format_.biClrUsed > 256 ? 256 : format_.biClrUsed) : 0;
    // The colour table follows the header, whose stated size is used only if it is at least 40 and
    // fits the format block. Entries the block lacks stay zero.
    std::size_t head = format_.biSize >= 40 && format_.biSize <= s.format.size() ? format_.biSize : 40;
    colours_.assign(std::size_t(colours) * 4, 0);
    std::size_t have = s.format.size() > head ? s.format.size() - head : 0;
    if (std::min(have, colours_.size()) != 0)
      std::memcpy(colours_.data(), s.format.data() + head, std::min(have, colours_.size()));
    return true;
  }
  // Decoded frames are handed out as 24 bits, so no other depth can be promised.
  if (want_depth != 0 && want_depth != 24) return false;
  decoder_ = platform::vfw::ICOpenDecompressor(s.format, s.info.fccHandler);
  return decoder_ != nullptr;
}

// Starts one key frame earlier than the one that governs the ordinal. With keys at 0, 10 and 20,
// seek(25) sets from_ to 20 but feeds from 10, so pictures that refer back across key frame 20
// find their references.
bool FrameGetter::seek(std::int32_t ordinal) {
  const auto& s = reader_->contents().streams[std::size_t(stream_)];
  auto key = [&](std::int32_t o) { return s.samples[std::size_t(sample_of_[std::size_t(o)])].key; };
  std::int32_t k = ordinal;
  while (k > 0 && !key(k)) --k;
  std::int32_t before = k > 0 ? k - 1 : 0;
  while (before > 0 && !key(before)) --before;
  decoder_->reset();
  next_feed_ = before;
  ended_ = false;
  from_ = k;
  // Negative means that the ordinal of the next picture is not known until the decoder delivers
  // one.
  next_out_ = -1;
  return true;
}

bool FrameGetter::decode_to(std::int32_t want) {
  const auto& s = reader_->contents().streams[std::size_t(stream_)];
  auto key_before = [&](std::int32_t o) {
    while (o > 0 && !s.samples[std::size_t(sample_of_[std::size_t(o)])].key) --o;
    return o;
  };
  std::int32_t started = next_feed_;
  // Decoding carries on from where it stands unless the position is unknown, the wanted frame lies
  // behind, or a later key frame gives a shorter way. With 5 samples fed and a key at 20, asking
  // for 25 seeks; asking for 8 goes on.
  if (next_out_ < 0 || next_out_ > want || key_before(want) > next_feed_) {
    seek(want);
    started = next_feed_;
  }
  std::vector<std::uint8_t> picture, sample;
  for (;;) {
    std::int64_t number = 0;
    // Pictures are taken out before more is fed, since the decoder may deliver them later than
    // their samples.
    platform::vfw::DecodeStep step = decoder_->receive(picture, number);
    if (step == platform::vfw::DecodeStep::Picture) {
      if (next_out_ < 0) {
        // Pictures of the key frame's group before the asked one only gave the references.
        if (number != platform::vfw::kNoPicture && number < from_) continue;
        // Unnumbered pictures are counted from the first sample fed, numbered ones from from_:
        // after seek(25) above, from 10 or from 20.
        next_out_ = number == platform::vfw::kNoPicture ? started : from_;
      }
      std::int32_t got = next_out_++;
      if (got == want) {
        // The swap avoids copying the picture; have_ lets get serve the same ordinal again without
        // decoding.
        pixels_.swap(picture);
        have_ = want;
        return true;
      }
      if (got > want) break;
      continue;
    }
    if (step == platform::vfw::DecodeStep::End) break;
    if (next_feed_ < std::int32_t(sample_of_.size())) {
      std::int32_t n = next_feed_++;
      if (!read_sample(*reader_, stream_, sample_of_[std::size_t(n)], sample) || !decoder_->send(sample, n)) break;
    } else if (!ended_) {
      // When the samples run out, one empty send asks for the pictures still held back; ended_
      // keeps it from being sent twice.
      ended_ = true;
      if (!decoder_->send({}, 0)) break;
    } else {
      break;
    }
  }
  next_out_ = -1;  // the next frame starts from a key frame again
  return false;
}

// Puts the header, and the colours if asked for, at the front of dib_ and returns the place for
// the pixels after them. biSizeImage must already be set, as it fixes the buffer's size.
std::uint8_t* FrameGetter::frame_buffer(const BITMAPINFOHEADER& h, bool with_colours) {
  // The buffer keeps its size from frame to frame, so the pixels are written into it unzeroed.
  head_.clear();
  platform::win::encode(head_, h);
  if (with_colours) head_.insert(head_.end(), colours_.begin(), colours_.end());
  dib_.resize(head_.size() + h.biSizeImage);
  std::memcpy(dib_.data(), head_.data(), head_.size());
  return dib_.data() + head_.size();
}

// The result points into dib_ and holds only until the next call, which writes over it.
const std::uint8_t* FrameGetter::get(std::int32_t frame) {
  const auto& s = reader_->contents().streams[std::size_t(stream_)];
  if (frame < 0 || std::size_t(frame) >= s.samples.size()) return nullptr;
  std::int32_t ordinal = ordinal_of_[std::size_t(frame)];
  if (ordinal < 0) return nullptr;  // damage, or dropped frames before any picture
  BITMAPINFOHEADER h = format_;
  h.biSize = 40;
  // open limits the height to 16384 either way, so the negation cannot overflow.
  h.biHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (decoder_ != nullptr) {
    h.biCompression = BI_RGB;
    h.biBitCount = 24;
    h.biClrUsed = h.biClrImportant = 0;
    h.biSizeImage = DWORD(common::dib_image_bytes(h));
    // A repeated frame has the ordinal of the picture before it, so it is served from pixels_
    // without touching the decoder.
    if (have_ != ordinal && !decode_to(ordinal)) return nullptr;
    if (pixels_.size() < h.biSizeImage) return nullptr;
    std::memcpy(frame_buffer(h, false), pixels_.data(), h.biSizeImage);
    return dib_.data();
  }
  h.biClrUsed = DWORD(colours_.size() / 4);
  h.biClrImportant = 0;
  h.biSizeImage = DWORD(common::dib_image_bytes(h));
  const auto& sample = s.samples[std::size_t(sample_of_[std::size_t(ordinal)])];
  // A sample too short for the whole picture is refused; of a longer one only the picture's bytes
  // are read.
  if (sample.size < h.biSizeImage) return nullptr;
  std::uint8_t* bits = frame_buffer(h, true);
  if (!reader_->read_at(sample.offset, bits, h.biSizeImage)) return nullptr;
  // A top-down stored frame is handed out bottom-up, as every DIB of the contract is.
  if (format_.biHeight < 0)
    turn_rows_over(bits, std::size_t(platform::win::dib_stride(h.biWidth, h.biBitCount)), std::size_t(h.biHeight));
  return dib_.data();
}

}  // namespace aviplug
