#include "platform/win/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/core/process_state.h"
#include "platform/win/private_folder.h"

namespace platform::win {

std::filesystem::path lock_directory(std::string* problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = (runtime != nullptr && *runtime == '/')
                                  ? std::filesystem::path(runtime) / "kestrix"
                                  : std::filesystem::path("/tmp") / ("kestrix-" + std::to_string(::getuid()));
  std::string why = make_private_folder(dir, "the lock folder");
  report_refused_folder(why);
  if (problem != nullptr) *problem = why;
  return why.empty() ? dir : std::filesystem::path();
}

std::string lock_file_name(std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  if (out.size() > 200) out = out.substr(0, 180) + "~" + std::to_string(std::hash<std::string_view>{}(name));
  return out + ".lock";
}

namespace {

int open_lock_file(const std::filesystem::path& file) {
  return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// The open file is still the one the name leads to: not removed by a last user since it was opened.
bool still_named(int fd, const std::filesystem::path& file) {
  struct stat open_st {
  }, named_st{};
  return ::fstat(fd, &open_st) == 0 && ::lstat(file.c_str(), &named_st) == 0 && open_st.st_dev == named_st.st_dev &&
         open_st.st_ino == named_st.st_ino;
}

}  // namespace

NamedMutex::NamedMutex(std::string_view name) {
  std::filesystem::path dir = lock_directory();
  if (dir.empty()) return;
  file_ = dir / lock_file_name(name);
  fd_ = open_lock_file(file_);
}

NamedMutex::~NamedMutex() {
  if (fd_ < 0) return;
  // The lock file goes with its last user: whoever can take the lock may remove it, since every other
  // user opens the name again when the lock it then gets is on a removed file.
  if ((depth_ > 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) && still_named(fd_, file_)) ::unlink(file_.c_str());
  ::close(fd_);
}

bool NamedMutex::lock(std::int64_t timeout_ms) {
  if (fd_ < 0) return false;
  if (depth_ > 0) {
    ++depth_;
    return true;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(0, timeout_ms));
  for (;;) {
    const int taken = ::flock(fd_, timeout_ms < 0 ? LOCK_EX : LOCK_EX | LOCK_NB);
    if (taken == 0) {
      if (still_named(fd_, file_)) {
        depth_ = 1;
        return true;
      }
      // Its last user removed the file meanwhile: the lock is on the name's next file.
      ::close(fd_);
      fd_ = open_lock_file(file_);
      if (fd_ < 0) return false;
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
    if (errno == EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<pid_t> NamedMutex::holders() const { return platform::core::flock_holders(fd_); }

bool NamedMutex::unlock() {
  if (fd_ < 0 || depth_ == 0) return false;
  if (--depth_ == 0) ::flock(fd_, LOCK_UN);
  return true;
}

}  // namespace platform::win
