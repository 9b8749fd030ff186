/*
 * Gives the storage code positioned reads and writes through one interface with two
 * implementations: one over a POSIX descriptor, one over bytes held in memory that refuses
 * changes. In the descriptor version a write, sync or truncation first asks the optional fault
 * object, then makes the system call, and a failure of either leaves its errno in a per-thread
 * variable. The functions at the end open or create such files and rename a finished one over its
 * target.
 */
#include "platform/storage/cfb_file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/core/fd_io.h"
#include "platform/core/regular_file.h"
#include "platform/core/replace_file.h"

namespace platform::storage {
namespace {
// One value per thread, so a failure on one thread does not show up on another. A later success
// does not clear it: reset before the operation whose error matters.
thread_local int t_last_write_error = 0;
}  // namespace

int last_write_error() { return t_last_write_error; }
void reset_last_write_error() { t_last_write_error = 0; }

}  // namespace platform::storage

namespace platform::storage::detail {
namespace {

// Keeps errno of a refused write for last_write_error(); a fault a test injected counts as EIO.
bool noted(bool ok) {
  if (!ok) t_last_write_error = errno != 0 ? errno : EIO;
  return ok;
}

// Both times are kept because set_modified can put the modification time back, while the system
// moves the change time on whenever it does.
FileIdentity identity_of(const struct stat& st) {
  FileIdentity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modified = st.st_mtim;
  id.changed = st.st_ctim;
  return id;
}

class PosixFile final : public FileIo {
 public:
  // `opened`: the file's status at open, when the opener had it.
  PosixFile(core::UniqueFd fd, std::shared_ptr<WriteFaults> faults, const struct stat* opened)
      : fd_(std::move(fd)), faults_(std::move(faults)) {
    // Without a status both optionals stay empty; the first call that needs the size or identity
    // then asks the system.
    if (opened) {
      opened_ = identity_of(*opened);
      size_ = opened_->size;
    }
  }

  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ssize_t done = core::pread_full(fd_.get(), out.data(), out.size(), offset);
    if (done < 0) return false;
    const auto got = static_cast<std::size_t>(done);
    // With 300 bytes left in the file and 512 asked for, the last 212 become zero, so the caller
    // never sees old buffer contents.
    if (got < out.size()) std::memset(out.data() + got, 0, out.size() - got);
    return true;
  }
  // One system call for many pieces; a short read (end of file, or a signal) goes on from where it stopped.
  bool read_into(std::uint64_t offset, std::span<const std::span<std::uint8_t>> pieces) override {
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    for (std::span<std::uint8_t> piece : pieces) iov.push_back({piece.data(), piece.size()});
    std::size_t first = 0;
    while (first < iov.size()) {
      // preadv refuses more than IOV_MAX pieces in one call; the rest go in later rounds of the
      // loop.
      const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
      ssize_t done = ::preadv(fd_.get(), &iov[first], count, static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return false;
      if (done == 0) {
        // The base and length of a partly filled piece have already moved on, so this zeroes only
        // what the file did not supply.
        for (; first < iov.size(); ++first)
          if (iov[first].iov_len) std::memset(iov[first].iov_base, 0, iov[first].iov_len);
        return true;
      }
      offset += static_cast<std::uint64_t>(done);
      // Uses up the bytes received. For two pieces of 512 and a read of 700, the first is finished
      // and the second advances by 188, leaving 324 for the next call at offset + 700.
      for (auto left = static_cast<std::size_t>(done); left > 0;) {
        const std::size_t take = std::min(left, iov[first].iov_len);
        iov[first].iov_base = static_cast<std::uint8_t*>(iov[first].iov_base) + take;
        iov[first].iov_len -= take;
        left -= take;
        if (iov[first].iov_len == 0) ++first;
      }
      while (first < iov.size() && iov[first].iov_len == 0) ++first;
    }
    return true;
  }
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> in) override {
    if (!noted(allow() && core::pwrite_full(fd_.get(), in.data(), in.size(), offset))) return false;
    // A write can only extend the file: at size 4096, 512 bytes at 1024 change nothing, while at
    // 4096 they give 4608. An unknown size stays unknown.
    if (size_) size_ = std::max<std::uint64_t>(*size_, offset + in.size());
    return true;
  }
  bool sync() override { return noted(allow() && ::fdatasync(fd_.get()) == 0); }
  bool truncate(std::uint64_t size) override {
    // Forgotten before the attempt, so that after a failure size_as_written() asks the system
    // instead of giving an old value.
    size_.reset();
    if (!noted(allow() && ::ftruncate(fd_.get(), static_cast<off_t>(size)) == 0)) return false;
    size_ = size;
    return true;
  }
  // Returns at once instead of waiting for another holder. The lock belongs to this open of the
  // file, so a second open in the same process is refused too.
  bool lock_exclusive() override { return ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0; }
  bool identify(FileIdentity& out) override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return false;
    out = identity_of(st);
    size_ = out.size;
    return true;
  }
  bool identify_at_open(FileIdentity& out) override {
    if (!opened_) return identify(out);
    out = *opened_;
    return true;
  }
  bool set_modified(const timespec& when) override {
    // UTIME_OMIT leaves the access time as it is.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    return ::futimens(fd_.get(), times) == 0;
  }
  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return 0;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return *size_;
  }
  std::uint64_t size_as_written() override { return size_ ? *size_ : size(); }

 private:
  // Sets errno itself because noted() reads it straight after, and the && at the call sites skips
  // the system call.
  bool allow() {
    if (!faults_ || faults_->allow()) return true;
    errno = EIO;
    return false;
  }
  core::UniqueFd fd_;
  std::shared_ptr<WriteFaults> faults_;
  // Stays as the open found it; later writes do not update it.
  std::optional<FileIdentity> opened_;
  std::optional<std::uint64_t> size_;  // unknown after a failed truncation
};

