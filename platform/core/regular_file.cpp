#include "platform/core/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::core {

UniqueFd open_regular_file(const std::filesystem::path& path, int flags, struct stat* opened) {
  // O_NONBLOCK: a FIFO without a writer, or a device, would otherwise hold the open for ever.
  UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return {};
  }
  // The status flags are the ones asked for, less O_NONBLOCK: F_SETFL takes only those, so there is
  // nothing to read back first.
  if (::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1) return {};
  if (opened) *opened = st;
  return fd;
}

std::string open_error_text(int error) { return error == EINVAL ? "not a regular file" : std::strerror(error); }

std::FILE* fopen_regular_file(const std::filesystem::path& path, const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  UniqueFd fd = open_regular_file(path, update ? O_RDWR : O_RDONLY);
  if (!fd) return nullptr;
  std::FILE* f = ::fdopen(fd.get(), mode);
  if (f != nullptr) fd.release();
  return f;
}

namespace {

template <class Bytes>
bool read_all(const std::filesystem::path& path, Bytes& out, std::uint64_t limit) {
  out.clear();
  UniqueFd fd = open_regular_file(path);
  if (!fd) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return false;
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    errno = EFBIG;
    return false;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  const ssize_t n = read_full(fd.get(), out.data(), out.size());
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n));  // the file shrank meanwhile
  return true;
}

}  // namespace

bool read_regular_file(const std::filesystem::path& path, std::string& out, std::uint64_t limit) {
  return read_all(path, out, limit);
}

bool read_regular_file(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::uint64_t limit) {
  return read_all(path, out, limit);
}

std::filesystem::path follow_user_links(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  // The kernel's own bound on a chain of links; a loop ends there and the save then fails on it.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)) || ec) return p;
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

}  // namespace platform::core
