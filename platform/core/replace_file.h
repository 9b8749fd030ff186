// Replacing a file so that a reader, a crash or a failed write only ever sees the old content or the new:
// the new bytes go to a file created beside the target, which is renamed over it once complete.
//   ReplacementFile f; if (!f.open(path)) ...; f.write(p, n) or fwrite(p, 1, n, f.stream()); if (!f.commit()) ...
// Destroying an uncommitted file removes the new copy and leaves the target as it was.
//
// One policy for every writer of the code base: the new file is created exclusively under an unpredictable
// name (a file or link planted there is never followed), takes the old file's permissions, is synced before
// the rename and its folder after it. A copy left by a process that died mid-save is removed by the next
// save of the same target.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "platform/core/fd_io.h"

namespace platform::core {

// The steps of a replacement, in order; tests stop it at each one with ScopedReplaceFault.
enum class ReplaceStep { Create, Mode, Write, Sync, Close, Rename, SyncFolder };

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { discard(); }

  // Creates the new file beside `target`, readable and writable. A new target gets `new_mode` (less the
  // umask); a target that exists must be a regular file. False (error() set) when it cannot be created.
  bool open(const std::filesystem::path& target, mode_t new_mode = 0666);
  bool is_open() const { return file_ != nullptr || fd_.get() >= 0; }
  int fd() const;
  // A buffered stream over the file, made on first use and owned by this object; commit() flushes it.
  std::FILE* stream();
  // Writes all bytes at the current position; false on a short write (a full disk included).
  bool write(const void* data, std::size_t n);
  // Flushes, syncs, closes and renames into place, then syncs the folder. False when any step failed:
  // before the rename the target is untouched; after it (only the folder sync can fail there) the new
  // content is in place but may not survive a crash.
  bool commit();
  // Closes and removes the new file; the target is untouched.
  void discard();
  // errno of the step that failed.
  int error() const { return error_; }
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temp_path() const { return temp_; }

 private:
  bool fail();
  UniqueFd fd_;
  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int error_ = 0;
};

// The two halves, for a caller that keeps the new file open past the rename (the compound file goes on
// using it). create_beside() returns the new file, open for reading and writing, with its path in `temp`;
// an empty UniqueFd (errno set) on failure.
UniqueFd create_beside(const std::filesystem::path& target, std::filesystem::path& temp, mode_t new_mode = 0666);
// Renames `temp` over `target` and syncs the folder when asked; false (errno set) when the rename failed,
// or the folder sync did, which `renamed` tells apart.
bool rename_into_place(const std::filesystem::path& temp, const std::filesystem::path& target, bool sync_folder = true,
                       bool* renamed = nullptr);

// For tests: while it lives, the step fails on this thread as if its system call had returned EIO.
class ScopedReplaceFault {
 public:
  explicit ScopedReplaceFault(ReplaceStep step);
  ~ScopedReplaceFault();
  ScopedReplaceFault(const ScopedReplaceFault&) = delete;
  ScopedReplaceFault& operator=(const ScopedReplaceFault&) = delete;

 private:
  int previous_;
};

}  // namespace platform::core
