#include "platform/win/broadcast_bus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/testing/test_support.h"

using namespace platform::win;

TEST(BroadcastBus, AnotherProcessReceivesAndAnswersBeforeTheSenderGoesOn) {
  // Socket paths are short by nature; a test folder keeps them under the 108-byte limit.
  char tmpl[] = "/tmp/kxbus-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("XDG_RUNTIME_DIR", tmpl, 1);

  int ready[2], result[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(result), 0);
  pid_t child = fork();
  if (child == 0) {
    BroadcastReceiver rx;
    char c = rx.listening() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    std::string got = "none";
    rx.dispatch(5000, [&](const BroadcastMessage& m) {
      got = m.name + "|" + m.path + "|" + std::to_string(m.value) + "|" + (m.sender == getppid() ? "parent" : "?");
    });
    (void)!write(result[1], got.data(), got.size());
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(broadcast_message("Treasure Window File Update", "/x/library.gal", 7), 1);
  char buf[256] = {};
  ssize_t n = read(result[0], buf, sizeof buf - 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0),
            "Treasure Window File Update|/x/library.gal|7|parent");
  // With the receiver gone, its socket is cleaned up and nobody answers.
  EXPECT_EQ(broadcast_message("Treasure Window File Update", "/x", 1), 0);
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(tmpl);
}

namespace {

// A socket file bound at `path` and left there by closing it unlistened, as a killed member leaves its own.
void leave_socket(const std::filesystem::path& path, bool listening, int* kept = nullptr) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
  if (listening) {
    ASSERT_EQ(::listen(fd, 4), 0);
  }
  if (kept != nullptr) *kept = fd;
  else ::close(fd);
}

std::set<std::string> sockets_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".sock") names.insert(e.path().filename().string());
  return names;
}

}  // namespace

// Members killed with their sockets in place: the next member to join removes them, and nothing else
// (a live member's socket, a file or link named like a socket, a socket someone listens on, another
// user's socket).
TEST(BroadcastBus, AJoiningMemberRemovesTheSocketsOfKilledMembersOnly) {
  char tmpl[] = "/tmp/kxbus-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("XDG_RUNTIME_DIR", tmpl, 1);
  const std::filesystem::path bus = broadcast_directory();
  ASSERT_FALSE(bus.empty());
  // Members that join and wait; all but the last are killed.
  constexpr int kMembers = 6;
  std::vector<pid_t> members;
  for (int i = 0; i < kMembers; ++i) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      BroadcastReceiver rx;
      (void)!write(ready[1], rx.listening() ? "y" : "n", 1);
      ::pause();
      _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    close(ready[0]), close(ready[1]);
    members.push_back(pid);
  }
  for (int i = 0; i + 1 < kMembers; ++i) {
    ::kill(members[i], SIGKILL);
    ::waitpid(members[i], nullptr, 0);
  }
  const std::string live = std::to_string(members.back()) + ".sock";
  // Names of processes that are gone, on things that are not a killed member's socket.
  const std::string file = std::to_string(kx::testing::gone_pid()) + ".sock";
  const std::string link = std::to_string(kx::testing::gone_pid()) + ".sock";
  const std::string heard = std::to_string(kx::testing::gone_pid()) + ".sock";
  std::ofstream(bus / file) << "not a socket";
  std::filesystem::create_symlink(bus / live, bus / link);
  int listening = -1;
  leave_socket(bus / heard, true, &listening);
  std::set<std::string> kept = {live, file, link, heard};
  if (::geteuid() == 0) {
    const std::string foreign = std::to_string(kx::testing::gone_pid()) + ".sock";
    leave_socket(bus / foreign, false);
    ASSERT_EQ(::chown((bus / foreign).c_str(), 65534, 65534), 0);
    kept.insert(foreign);
  }
  EXPECT_EQ(sockets_in(bus).size(), kept.size() + kMembers - 1);
  {
    BroadcastReceiver joining;
    ASSERT_TRUE(joining.listening());
    std::set<std::string> expected = kept;
    expected.insert(std::to_string(getpid()) + ".sock");
    EXPECT_EQ(sockets_in(bus), expected);
  }
  ::kill(members.back(), SIGKILL);
  ::waitpid(members.back(), nullptr, 0);
  ::close(listening);
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(tmpl);
}
