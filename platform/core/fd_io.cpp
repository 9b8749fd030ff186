/*
 * Wraps the raw descriptor calls so that callers see either a finished transfer or an error. The
 * four public read and write functions differ only in the offset they hand to two shared loops,
 * where -1 selects the file position. UniqueFd keeps -1 when it holds nothing, which makes closing
 * it again harmless.
 */
#include "platform/core/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace platform::core {

void UniqueFd::reset(int fd) {
  // Resetting to the descriptor already held must not close it, or the owner would keep a dead
  // number.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

bool UniqueFd::close() {
  if (fd_ < 0) return true;
  // Linux releases the descriptor even when close(2) fails, so it is never retried.
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 || errno == EINTR;
}

namespace {

// One loop for the four calls: `offset` < 0 reads or writes at the file position.
ssize_t write_loop(int fd, const void* data, std::size_t n, off_t offset) {
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    // With 4 of 10 bytes done at offset 100, the next call asks for 6 bytes at 104.
    ssize_t w = offset < 0 ? ::write(fd, p + done, n - done) : ::pwrite(fd, p + done, n - done, offset + off_t(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // No progress would loop forever, and a zero return sets no errno, so one is supplied.
    if (w == 0) {
      errno = EIO;
      return -1;
    }
    done += static_cast<std::size_t>(w);
  }
  return static_cast<ssize_t>(done);
}

ssize_t read_loop(int fd, void* data, std::size_t n, off_t offset) {
  char* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = offset < 0 ? ::read(fd, p + done, n - done) : ::pread(fd, p + done, n - done, offset + off_t(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file is no error: the caller sees a count below n.
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

bool write_full(int fd, const void* data, std::size_t n) { return write_loop(fd, data, n, -1) >= 0; }

bool pwrite_full(int fd, const void* data, std::size_t n, std::uint64_t offset) {
  return write_loop(fd, data, n, static_cast<off_t>(offset)) >= 0;
}

ssize_t read_full(int fd, void* data, std::size_t n) { return read_loop(fd, data, n, -1); }

ssize_t pread_full(int fd, void* data, std::size_t n, std::uint64_t offset) {
  return read_loop(fd, data, n, static_cast<off_t>(offset));
}

// On an error, bytes read before it stay in the string.
bool read_to_end(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return true;
    out.append(buf, static_cast<std::size_t>(r));
  }
}

}  // namespace platform::core
