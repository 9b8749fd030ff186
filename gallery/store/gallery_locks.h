// Cross-process guards of gallery files: the named mutex of a file (held while a file is opened, read or
// copied; waits are bounded), and the share-exclusive hold on a file while its storage is open.
#pragma once

#include <memory>
#include <string>

namespace platform::win {
class NamedMutex;
}

namespace gallery {

// How long an open waits for another process's read or copy of the same file before it fails.
constexpr int kFileMutexWaitMs = 10000;
// The wait in force (kFileMutexWaitMs; tests shorten it).
extern int g_fileMutexWaitMs;

// The document's mutex for a gallery file: its path with every "\" replaced by "|"; null without a
// document or when it cannot be made (the operations then go on without the lock).
platform::win::NamedMutex* GetGalleryFileMutex(const std::string& path);

// Holds a mutex for a scope; `locked()` is false when the wait timed out.
class FileMutexHold {
 public:
  explicit FileMutexHold(const std::string& path);
  ~FileMutexHold();
  FileMutexHold(const FileMutexHold&) = delete;
  FileMutexHold& operator=(const FileMutexHold&) = delete;
  bool locked() const { return locked_; }

 private:
  platform::win::NamedMutex* mutex_ = nullptr;
  bool locked_ = true;
};

// An exclusive hold on a file while its storage is open: a second open, in this process or another,
// fails while the hold lasts.
class ShareExclusiveHold {
 public:
  // Empty (and false from held()) when another holder has the file.
  static std::unique_ptr<ShareExclusiveHold> acquire(const std::string& path);
  ~ShareExclusiveHold();
  ShareExclusiveHold(const ShareExclusiveHold&) = delete;
  ShareExclusiveHold& operator=(const ShareExclusiveHold&) = delete;

 private:
  explicit ShareExclusiveHold(int fd) : fd_(fd) {}
  int fd_;
};

// The file's read-only attribute (no write permission bit), or a file whose status cannot be read.
bool file_is_read_only_or_missing(const std::string& path);

}  // namespace gallery
