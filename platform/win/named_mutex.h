// Named mutexes shared between processes of one user (the gallery's and the libraries' cross-process
// locks): an exclusive flock on a lock file named after the mutex, in a per-user 0700 folder under
// $XDG_RUNTIME_DIR (else /tmp/kestrix-<uid>). Each object is one holder: two objects of the same name
// exclude each other also inside one process. Locks are recursive per object; one thread per object.
// As a named mutex ends with its last handle, the lock file goes when the last object of its name ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win {

// The lock folder, created 0700 when missing; empty when it cannot be made, or when it is not a folder of
// this user that nobody else can write into (the refusal is said on standard error and put in `problem`).
std::filesystem::path lock_directory(std::string* problem = nullptr);

class NamedMutex {
 public:
  explicit NamedMutex(std::string_view name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const { return fd_ >= 0; }
  // WaitForSingleObject: -1 waits for ever, 0 only tries. False on time-out or an invalid mutex.
  bool lock(std::int64_t timeout_ms = -1);
  bool try_lock() { return lock(0); }
  // ReleaseMutex: false when this object does not hold the lock.
  bool unlock();
  bool held() const { return depth_ > 0; }
  // The processes that hold the lock now (this one included when it does), as far as they can be told.
  std::vector<pid_t> holders() const;

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  int depth_ = 0;
};

// The lock file's name for a mutex name: bytes other than letters, digits, '-' and '_' as %XX.
std::string lock_file_name(std::string_view name);

}  // namespace platform::win
