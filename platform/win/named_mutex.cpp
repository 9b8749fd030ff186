#include "platform/win/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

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

NamedMutex::NamedMutex(std::string_view name) {
  std::filesystem::path dir = lock_directory();
  if (dir.empty()) return;
  std::filesystem::path file = dir / lock_file_name(name);
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

NamedMutex::~NamedMutex() {
  if (fd_ >= 0) ::close(fd_);
}

bool NamedMutex::lock(std::int64_t timeout_ms) {
  if (fd_ < 0) return false;
  if (depth_ > 0) {
    ++depth_;
    return true;
  }
  if (timeout_ms < 0) {
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) return false;
    }
    depth_ = 1;
    return true;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      depth_ = 1;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool NamedMutex::unlock() {
  if (fd_ < 0 || depth_ == 0) return false;
  if (--depth_ == 0) ::flock(fd_, LOCK_UN);
  return true;
}

}  // namespace platform::win
