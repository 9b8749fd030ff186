// The file under a compound file: positioned reads and writes, sync, truncation. A memory image serves
// read-only checks of untrusted bytes (fuzzing); WriteFaults stops every change from a chosen write on.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/storage/compound_file.h"

namespace platform::storage::detail {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

class FileIo {
 public:
  virtual ~FileIo() = default;
  // Reads out.size() bytes at `offset`; bytes past the end of the file read as zero. False on an I/O error.
  virtual bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Reads the bytes from `offset` on into `pieces` one after another, as read_at would.
  virtual bool read_into(std::uint64_t offset, std::span<const std::span<std::uint8_t>> pieces) {
    for (std::span<std::uint8_t> piece : pieces) {
      if (!read_at(offset, piece)) return false;
      offset += piece.size();
    }
    return true;
  }
  virtual bool write_at(std::uint64_t offset, std::span<const std::uint8_t> in) = 0;
  virtual bool sync() = 0;
  virtual bool truncate(std::uint64_t size) = 0;
  virtual std::uint64_t size() = 0;
  // The size as this file object last saw or made it, without asking the system again: enough for
  // housekeeping that only bounds the file (a stale value there costs nothing but a late truncation).
  virtual std::uint64_t size_as_written() { return size(); }
  // An exclusive advisory lock held until the file is closed; false when another holder has one.
  virtual bool lock_exclusive() { return true; }
  // Which file this is and when it last changed; false where there is no such file (a memory image).
  virtual bool identify(FileIdentity&) { return false; }
  // The same as the open found it, just before: what a state kept from an earlier commit is checked
  // against when the file is opened again.
  virtual bool identify_at_open(FileIdentity& out) { return identify(out); }
  // Sets the modification time to `when`; false where it cannot be set.
  virtual bool set_modified(const timespec& when) {
    (void)when;
    return false;
  }
};

enum class OpenMode { ReadOnly, ReadWrite };
// `error` gets errno when the file cannot be opened.
std::unique_ptr<FileIo> open_posix_file(const std::filesystem::path& path, OpenMode mode,
                                        std::shared_ptr<WriteFaults> faults, int* error);
// A new file beside `target` that will replace it (see platform/core/replace_file.h); its path in `temp`.
std::unique_ptr<FileIo> create_posix_file_beside(const std::filesystem::path& target, std::filesystem::path& temp,
                                                 std::shared_ptr<WriteFaults> faults, int* error);
std::unique_ptr<FileIo> open_memory_file(std::vector<std::uint8_t> bytes);
// Renames the new file over the target and syncs the folder when durable; one step counted by `faults`.
bool rename_durably(const std::filesystem::path& from, const std::filesystem::path& to, bool durable,
                    WriteFaults* faults);

}  // namespace platform::storage::detail
