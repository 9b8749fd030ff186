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

// The mutex name of a gallery file: its canonical path (links and "." or ".." resolved, relative to the
// working folder), with every "\" replaced by "|".
std::string gallery_mutex_name(const std::string& path);
// The document's mutex for a gallery file; null without a document or when it cannot be made.
platform::win::NamedMutex* GetGalleryFileMutex(const std::string& path);

// Holds a file's mutex for a scope (the document's, or one of its own without a document); `locked()` is
// false when the wait timed out or the mutex cannot be made: the operation must then leave the file alone.
class FileMutexHold {
 public:
  explicit FileMutexHold(const std::string& path);
  ~FileMutexHold();
  FileMutexHold(const FileMutexHold&) = delete;
  FileMutexHold& operator=(const FileMutexHold&) = delete;
  bool locked() const { return locked_; }

 private:
  std::unique_ptr<platform::win::NamedMutex> own_;
  platform::win::NamedMutex* mutex_ = nullptr;
  bool locked_ = false;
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
