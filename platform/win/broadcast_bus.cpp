#include "platform/win/broadcast_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/core/byte_codec.h"
#include "platform/core/process_state.h"
#include "platform/core/regular_file.h"
#include "platform/win/private_folder.h"

namespace platform::win {
namespace {

constexpr std::uint32_t kMaxField = 1 << 16;
constexpr std::size_t kHeadSize = 16;
// A connection that has not sent its whole message by then is dropped, so that silent peers cannot pile up.
constexpr auto kIdleConnectionLimit = std::chrono::seconds(5);
// How often a sender retries a peer whose backlog is full.
constexpr int kConnectRetryMs = 10;
// How often a sender waiting for answers looks whether a peer it waits for has been stopped meanwhile.
constexpr int kStoppedCheckMs = 50;

std::filesystem::path runtime_base() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg == '/') return xdg;
  return std::filesystem::path("/tmp") / ("kestrix-" + std::to_string(getuid()));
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

// Parses a whole message at the front of `buffer`: 1 done, 0 more bytes needed, -1 malformed or over-long.
int parse_message(const std::vector<std::uint8_t>& buffer, BroadcastMessage& m) {
  if (buffer.size() < kHeadSize) return 0;
  const std::uint32_t name_len = core::load_le32(buffer.data()), path_len = core::load_le32(buffer.data() + 4);
  if (name_len > kMaxField || path_len > kMaxField) return -1;
  if (buffer.size() < kHeadSize + name_len + path_len) return 0;
  m.value = static_cast<std::int64_t>(std::uint64_t{core::load_le32(buffer.data() + 8)} |
                                      (std::uint64_t{core::load_le32(buffer.data() + 12)} << 32));
  const char* body = reinterpret_cast<const char*>(buffer.data()) + kHeadSize;
  m.name.assign(body, name_len);
  m.path.assign(body + name_len, path_len);
  return 1;
}

int ms_until(std::chrono::steady_clock::time_point t) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::steady_clock::now()).count();
  return static_cast<int>(std::max<long long>(0, left));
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

// Sockets of members that are gone (killed, crashed) are removed by whoever joins the bus or finds one
// refusing a connection, so that they do not pile up. Only what is surely stale goes: a socket (not a link,
// not a file) of this user's, named for a process id that names no process, on which nobody listens. The
// removal and every member's bind-and-listen hold the folder's sweep lock, so no member is ever seen
// between its bind and its listen, when its socket would refuse connections too.
constexpr const char* kSweepLockName = "sweep.lock";
constexpr int kSweepLockWaitMs = 1000;

