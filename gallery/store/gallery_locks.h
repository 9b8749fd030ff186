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

// Who held a lock that a wait gave up on: the process last seen holding it (0: none seen), and whether it
// was stopped.
struct LockHolder {
  pid_t pid = 0;
  bool stopped = false;
};

// Waits for a lock that another process may hold: `take` tries once, `holders` names who holds it. True
// when taken; false after g_fileMutexWaitMs, or kStoppedHolderWaitMs after a holder was seen stopped, with
// the holder last seen in `holder`.
bool wait_for_file_lock(const std::function<bool()>& take, const std::function<std::vector<pid_t>()>& holders,
                        LockHolder* holder);
// Why a file's lock was not had: "gallery file is busy: PATH (held by process N)", ", which is stopped"
// added for a stopped holder.
std::string busy_text(const std::string& path, const LockHolder& holder);
// Why a gallery file cannot be opened before anything is read: its status cannot be read (errno's text:
// a missing file, a name too long, a loop of links) or it has the read-only attribute; empty when it can.
std::string unopenable_reason(const std::string& path);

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
  LockHolder holder_;
};

// An exclusive hold on a file while its storage is open: a second open, in this process or another,
// fails while the hold lasts.
class ShareExclusiveHold {
 public:
  // Empty when another holder has the file, or when it cannot be opened (errno says why).
  static std::unique_ptr<ShareExclusiveHold> acquire(const std::string& path);
  // The same, waiting for another holder as wait_for_file_lock does. Empty when the wait ended, `holder`
  // naming who had the file, or when the file cannot be opened, errno's value in `open_error`.
  static std::unique_ptr<ShareExclusiveHold> wait_for(const std::string& path, LockHolder* holder, int* open_error);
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
