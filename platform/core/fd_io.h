// File descriptors: an owner that closes once, and reads and writes that finish what they start.
// Every raw read(2)/write(2) loop of the code base goes through these, so EINTR and short transfers
// are handled in one place.
//   UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC)); if (!fd) ...; read_full(fd.get(), buf, n);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace platform::core {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);
  // Closes now and reports close(2)'s result (a deferred write error shows here); true when nothing was open.
  bool close();

 private:
  int fd_ = -1;
};

// Writes all n bytes, retrying after signals and short writes; false (errno set) on an error.
bool write_full(int fd, const void* data, std::size_t n);
// The same at an offset, leaving the file position alone.
bool pwrite_full(int fd, const void* data, std::size_t n, std::uint64_t offset);
// Reads until n bytes or the end of the file; returns the count read, or -1 (errno set) on an error.
ssize_t read_full(int fd, void* data, std::size_t n);
ssize_t pread_full(int fd, void* data, std::size_t n, std::uint64_t offset);
// Appends everything up to the end of the file to `out`; false on an error.
bool read_to_end(int fd, std::string& out);

}  // namespace platform::core
