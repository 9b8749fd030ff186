#include "platform/win/broadcast_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/byte_codec.h"

namespace platform::win {
namespace {

constexpr std::uint32_t kMaxField = 1 << 16;

std::filesystem::path runtime_base() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg == '/') return xdg;
  return std::filesystem::path("/tmp") / ("kestrix-" + std::to_string(getuid()));
}

bool private_dir(const std::filesystem::path& dir) {
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool read_all(int fd, std::uint8_t* out, std::size_t n, int timeout_ms) {
  std::size_t done = 0;
  while (done < n) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t got = ::recv(fd, out + done, n - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::vector<std::uint8_t> encode_message(const std::string& name, const std::string& path, std::int64_t value) {
  std::vector<std::uint8_t> out;
  core::ByteWriter w(out);
  w.u32(static_cast<std::uint32_t>(name.size()));
  w.u32(static_cast<std::uint32_t>(path.size()));
  w.u64(static_cast<std::uint64_t>(value));
  w.bytes({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
  w.bytes({reinterpret_cast<const std::uint8_t*>(path.data()), path.size()});
  return out;
}

// Reads one message from an accepted connection; false for a malformed or over-long one.
bool read_message(int fd, BroadcastMessage& m) {
  std::uint8_t head[16];
  if (!read_all(fd, head, sizeof head, 2000)) return false;
  std::uint32_t name_len = core::load_le32(head), path_len = core::load_le32(head + 4);
  if (name_len > kMaxField || path_len > kMaxField) return false;
  m.value = static_cast<std::int64_t>(std::uint64_t{core::load_le32(head + 8)} |
                                      (std::uint64_t{core::load_le32(head + 12)} << 32));
  std::vector<std::uint8_t> body(name_len + path_len);
  if (!body.empty() && !read_all(fd, body.data(), body.size(), 2000)) return false;
  m.name.assign(reinterpret_cast<const char*>(body.data()), name_len);
  m.path.assign(reinterpret_cast<const char*>(body.data()) + name_len, path_len);
  return true;
}

bool peer_is_same_user(int fd, pid_t* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  *pid = cred.pid;
  return cred.uid == getuid();
}

sockaddr_un address_of(const std::filesystem::path& path, bool* ok) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  *ok = path.native().size() < sizeof addr.sun_path;
  if (*ok) std::memcpy(addr.sun_path, path.c_str(), path.native().size() + 1);
  return addr;
}

}  // namespace

std::filesystem::path broadcast_directory() {
  std::filesystem::path base = runtime_base();
  if (!private_dir(base) && base.native().rfind("/tmp/", 0) == 0) return {};
  std::filesystem::path dir = base / "kestrix-bus";
  return private_dir(dir) ? dir : std::filesystem::path();
}

BroadcastReceiver::BroadcastReceiver() {
  std::filesystem::path dir = broadcast_directory();
  if (dir.empty()) return;
  path_ = dir / (std::to_string(getpid()) + ".sock");
  bool ok = false;
  sockaddr_un addr = address_of(path_, &ok);
  if (!ok) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ::unlink(path_.c_str());  // a socket left by an earlier process with this id
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

BroadcastReceiver::~BroadcastReceiver() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

int BroadcastReceiver::dispatch(int timeout_ms, const std::function<void(const BroadcastMessage&)>& handler) {
  if (fd_ < 0) return 0;
  int handled = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int wait = static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()).count()));
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, handled > 0 ? 0 : wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return handled;
    int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) continue;
    BroadcastMessage m;
    if (peer_is_same_user(conn, &m.sender) && read_message(conn, m)) {
      handler(m);
      ++handled;
      const std::uint8_t ack = 1;
      ::send(conn, &ack, 1, MSG_NOSIGNAL);
    }
    ::close(conn);
  }
}

int broadcast_message(const std::string& name, const std::string& path, std::int64_t value, int timeout_ms) {
  std::filesystem::path dir = broadcast_directory();
  if (dir.empty()) return 0;
  const std::string self = std::to_string(getpid()) + ".sock";
  const auto bytes = encode_message(name, path, value);
  int answered = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().filename() == self || entry.path().extension() != ".sock") continue;
    bool ok = false;
    sockaddr_un addr = address_of(entry.path(), &ok);
    if (!ok) continue;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      // Nobody listens there any more: the process ended without removing its socket.
      if (errno == ECONNREFUSED) ::unlink(entry.path().c_str());
      ::close(fd);
      continue;
    }
    std::uint8_t ack = 0;
    if (write_all(fd, bytes) && read_all(fd, &ack, 1, timeout_ms) && ack == 1) ++answered;
    ::close(fd);
  }
  return answered;
}

}  // namespace platform::win