class MemoryFile final : public FileIo {
 public:
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t n = 0;
    // Comparing before subtracting keeps the unsigned difference from wrapping for an offset past
    // the end.
    if (offset < bytes_.size())
      n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes_.size() - offset));
    if (n) std::memcpy(out.data(), bytes_.data() + offset, n);
    if (n < out.size()) std::memset(out.data() + n, 0, out.size() - n);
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
  struct stat opened {};
  core::UniqueFd fd = core::open_regular_file(path, mode == OpenMode::ReadWrite ? O_RDWR : O_RDONLY, &opened);
  if (!fd) {
    // Only an open for writing counts as a write error; a failed read-only open reports through
    // `error` alone.
    if (mode == OpenMode::ReadWrite) noted(false);
    if (error) *error = errno;
    return nullptr;
  }
  return std::make_unique<PosixFile>(std::move(fd), std::move(faults), &opened);
}

std::unique_ptr<FileIo> create_posix_file_beside(const std::filesystem::path& target, std::filesystem::path& temp,
                                                 std::shared_ptr<WriteFaults> faults, int* error) {
  core::UniqueFd fd = core::create_beside(target, temp);
  if (!fd) {
    noted(false);
    if (error) *error = errno;
    return nullptr;
  }
  return std::make_unique<PosixFile>(std::move(fd), std::move(faults), nullptr);
}

std::unique_ptr<FileIo> open_memory_file(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemoryFile>(std::move(bytes));
}

bool rename_durably(const std::filesystem::path& from, const std::filesystem::path& to, bool durable,
                    WriteFaults* faults) {
  // A refusal here comes before the rename, so the target is still the old file.
  if (faults && !faults->allow()) return false;
  // Once renamed, the new state is in place: a folder that cannot be synced does not undo the commit.
  bool renamed = false;
  return core::rename_into_place(from, to, durable, &renamed) || renamed;
}

}  // namespace platform::storage::detail
