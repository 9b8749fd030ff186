/*
 * Builds a RIFF file front to back while position_ counts the bytes appended so far. Every append
 * goes through one size check, and write_at() may only change bytes below position_ and returns to
 * the end afterwards. The first error is kept until the next create(). Only finish() puts the
 * result in place; discard() drops it.
 */
#include "plugins/aviplug/avi_chunk_writer.h"

#include <cerrno>

#include "platform/core/byte_codec.h"
#include "platform/core/regular_file.h"

namespace aviplug {

// Files we write stay below 2 GB: AVI 1.0 readers take sizes as signed 32-bit values.
constexpr std::uint64_t kMaxFileBytes = 0x7FFFFFFF;

bool AviChunkWriter::failed(int error) {
  // Later failures do not replace the first one, and a failure without an error number is recorded
  // as EIO.
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  return false;
}

bool AviChunkWriter::create(const std::filesystem::path& target) {
  discard();
  position_ = 0;
  error_ = 0;
  // A link named as the output stays a link: the file it names gets the new content.
  if (out_.open(platform::core::follow_user_links(target))) file_ = out_.stream();
  if (file_ == nullptr) {
    failed(out_.error());
    out_.discard();
  }
  return file_ != nullptr;
}

bool AviChunkWriter::append(std::span<const std::uint8_t> bytes) {
  if (file_ == nullptr) return false;
  if (position_ + bytes.size() > kMaxFileBytes) return failed(EFBIG);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return failed(errno);
  position_ += bytes.size();
  return true;
}

bool AviChunkWriter::chunk(std::uint32_t id, std::span<const std::uint8_t> data, std::uint64_t* at) {
  if (at) *at = position_;
  std::uint8_t h[8];
  platform::core::store_le32(h, id);
  platform::core::store_le32(h + 4, std::uint32_t(data.size()));
  static const std::uint8_t pad[1] = {0};
  // The size field holds the unpadded length: 5 data bytes store 5 and take 14 bytes in the file.
  return append(h) && append(data) && ((data.size() & 1) == 0 || append(pad));
}

bool AviChunkWriter::open_list(std::uint32_t type, std::uint64_t& at) {
  at = position_;
  std::uint8_t h[12];
  platform::core::store_le32(h, fourcc("LIST"));
  platform::core::store_le32(h + 4, 4);
  platform::core::store_le32(h + 8, type);
  return append(h);
}

bool AviChunkWriter::close_list(std::uint64_t at) {
  std::uint8_t s[4];
  // The size leaves out the identifier and the size field itself: a list opened at 12 and closed
  // at 100 stores 80.
  platform::core::store_le32(s, std::uint32_t(position_ - at - 8));
  return write_at(at + 4, s);
}

bool AviChunkWriter::junk_to(std::uint64_t offset) {
  if (offset < position_ + 8) return false;
  // The 8 bytes of the chunk header count towards the gap: from 100 to 2048 takes 1940 zeros.
  std::vector<std::uint8_t> zero(offset - position_ - 8, 0);
  return chunk(fourcc("JUNK"), zero);
}

bool AviChunkWriter::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (file_ == nullptr || offset + bytes.size() > position_) return false;
  bool ok =
      fseeko(file_, off_t(offset), SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  // Runs even after a failed write, because append() writes wherever the stream stands.
  ok = fseeko(file_, 0, SEEK_END) == 0 && ok;
  return ok || failed(errno);
}

bool AviChunkWriter::finish() {
  if (file_ == nullptr) return false;
  file_ = nullptr;
  return out_.commit() || failed(out_.error());
}

void AviChunkWriter::discard() {
  file_ = nullptr;
  out_.discard();
}

}  // namespace aviplug
