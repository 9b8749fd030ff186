/*
 * Serves bounds-checked reads at a given offset from memory or from a file descriptor. FileSource
 * copies small reads out of a buffered window that starts at the last missed offset, and sends
 * large ones straight to the file.
 */
#include "plugins/flicplug/codec/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/fd_io.h"
#include "platform/core/regular_file.h"

namespace flic {

bool MemorySource::read_at(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Subtracting after the first test avoids offset + out.size(), which could wrap for a huge
  // offset.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileSource::open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = platform::core::open_regular_file(path).release();
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  // The window may still hold bytes of the file opened before.
  window_size_ = 0;
  return true;
}

bool FileSource::read_direct(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
  return platform::core::pread_full(fd_, out, n, offset) == static_cast<ssize_t>(n);
}

bool FileSource::read_at(std::uint64_t offset, std::span<std::uint8_t> out) {
  constexpr std::size_t kWindow = 64 * 1024;
  if (fd_ < 0 || offset > size_ || out.size() > size_ - offset) return false;
  if (out.empty()) return true;
  if (offset >= window_start_ && offset + out.size() <= window_start_ + window_size_) {
    std::memcpy(out.data(), window_.data() + (offset - window_start_), out.size());
    return true;
  }
  // Reads of 32768 bytes or more bypass the window and leave its contents valid.
  if (out.size() >= kWindow / 2) return read_direct(offset, out.data(), out.size());
  window_.resize(kWindow);
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - offset));
  // Marked empty first, because a failed read may already have overwritten part of the buffer.
  window_size_ = 0;
  if (!read_direct(offset, window_.data(), n)) return false;
  window_start_ = offset;
  window_size_ = n;
  std::memcpy(out.data(), window_.data(), out.size());
  return true;
}

}  // namespace flic