class SweepLock {
 public:
  explicit SweepLock(const std::filesystem::path& dir)
      : fd_(::open((dir / kSweepLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    // Bounded: a member stopped while it holds the lock (a debugger) keeps nobody off the bus, it only
    // leaves the sweep to a later one.
    for (int waited = 0; fd_ >= 0 && !held_; waited += 5) {
      held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
      if (held_ || errno != EWOULDBLOCK || waited >= kSweepLockWaitMs) break;
      ::usleep(5000);
    }
  }
  ~SweepLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  SweepLock(const SweepLock&) = delete;
  SweepLock& operator=(const SweepLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// The process id a member's socket is named for ("1234.sock"), or 0.
pid_t member_of(const std::filesystem::path& socket) {
  const std::string name = socket.filename().string();
  if (socket.extension() != ".sock" || name.size() <= 5 || name.size() > 15) return 0;
  long long pid = 0;
  for (std::size_t i = 0; i + 5 < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

bool nobody_listens(const std::filesystem::path& socket) {
  bool ok = false;
  const sockaddr_un addr = address_of(socket, &ok);
  const int fd = ok ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
  if (fd < 0) return false;
  const bool refused =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno == ECONNREFUSED;
  ::close(fd);
  return refused;
}

// With the sweep lock held: removes `socket` when it is surely stale; true when it did.
bool remove_if_stale(const std::filesystem::path& socket) {
  const pid_t pid = member_of(socket);
  if (pid == 0 || pid == ::getpid()) return false;
  struct stat st {};
  if (::lstat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return false;
  const bool gone = ::kill(pid, 0) != 0 && errno == ESRCH;
  return gone && nobody_listens(socket) && ::unlink(socket.c_str()) == 0;
}

// A peer's socket that refused a connection: its process ended without removing it.
void remove_refusing_socket(const std::filesystem::path& socket) {
  SweepLock lock(socket.parent_path());
  if (lock.held()) remove_if_stale(socket);
}

}  // namespace

std::filesystem::path broadcast_directory() {
  std::filesystem::path base = runtime_base();
  // The runtime folder of the session is the user's; a fallback under /tmp is made here and checked.
  std::string problem = base.native().rfind("/tmp/", 0) == 0 ? make_private_folder(base, "the bus folder") : "";
  if (problem.empty()) problem = make_private_folder(base / "kestrix-bus", "the bus folder");
  report_refused_folder(problem);
  return problem.empty() ? base / "kestrix-bus" : std::filesystem::path();
}

BroadcastReceiver::BroadcastReceiver() {
  std::filesystem::path dir = broadcast_directory();
  if (dir.empty()) return;
  // Joining, this member clears what killed members left; its own bind and listen under the same lock.
  SweepLock lock(dir);
  if (lock.held()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) remove_if_stale(entry.path());
  }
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
  for (const Pending& c : pending_) ::close(c.fd);
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

int BroadcastReceiver::dispatch(int timeout_ms, const std::function<void(const BroadcastMessage&)>& handler) {
  if (fd_ < 0) return 0;
  int handled = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(pending_, [&](const Pending& c) {
      if (now - c.since < kIdleConnectionLimit) return false;
      ::close(c.fd);
      return true;
    });
    // Nothing here ever waits on one peer: every connection is read as its bytes come, between the others.
    std::vector<pollfd> fds{{fd_, POLLIN, 0}};
    for (const Pending& c : pending_) fds.push_back({c.fd, POLLIN, 0});
    int r = ::poll(fds.data(), fds.size(), handled > 0 ? 0 : ms_until(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return handled;
    for (std::size_t i = fds.size(); i-- > 1;) {
      if (fds[i].revents == 0) continue;
      Pending& c = pending_[i - 1];
      std::uint8_t chunk[4096];
      ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      BroadcastMessage m;
      int parsed = -1;
      if (got > 0) {
        c.bytes.insert(c.bytes.end(), chunk, chunk + got);
        parsed = parse_message(c.bytes, m);
        if (parsed == 0) continue;
      }
      if (parsed == 1) {
        m.sender = c.sender;
        handler(m);
        ++handled;
        const std::uint8_t ack = 1;
        ::send(c.fd, &ack, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      ::close(c.fd);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
    if (fds[0].revents != 0) {
      int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (conn < 0) continue;
      Pending c{conn, 0, {}, std::chrono::steady_clock::now()};
      if (peer_is_same_user(conn, &c.sender)) pending_.push_back(std::move(c));
      else ::close(conn);
    }
  }
}

namespace {

// One peer of a broadcast, from its connect to its answer.
struct Outgoing {
  int fd = -1;
  std::filesystem::path path;
  enum { Retry, Connecting, Sending, Waiting } state = Retry;
  std::size_t sent = 0;
  pid_t pid = 0;  // the listener's, from the connection's credentials; 0 until connected
};

void connected(Outgoing& o) {
  o.state = Outgoing::Sending;
  if (!peer_is_same_user(o.fd, &o.pid)) o.pid = 0;
}

void start_connect(Outgoing& o) {
  bool ok = false;
  sockaddr_un addr = address_of(o.path, &ok);
  if (!ok) return;
  if (o.fd < 0) o.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (o.fd < 0) return;
  if (::connect(o.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    connected(o);
    return;
  }
  if (errno == EINPROGRESS) {
    o.state = Outgoing::Connecting;
    return;
  }
  if (errno == EAGAIN) return;  // the peer's backlog is full: tried again until the deadline
  if (errno == ECONNREFUSED) remove_refusing_socket(o.path);
  ::close(o.fd);
  o.fd = -1;
}

// Peers found stopped, or that let a broadcast's deadline pass: later broadcasts hand them the message
// without waiting for it, until one of the connections left with them gets its answer. Each
// keeps at most kMaxUnanswered such connections, so a peer that never runs again costs a few descriptors.
constexpr std::size_t kMaxUnanswered = 8;

struct LatePeer {
  std::vector<int> unanswered;  // message sent, answer not read yet
};

std::mutex g_late_lock;
std::map<std::filesystem::path, LatePeer>& late_peers() {
  static std::map<std::filesystem::path, LatePeer> peers;
  return peers;
}

void close_all(LatePeer& p) {
  for (int fd : p.unanswered) ::close(fd);
  p.unanswered.clear();
}

// Reads the answers that came meanwhile. A peer that answered is waited for again; so is one that closed
// a connection unanswered (it ended, and the next connect tells what became of its name).
void take_late_answers() {
  std::lock_guard guard(g_late_lock);
  for (auto it = late_peers().begin(); it != late_peers().end();) {
    LatePeer& p = it->second;
    bool back = false;
    std::erase_if(p.unanswered, [&](int fd) {
      std::uint8_t ack = 0;
      const ssize_t n = ::recv(fd, &ack, 1, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
      back = true;
      ::close(fd);
      return true;
    });
    if (back) close_all(p);
    it = back ? late_peers().erase(it) : std::next(it);
  }
}

// Hands the message to a late peer without waiting for its answer; false when the peer is not late.
bool hand_to_late_peer(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard guard(g_late_lock);
  auto it = late_peers().find(path);
  if (it == late_peers().end()) return false;
  LatePeer& p = it->second;
  if (p.unanswered.size() >= kMaxUnanswered) return true;
  bool ok = false;
  const sockaddr_un addr = address_of(path, &ok);
  const int fd = ok ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
  if (fd < 0) return true;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == ECONNREFUSED) {
      remove_refusing_socket(path);
      close_all(p);
      late_peers().erase(it);
    }
    ::close(fd);
    return true;
  }
  // A connection not yet accepted takes the whole message into its buffer.
  if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size()))
    p.unanswered.push_back(fd);
  else ::close(fd);
  return true;
}

// A peer whose answer did not come by the deadline: its connection is kept to hear the answer later.
void mark_late(const std::filesystem::path& path, int fd, bool message_sent) {
  std::lock_guard guard(g_late_lock);
  LatePeer& p = late_peers()[path];
  if (message_sent && p.unanswered.size() < kMaxUnanswered) p.unanswered.push_back(fd);
  else ::close(fd);
}

std::function<void()>& wait_hook() {
  static std::function<void()> hook;
  return hook;
}

// Runs the wait hook unless it is already running further up the stack.
void run_wait_hook() {
  static bool running = false;
  if (running || !wait_hook()) return;
  running = true;
  try {
    wait_hook()();
  } catch (...) {
    running = false;
    throw;
  }
  running = false;
}

}  // namespace

void set_broadcast_wait_hook(std::function<void()> hook) { wait_hook() = std::move(hook); }

int broadcast_message(const std::string& name, const std::string& path, std::int64_t value, int timeout_ms) {
  std::filesystem::path dir = broadcast_directory();
  if (dir.empty()) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::string self = std::to_string(getpid()) + ".sock";
  const auto bytes = encode_message(name, path, value);
  take_late_answers();
  std::vector<Outgoing> peers;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().filename() == self || entry.path().extension() != ".sock") continue;
    if (hand_to_late_peer(entry.path(), bytes)) continue;
    Outgoing o;
    o.path = entry.path();
    start_connect(o);
    if (o.fd >= 0) peers.push_back(std::move(o));
  }
  // All peers at once, under one deadline. A stopped peer is handed the message and not waited for (it
  // answers when continued); a running one, however busy, is waited for up to the deadline.
  int answered = 0;
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Outgoing*> of;
    bool retrying = false, waiting = false;
    for (Outgoing& o : peers) {
      if (o.fd < 0) continue;
      if (o.state == Outgoing::Waiting && platform::core::process_stopped(o.pid)) {
        mark_late(o.path, o.fd, true);
        o.fd = -1;
        continue;
      }
      waiting = waiting || o.state == Outgoing::Waiting;
      if (o.state == Outgoing::Retry) {
        start_connect(o);
        if (o.fd < 0) continue;
        retrying = retrying || o.state == Outgoing::Retry;
        if (o.state == Outgoing::Retry) continue;
      }
      fds.push_back({o.fd, static_cast<short>(o.state == Outgoing::Waiting ? POLLIN : POLLOUT), 0});
      of.push_back(&o);
    }
    if (fds.empty() && !retrying) break;
    const int left = ms_until(deadline);
    if (left == 0) break;
    const bool serving = static_cast<bool>(wait_hook());
    int slice = left;
    if (waiting) slice = std::min(slice, kStoppedCheckMs);
    if (retrying || serving) slice = std::min(slice, kConnectRetryMs);
    int r = ::poll(fds.data(), fds.size(), slice);
    run_wait_hook();
    if (r < 0 && errno != EINTR) break;
    for (std::size_t i = 0; r > 0 && i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Outgoing& o = *of[i];
      bool failed = false;
      if (o.state == Outgoing::Connecting) {
        int err = 0;
        socklen_t len = sizeof err;
        failed = ::getsockopt(o.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0;
        if (!failed) connected(o);
      } else if (o.state == Outgoing::Sending) {
        ssize_t n = ::send(o.fd, bytes.data() + o.sent, bytes.size() - o.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) o.sent += static_cast<std::size_t>(n);
        failed = n < 0 && errno != EAGAIN && errno != EINTR;
        if (o.sent == bytes.size()) o.state = Outgoing::Waiting;
      } else {
        std::uint8_t ack = 0;
        ssize_t n = ::recv(o.fd, &ack, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n == 1 && ack == 1) ++answered;
        failed = true;  // answered or gone: either way this peer is done
      }
      if (failed) {
        ::close(o.fd);
        o.fd = -1;
      }
    }
  }
  // Whoever is still open let the deadline pass: later broadcasts do not wait for it until it answers.
  for (Outgoing& o : peers)
    if (o.fd >= 0) mark_late(o.path, o.fd, o.state == Outgoing::Waiting);
  return answered;
}

}  // namespace platform::win
