/*
 * Guards gallery files against other processes with two kinds of lock: a named mutex held for a
 * scope, and a flock on the file itself. Both waits run through one polling loop, which is handed
 * a function that tries the lock once and another that lists the holders. The loop leaves the last
 * holder it saw in a LockHolder, from which the busy message is built.
 */
#include "gallery/store/gallery_locks.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "gallery/store/ck_gallery_doc.h"
#include "platform/core/process_state.h"
#include "platform/core/regular_file.h"
#include "platform/win/named_mutex.h"

namespace gallery {

int g_fileMutexWaitMs = kFileMutexWaitMs;

bool file_is_read_only_or_missing(const std::string& path) { return !unopenable_reason(path).empty(); }

std::string unopenable_reason(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  // One write bit of the three is enough: mode 0444 gives the read-only text, 0644 an empty
  // string. Whether this process itself may write is not tested.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? "the file is read-only" : "";
}

std::unique_ptr<ShareExclusiveHold> ShareExclusiveHold::acquire(const std::string& path) {
  int fd = platform::core::open_regular_file(path).release();
  if (fd < 0) return nullptr;
  // A flock belongs to the open file description, so a second acquire in this same process is
  // refused too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    errno = 0;  // held, not unopenable
    return nullptr;
  }
  return std::unique_ptr<ShareExclusiveHold>(new ShareExclusiveHold(fd));
}

std::unique_ptr<ShareExclusiveHold> ShareExclusiveHold::wait_for(const std::string& path, LockHolder* holder,
                                                                 int* open_error) {
  std::unique_ptr<ShareExclusiveHold> hold;
  platform::core::UniqueFd watched;  // opened once, for telling who holds the file
  *open_error = 0;
  // The result is not used, since `take` also answers true to end the wait on an open error;
  // `hold` and `open_error` tell the two apart.
  wait_for_file_lock(
      [&] {
        hold = acquire(path);
        // A file that cannot be opened is not waited for: nobody's letting go of it changes that.
        if (!hold && errno != 0) *open_error = errno;
        return hold != nullptr || *open_error != 0;
      },
      [&] {
        if (!watched) watched = platform::core::open_regular_file(path);
        return platform::core::flock_holders(watched.get());
      },
      holder);
  return hold;
}

ShareExclusiveHold::~ShareExclusiveHold() { ::close(fd_); }

bool wait_for_file_lock(const std::function<bool()>& take, const std::function<std::vector<pid_t>()>& holders,
                        LockHolder* holder) {
  // Who holds the lock is looked at now and then: it costs a read of the system's lock list.
  constexpr auto kLookEvery = std::chrono::milliseconds(50);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now(), deadline = start + std::chrono::milliseconds(g_fileMutexWaitMs);
  Clock::time_point next_look = start, stopped_since{};
  pid_t stopped = 0;
  for (;;) {
    // Tried before the deadline is checked, so even a wait of 0 ms makes one attempt.
    if (take()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= next_look) {
      const std::vector<pid_t> seen = holders();
      if (!seen.empty()) holder->pid = seen.front();
      const pid_t seen_stopped = platform::core::first_stopped(seen);
      // A look that finds no stopped holder resets the count, so only an unbroken stop uses up
      // kStoppedHolderWaitMs. A holder stopped from the first look ends the wait after about 2000
      // ms, not 10000.
      if (seen_stopped == 0) stopped = 0;
      else if (stopped == 0) stopped = seen_stopped, stopped_since = now;
      next_look = now + kLookEvery;
    }
    if (stopped != 0 && now - stopped_since >= std::chrono::milliseconds(kStoppedHolderWaitMs)) {
      *holder = {stopped, true};
      return false;
    }
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string busy_text(const std::string& path, const LockHolder& holder) {
  std::string text = "gallery file is busy: " + path;
  if (holder.pid != 0)
    text += " (held by process " + std::to_string(holder.pid) + (holder.stopped ? ", which is stopped)" : ")");
  return text;
}

FileMutexHold::FileMutexHold(const std::string& path) : path_(path), mutex_(GetGalleryFileMutex(path)) {
  // With a document open, a null mutex is not replaced by a private one: the hold stays unlocked.
  if (mutex_ == nullptr && g_pGalleryDoc == nullptr) {
    own_ = std::make_unique<platform::win::NamedMutex>(gallery_mutex_name(path));
    if (own_->valid()) mutex_ = own_.get();
  }
  // Without its mutex (a lock folder that is refused) the file is not touched at all.
  if (mutex_ == nullptr) return;
  platform::win::NamedMutex& mutex = *mutex_;
  locked_ = wait_for_file_lock([&] { return mutex.try_lock(); }, [&] { return mutex.holders(); }, &holder_);
}

FileMutexHold::~FileMutexHold() {
  // A wait that timed out never took the mutex, so it must not unlock it. `own_` is destroyed only
  // after this body, so the pointer is still valid here.
  if (mutex_ != nullptr && locked_) mutex_->unlock();
}

std::string FileMutexHold::refusal() const {
  if (mutex_ == nullptr) return "no lock for gallery file " + path_ + " (the lock folder is refused)";
  return busy_text(path_, holder_);
}

}  // namespace gallery
