#include "gallery/store/gallery_locks.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "gallery/store/ck_gallery_doc.h"
#include "platform/core/process_state.h"
#include "platform/core/regular_file.h"
#include "platform/win/named_mutex.h"

namespace gallery {

int g_fileMutexWaitMs = kFileMutexWaitMs;

bool file_is_read_only_or_missing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::unique_ptr<ShareExclusiveHold> ShareExclusiveHold::acquire(const std::string& path) {
  int fd = platform::core::open_regular_file(path).release();
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ShareExclusiveHold>(new ShareExclusiveHold(fd));
}

std::unique_ptr<ShareExclusiveHold> ShareExclusiveHold::wait_for(const std::string& path, pid_t* stopped_holder) {
  std::unique_ptr<ShareExclusiveHold> hold;
  platform::core::UniqueFd watched;  // opened once, for telling who holds the file
  wait_for_file_lock([&] { return (hold = acquire(path)) != nullptr; },
                     [&] {
                       if (!watched) watched = platform::core::open_regular_file(path);
                       return platform::core::flock_holders(watched.get());
                     },
                     stopped_holder);
  return hold;
}

ShareExclusiveHold::~ShareExclusiveHold() { ::close(fd_); }

bool wait_for_file_lock(const std::function<bool()>& take, const std::function<std::vector<pid_t>()>& holders,
                        pid_t* stopped_holder) {
  // Who holds the lock is looked at now and then: it costs a read of the system's lock list.
  constexpr auto kLookEvery = std::chrono::milliseconds(50);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now(), deadline = start + std::chrono::milliseconds(g_fileMutexWaitMs);
  Clock::time_point next_look = start, stopped_since{};
  pid_t stopped = 0;
  for (;;) {
    if (take()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= next_look) {
      const pid_t seen = platform::core::first_stopped(holders());
      if (seen == 0) stopped = 0;
      else if (stopped == 0) stopped = seen, stopped_since = now;
      next_look = now + kLookEvery;
    }
    if (stopped != 0 && now - stopped_since >= std::chrono::milliseconds(kStoppedHolderWaitMs)) {
      *stopped_holder = stopped;
      return false;
    }
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string busy_text(const std::string& path, pid_t stopped_holder) {
  std::string text = "gallery file is busy: " + path;
  if (stopped_holder != 0) text += " (held by process " + std::to_string(stopped_holder) + ", which is stopped)";
  return text;
}

FileMutexHold::FileMutexHold(const std::string& path) : path_(path), mutex_(GetGalleryFileMutex(path)) {
  if (mutex_ == nullptr && g_pGalleryDoc == nullptr) {
    own_ = std::make_unique<platform::win::NamedMutex>(gallery_mutex_name(path));
    if (own_->valid()) mutex_ = own_.get();
  }
  // Without its mutex (a lock folder that is refused) the file is not touched at all.
  if (mutex_ == nullptr) return;
  platform::win::NamedMutex& mutex = *mutex_;
  locked_ = wait_for_file_lock([&] { return mutex.try_lock(); }, [&] { return mutex.holders(); }, &stopped_holder_);
}

FileMutexHold::~FileMutexHold() {
  if (mutex_ != nullptr && locked_) mutex_->unlock();
}

std::string FileMutexHold::refusal() const {
  if (mutex_ == nullptr) return "no lock for gallery file " + path_ + " (the lock folder is refused)";
  return busy_text(path_, stopped_holder_);
}

}  // namespace gallery
