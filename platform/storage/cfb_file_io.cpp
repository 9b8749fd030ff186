#include "platform/storage/cfb_file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::storage::detail {
namespace {

class PosixFile final : public FileIo {
 public:
  PosixFile(int fd, std::shared_ptr<WriteFaults> faults) : fd_(fd), faults_(std::move(faults)) {}
  ~PosixFile() override { ::close(fd_); }

  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    std::memset(out.data() + done, 0, out.size() - done);
    return true;
  }
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> in) override {
    if (!allow()) return false;
    std::size_t done = 0;
    while (done < in.size()) {
      ssize_t n = ::pwrite(fd_, in.data() + done, in.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool sync() override { return allow() && ::fdatasync(fd_) == 0; }
  bool truncate(std::uint64_t size) override { return allow() && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }
  bool lock_exclusive() override { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }

 private:
  bool allow() { return !faults_ || faults_->allow(); }
  int fd_;
  std::shared_ptr<WriteFaults> faults_;
};

class MemoryFile final : public FileIo {
 public:
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t n = 0;
    if (offset < bytes_.size()) n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes_.size() - offset));
    if (n) std::memcpy(out.data(), bytes_.data() + offset, n);
    std::memset(out.data() + n, 0, out.size() - n);
    return true;
  }
  bool write_at(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  bool sync() override { return false; }
  bool truncate(std::uint64_t) override { return false; }
  std::uint64_t size() override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<FileIo> open_posix_file(const std::filesystem::path& path, OpenMode mode,
                                        std::shared_ptr<WriteFaults> faults, int* error) {
  int flags = O_CLOEXEC;
  if (mode == OpenMode::ReadOnly) flags |= O_RDONLY;
  if (mode == OpenMode::ReadWrite) flags |= O_RDWR;
  if (mode == OpenMode::CreateNew) flags |= O_RDWR | O_CREAT | O_EXCL;
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    if (error) *error = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = EISDIR;
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd, std::move(faults));
}

std::unique_ptr<FileIo> open_memory_file(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemoryFile>(std::move(bytes));
}

bool rename_durably(const std::filesystem::path& from, const std::filesystem::path& to, bool durable,
                    WriteFaults* faults) {
  if (faults && !faults->allow()) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  if (durable) {
    std::filesystem::path dir = to.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return true;
}

}  // namespace platform::storage::detail
