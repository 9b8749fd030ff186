/*
 * Builds the file front to back with a gap left for the headers, because the frame count, largest
 * chunk and total size are known only at the end. The first write_frame() reserves zeros sized
 * from the format, which fixes data_start_; each frame then appends a chunk, an entry in index_
 * and its length in movi_bytes_. finish() puts the index behind the chunks, fills the gap from
 * those totals and commits the replacement file. The order is open(), format, frames, finish(),
 * and the stream information must be in place before the first frame.
 */
#include "platform/vfw/riff_avi_writer.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/byte_codec.h"
#include "platform/win/win_records.h"

namespace platform::vfw {
namespace {

constexpr std::size_t kAvihSize = 56;
constexpr std::size_t kStrhSize = 56;
constexpr std::size_t kHeaderAlign = 2048;
constexpr DWORD AVIF_HASINDEX = 0x10;
constexpr DWORD AVIF_ISINTERLEAVED = 0x100;
constexpr std::size_t kWriteBuffer = 256 * 1024;

void fourcc(core::ByteWriter& w, const char* s) { w.text(s, 4); }

}  // namespace

RiffAviWriter::~RiffAviWriter() { discard(); }

bool RiffAviWriter::open(const std::filesystem::path& path) {
  discard();
  if (!out_.open(path) || (file_ = out_.stream()) == nullptr) {
    out_.discard();
    return false;
  }
  // Coded frames are a few kilobytes: gather many into one write.
  buffer_.resize(kWriteBuffer);
  // setvbuf must come before any other operation on the stream, and the stream only borrows the
  // buffer, which therefore has to stay allocated and unresized until the stream is closed.
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  index_.clear();
  format_.clear();
  data_start_ = 0;
  // Starts at 4 because the list's size field counts the 'movi' fourcc itself.
  movi_bytes_ = 4;
  max_chunk_ = 0;
  failed_ = false;
  return true;
}

bool RiffAviWriter::set_format(const std::uint8_t* format, std::size_t size) {
  if (data_start_ != 0 || size == 0 || size > 65536) return false;
  format_.assign(format, format + size);
  return true;
}

std::size_t RiffAviWriter::header_bytes() const {
  // RIFF + hdrl LIST + avih + strl LIST + strh + strf (even), then JUNK to the alignment.
  std::size_t strf = format_.size() + (format_.size() & 1);
  // Rounded up with room for the 8-byte JUNK header, which is written even when it has nothing to
  // fill. A 40-byte format uses 212 bytes, so the total is 2048; encode_headers() must lay out the
  // same parts or the gap no longer fits.
  std::size_t used = 12 + 12 + 8 + kAvihSize + 12 + 8 + kStrhSize + 8 + strf;
  std::size_t total = (used + 8 + kHeaderAlign - 1) / kHeaderAlign * kHeaderAlign;
  return total;
}

bool RiffAviWriter::start_data() {
  data_start_ = header_bytes();
  // The extra 12 bytes hold the movi list's fourcc, size and 'movi', so the stream ends up exactly
  // where the first chunk belongs.
  std::vector<std::uint8_t> zeros(data_start_ + 12, 0);
  if (fseeko(file_, 0, SEEK_SET) != 0 || std::fwrite(zeros.data(), 1, zeros.size(), file_) != zeros.size()) {
    failed_ = true;
    return false;
  }
  return true;
}

bool RiffAviWriter::write_frame(const void* data, std::size_t size, bool key_frame) {
  if (file_ == nullptr || failed_ || format_.empty()) return false;
  if (data_start_ == 0 && !start_data()) return false;
  const std::uint64_t padded = size + (size & 1);
  // Keep room for this chunk, its index entry and the index header.
  const std::uint64_t after = data_start_ + 8 + movi_bytes_ + 8 + padded + 8 + 16 * (index_.size() + 1);
  // Checked before anything is written, so the frames so far can still be finished. The limit also
  // keeps the sizes and offsets within the 32-bit fields they are narrowed to.
  if (after > kMaxAviFileBytes) return false;
  std::uint8_t head[8];
  std::memcpy(head, info_.fccHandler == kHandlerDib || info_.fccHandler == 0 ? "00db" : "00dc", 4);
  core::store_le32(head + 4, std::uint32_t(size));
  static const std::uint8_t pad = 0;
  // Chunks follow one another: the stream stands at the end of the last one (or of the zeros before the
  // first), since any failed write ends the writing.
  if (std::fwrite(head, 1, 8, file_) != 8 || (size > 0 && std::fwrite(data, 1, size, file_) != size) ||
      ((size & 1) && std::fwrite(&pad, 1, 1, file_) != 1)) {
    // Buffered bytes of earlier chunks may be lost with this one: the file can no longer be finished.
    failed_ = true;
    return false;
  }
  // The offset is taken before movi_bytes_ grows: the first chunk gets 4, and after a 48-byte
  // frame the next gets 60. The size leaves out the pad byte, while movi_bytes_ includes it.
  index_.push_back({key_frame ? AVIIF_KEYFRAME : 0u, std::uint32_t(movi_bytes_), std::uint32_t(size)});
  movi_bytes_ += 8 + padded;
  if (size > max_chunk_) max_chunk_ = std::uint32_t(size);
  return true;
}

// Returns exactly data_start_ + 12 bytes, the length start_data() reserved; a longer result would
// overwrite the first chunk.
std::vector<std::uint8_t> RiffAviWriter::encode_headers(std::uint64_t movi_bytes) const {
  const std::size_t total = data_start_;
  const std::uint64_t file_bytes = total + 8 + movi_bytes + 8 + 16 * index_.size();
  const std::size_t strf = format_.size() + (format_.size() & 1);
  // List sizes leave out their own 8-byte fourcc and size. With a 40-byte format strl is 116 and
  // hdrl 192.
  const std::size_t strl = 4 + 8 + kStrhSize + 8 + strf;
  const std::size_t hdrl = 4 + 8 + kAvihSize + 8 + strl;
  const double rate = info_.dwScale ? double(info_.dwRate) / double(info_.dwScale) : 0.0;
  const std::int32_t width = info_.rcFrame.right - info_.rcFrame.left;
  const std::int32_t height = info_.rcFrame.bottom - info_.rcFrame.top;

  std::vector<std::uint8_t> out;
  core::ByteWriter w(out);
  fourcc(w, "RIFF");
  w.u32(std::uint32_t(file_bytes - 8));
  fourcc(w, "AVI ");
  fourcc(w, "LIST");
  w.u32(std::uint32_t(hdrl));
  fourcc(w, "hdrl");
  fourcc(w, "avih");
  w.u32(kAvihSize);
  w.u32(rate > 0 ? std::uint32_t(std::llround(1e6 / rate)) : 0);                             // microseconds per frame
  // Estimated as if each frame were as large as the largest one, and capped so that the conversion
  // to 32 bits stays in range.
  w.u32(rate > 0 ? std::uint32_t(std::min(4e9, std::ceil(double(max_chunk_) * rate))) : 0);  // max bytes per s
  w.u32(0);                                                                                  // padding granularity
  w.u32(AVIF_HASINDEX | AVIF_ISINTERLEAVED);
  w.u32(frames());
  w.u32(0);  // initial frames
  w.u32(1);  // streams
  w.u32(std::max(max_chunk_, info_.dwSuggestedBufferSize));
  w.u32(std::uint32_t(width));
  w.u32(std::uint32_t(height));
  w.zeros(16);
  fourcc(w, "LIST");
  w.u32(std::uint32_t(strl));
  fourcc(w, "strl");
  fourcc(w, "strh");
  w.u32(kStrhSize);
  w.u32(info_.fccType);
  w.u32(info_.fccHandler);
  w.u32(info_.dwFlags);
  w.u16(info_.wPriority);
  w.u16(info_.wLanguage);
  w.u32(info_.dwInitialFrames);
  w.u32(info_.dwScale);
  w.u32(info_.dwRate);
  w.u32(info_.dwStart);
  w.u32(frames());
  w.u32(std::max(max_chunk_, info_.dwSuggestedBufferSize));
  w.u32(info_.dwQuality);
  w.u32(info_.dwSampleSize);
  w.i16(std::int16_t(info_.rcFrame.left));
  w.i16(std::int16_t(info_.rcFrame.top));
  w.i16(std::int16_t(info_.rcFrame.right));
  w.i16(std::int16_t(info_.rcFrame.bottom));
  fourcc(w, "strf");
  w.u32(std::uint32_t(format_.size()));
  w.bytes(format_);
  if (format_.size() & 1) w.u8(0);
  // JUNK fills up to the movi list.
  fourcc(w, "JUNK");
  // The fourcc is already in `out`, so only the size field is still to be subtracted: 212 bytes of
  // headers in a 2048-byte gap give a JUNK size of 1828.
  w.u32(std::uint32_t(total - out.size() - 4));
  w.zeros(total - out.size());
  fourcc(w, "LIST");
  w.u32(std::uint32_t(movi_bytes));
  fourcc(w, "movi");
  return out;
}

bool RiffAviWriter::finish() {
  if (file_ == nullptr) return false;
  if (format_.empty()) {
    // No format was ever set (the compressor refused it): the file still gets a stream of no frames.
    BITMAPINFOHEADER h;
    h.biWidth = info_.rcFrame.right - info_.rcFrame.left;
    h.biHeight = info_.rcFrame.bottom - info_.rcFrame.top;
    h.biBitCount = 24;
    h.biCompression = info_.fccHandler == kHandlerDib || info_.fccHandler == 0 ? BI_RGB : info_.fccHandler;
    // Must happen before start_data(), which sizes the gap from format_. No gap can exist yet,
    // since write_frame() refuses to run without a format.
    platform::win::encode(format_, h);
  }
  bool ok = !failed_ && (data_start_ != 0 || start_data());
  if (ok) {
    std::vector<std::uint8_t> idx;
    core::ByteWriter w(idx);
    fourcc(w, "idx1");
    w.u32(std::uint32_t(16 * index_.size()));
    // The same test as in write_frame(): a handler changed between the two would give index ids
    // that differ from the chunks' own.
    const char* id = info_.fccHandler == kHandlerDib || info_.fccHandler == 0 ? "00db" : "00dc";
    for (const IndexEntry& e : index_) {
      fourcc(w, id);
      w.u32(e.flags);
      w.u32(e.offset);
      w.u32(e.size);
    }
    std::vector<std::uint8_t> head = encode_headers(movi_bytes_);
    const std::uint64_t end = data_start_ + 8 + movi_bytes_;
    // The index goes behind the last chunk, the length is set to end with it, and the headers then
    // replace the zeros. The final flush brings out write errors still hidden in the buffer, so
    // that they lead to discard() and not to a commit.
    ok = fseeko(file_, off_t(end), SEEK_SET) == 0 && std::fwrite(idx.data(), 1, idx.size(), file_) == idx.size() &&
         ftruncate(fileno(file_), off_t(end + idx.size())) == 0 && fseeko(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(head.data(), 1, head.size(), file_) == head.size() && std::fflush(file_) == 0;
  }
  file_ = nullptr;
  if (!ok) {
    out_.discard();
    return false;
  }
  return out_.commit();
}

void RiffAviWriter::discard() {
  file_ = nullptr;
  out_.discard();
}

}  // namespace platform::vfw
