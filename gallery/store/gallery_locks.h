// Cross-process guards of gallery files: the named mutex of a file (held while a file is opened, read or
// copied; waits are bounded), and the share-exclusive hold on a file while its storage is open.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::win {
class NamedMutex;
}

namespace gallery {

// How long an open waits for another process's read or copy of the same file before it fails.
constexpr int kFileMutexWaitMs = 10000;
// The wait in force (kFileMutexWaitMs; tests shorten it).
extern int g_fileMutexWaitMs;
// How long a wait goes on once the process holding the file is seen stopped (job control, a debugger):
// it lets go only when continued, so the user hears of it after a moment instead of the whole wait.
constexpr int kStoppedHolderWaitMs = 2000;

// Waits for a lock that another process may hold: `take` tries once, `holders` names who holds it. True
// when taken; false after g_fileMutexWaitMs, or kStoppedHolderWaitMs after a holder was seen stopped, whose
// id then goes to `stopped_holder`.
bool wait_for_file_lock(const std::function<bool()>& take, const std::function<std::vector<pid_t>()>& holders,
                        pid_t* stopped_holder);
// Why a file's lock was not had: "gallery file is busy: PATH", with the stopped holder when there is one.
std::string busy_text(const std::string& path, pid_t stopped_holder);

// The mutex name of a gallery file: its canonical path (links and "." or ".." resolved, relative to the
// working folder), with every "\" replaced by "|".
std::string gallery_mutex_name(const std::string& path);
// The document's mutex for a gallery file; null without a document or when it cannot be made.
platform::win::NamedMutex* GetGalleryFileMutex(const std::string& path);

// Holds a file's mutex for a scope (the document's, or one of its own without a document); `locked()` is
// false when the wait timed out or the mutex cannot be made: the operation must then leave the file alone,
// and `refusal()` says why.
class FileMutexHold {
 public:
  explicit FileMutexHold(const std::string& path);
  ~FileMutexHold();
  FileMutexHold(const FileMutexHold&) = delete;
  FileMutexHold& operator=(const FileMutexHold&) = delete;
  bool locked() const { return locked_; }
  std::string refusal() const;

 private:
  std::string path_;
  std::unique_ptr<platform::win::NamedMutex> own_;
  platform::win::NamedMutex* mutex_ = nullptr;
  bool locked_ = false;
  pid_t stopped_holder_ = 0;
};

// An exclusive hold on a file while its storage is open: a second open, in this process or another,
// fails while the hold lasts.
class ShareExclusiveHold {
 public:
  // Empty (and false from held()) when another holder has the file.
  static std::unique_ptr<ShareExclusiveHold> acquire(const std::string& path);
  // The same, waiting for another holder as wait_for_file_lock does.
  static std::unique_ptr<ShareExclusiveHold> wait_for(const std::string& path, pid_t* stopped_holder);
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
