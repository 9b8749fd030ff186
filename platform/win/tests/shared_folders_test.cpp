// The per-user folders of settings, locks and the bus: another user's folder, or one others can write
// into, is refused with a message; and a stopped or silent peer on the bus holds nobody up.
#include <grp.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <thread>

#include "platform/testing/scoped_env.h"
#include "platform/win/broadcast_bus.h"
#include "platform/win/named_mutex.h"
#include "platform/win/private_folder.h"
#include "platform/win/private_profile.h"
#include "platform/win/settings_root.h"

using namespace platform::win;
namespace fs = std::filesystem;

namespace {

// A short folder of its own (socket paths have a 108-byte limit), removed at the end.
struct ScratchFolder {
  ScratchFolder() {
    char tmpl[] = "/tmp/kxsf-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Folders that are not the user's own: writable by others, and (when the test may give files away) owned by
// another user.
std::vector<std::pair<std::string, std::function<bool(const fs::path&)>>> foreign_folders() {
  return {{"others can write into it",
           [](const fs::path& p) { return ::mkdir(p.c_str(), 0700) == 0 && ::chmod(p.c_str(), 0777) == 0; }},
          {"it belongs to another user",
           [](const fs::path& p) { return ::mkdir(p.c_str(), 0700) == 0 && ::chown(p.c_str(), 65534, 65534) == 0; }}};
}

// A process listening on the bus that runs `body` once it listens (-1 when it cannot be started).
pid_t start_peer(const std::function<void(BroadcastReceiver&)>& body) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t peer = ::fork();
  if (peer == 0) {
    BroadcastReceiver rx;
    (void)!::write(ready[1], "y", 1);
    body(rx);
    _exit(0);
  }
  char c = 0;
  if (peer > 0 && ::read(ready[0], &c, 1) != 1) peer = -1;
  ::close(ready[0]);
  ::close(ready[1]);
  return peer;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(SharedFolders, SettingsRootOfAnotherUserIsRefusedWithAMessage) {
  for (auto& [reason, make] : foreign_folders()) {
    ScratchFolder scratch;
    const fs::path root = scratch.path / "shared";
    if (!make(root)) {
      std::cout << "skipped (" << reason << "): cannot make such a folder here\n";
      continue;
    }
    // The planted section another user wrote there is never read, nor is anything written.
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
    {
      std::FILE* f = std::fopen((root / "kestrix32.ini").c_str(), "w");
      std::fputs("[Installer]\nPath=/x\n", f);
      std::fclose(f);
    }
    if (reason.find("another") != std::string::npos) ::chmod(root.c_str(), 0755);
    kx::testing::ScopedEnv env("KX_SETTINGS_ROOT", root.string());
    EXPECT_NE(settings_root_problem().find(reason), std::string::npos) << settings_root_problem();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(settings_root().empty());
    EXPECT_EQ(profile_string("Installer", "Path", "none", "kestrix32.ini"), "none");
    EXPECT_EQ(WritePrivateProfileStringA("A", "b", "c", "kestrix32.ini"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("refusing the settings folder " + root.string() + ": " + reason), std::string::npos) << said;
  }
}

TEST(SharedFolders, SettingsRootFallsBackToTheHomeOfThePasswordDatabase) {
  ScratchFolder scratch;
  kx::testing::ScopedEnv root("KX_SETTINGS_ROOT", ""), xdg("XDG_CONFIG_HOME", ""), home("HOME", "");
  const fs::path got = settings_root();
  EXPECT_EQ(got.string().rfind(fs::temp_directory_path().string(), 0), std::string::npos) << got;
  EXPECT_NE(got.string().find("/.config/kestrix/"), std::string::npos) << got;
}

TEST(SharedFolders, LockFolderOfAnotherUserIsRefusedWithAMessage) {
  for (auto& [reason, make] : foreign_folders()) {
    ScratchFolder scratch;
    kx::testing::ScopedEnv env("XDG_RUNTIME_DIR", scratch.path.string());
    if (!make(scratch.path / "kestrix")) continue;
    testing::internal::CaptureStderr();
    std::string problem;
    EXPECT_TRUE(lock_directory(&problem).empty());
    NamedMutex m("kx refused lock");
    EXPECT_FALSE(m.valid());
    EXPECT_FALSE(m.lock(0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(problem.find("refusing the lock folder"), std::string::npos) << problem;
    EXPECT_NE(said.find(problem), std::string::npos) << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
  }
}

TEST(SharedFolders, BusFolderOthersCanWriteIsRefused) {
  ScratchFolder scratch;
  kx::testing::ScopedEnv env("XDG_RUNTIME_DIR", scratch.path.string());
  ASSERT_EQ(::mkdir((scratch.path / "kestrix-bus").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((scratch.path / "kestrix-bus").c_str(), 0777), 0);
  testing::internal::CaptureStderr();
  BroadcastReceiver rx;
  EXPECT_FALSE(rx.listening());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("refusing the bus folder"), std::string::npos) << said;
}

TEST(SharedFolders, StoppedPeerNeverCostsABroadcastMoreThanItsDeadline) {
  ScratchFolder scratch;
  kx::testing::ScopedEnv env("XDG_RUNTIME_DIR", scratch.path.string());
  pid_t peer = start_peer([](BroadcastReceiver&) {
    for (;;) ::pause();
  });
  ASSERT_GT(peer, 0);
  ::kill(peer, SIGSTOP);
  // More broadcasts than the peer's backlog holds: once it is full, a blocking connect would never return.
  for (int i = 0; i < 24; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(broadcast_message("kx stopped peer", "p", i, 150), 0);
    EXPECT_LT(seconds_since(start), 2.0) << "broadcast " << i;
  }
  ::kill(peer, SIGKILL);
  ::waitpid(peer, nullptr, 0);
}

// A peer that cannot answer is not waited for, from the first broadcast on if it is stopped (before the
// broadcast or while it waits), or once it let a deadline pass when it is busy; later broadcasts hand it
// their messages without waiting, until it runs again and answers: then it hears all of them, and is
// waited for once more.
TEST(SharedFolders, PeerThatCannotAnswerIsNotWaitedForUntilItAnswers) {
  enum Held { StoppedBefore, StoppedWhileWaitedFor, BusyPastTheDeadline };
  const struct {
    Held held;
    const char* what;
    int first_deadline_ms;
    const char* name = nullptr;  // the peer's process name, when not the test's
  } cases[] = {{StoppedBefore, "stopped before the broadcast", 5000},
               {StoppedBefore, "stopped, a name with its own parentheses", 5000, "kx) R (x"},
               {StoppedWhileWaitedFor, "stopped while the broadcast waits", 5000},
               {BusyPastTheDeadline, "busy past the deadline", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    kx::testing::ScopedEnv env("XDG_RUNTIME_DIR", scratch.path.string());
    // The peer tells what it heard, then stays in its handler until the gate is closed.
    int heard[2], gate[2];
    ASSERT_EQ(::pipe(heard), 0);
    ASSERT_EQ(::pipe(gate), 0);
    // The peer takes its name from this thread.
    char own_name[16] = {};
    ::prctl(PR_GET_NAME, own_name);
    if (c.name != nullptr) ::prctl(PR_SET_NAME, c.name);
    pid_t peer = start_peer([&](BroadcastReceiver& rx) {
      ::close(gate[1]);
      for (;;)
        rx.dispatch(50, [&](const BroadcastMessage& m) {
          char v = static_cast<char>(m.value);
          (void)!::write(heard[1], &v, 1);
          (void)!::read(gate[0], &v, 1);
        });
    });
    ::prctl(PR_SET_NAME, own_name);
    ASSERT_GT(peer, 0);
    if (c.held == StoppedBefore) ::kill(peer, SIGSTOP);
    std::thread stopper([&] {
      if (c.held != StoppedWhileWaitedFor) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(peer, SIGSTOP);
    });
    const auto first = std::chrono::steady_clock::now();
    EXPECT_EQ(broadcast_message("kx late peer", "p", 1, c.first_deadline_ms), 0);
    stopper.join();
    if (c.held != BusyPastTheDeadline) {
      EXPECT_LT(seconds_since(first), 2.0) << "waited for the stopped peer";
    }
    for (std::int64_t value : {2, 3}) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(broadcast_message("kx late peer", "p", value, 30000), 0);
      EXPECT_LT(seconds_since(start), 10.0) << "broadcast " << value << " waited for the peer";
    }
    ::close(gate[1]);
    ::kill(peer, SIGCONT);
    std::string got;
    char ch = 0;
    for (pollfd p{heard[0], POLLIN, 0}; got.size() < 3 && ::poll(&p, 1, 10000) == 1 && ::read(heard[0], &ch, 1) == 1;)
      got += static_cast<char>('0' + ch);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, "123");
    // Running again, it answers: broadcasts wait for it again (once its answers have been read).
    int answered = 0;
    for (int i = 0; i < 100 && answered == 0; ++i) {
      answered = broadcast_message("kx late peer", "p", 10 + i, 5000);
      if (answered == 0) ::usleep(20 * 1000);
    }
    EXPECT_EQ(answered, 1);
    ::kill(peer, SIGKILL);
    ::waitpid(peer, nullptr, 0);
    for (int fd : {heard[0], heard[1], gate[0]}) ::close(fd);
  }
}

// Busy is not stopped: a peer that takes its time over a message is waited for, and its answer counted.
TEST(SharedFolders, BusyPeerIsWaitedForUpToTheDeadline) {
  ScratchFolder scratch;
  kx::testing::ScopedEnv env("XDG_RUNTIME_DIR", scratch.path.string());
  pid_t peer = start_peer([](BroadcastReceiver& rx) {
    for (;;) rx.dispatch(50, [](const BroadcastMessage&) { ::usleep(300 * 1000); });
  });
  ASSERT_GT(peer, 0);
  EXPECT_EQ(broadcast_message("kx busy peer", "p", 1, 5000), 1);
  ::kill(peer, SIGKILL);
  ::waitpid(peer, nullptr, 0);
}

TEST(SharedFolders, SilentConnectionsDoNotHoldUpTheReceiver) {
  ScratchFolder scratch;
  kx::testing::ScopedEnv env("XDG_RUNTIME_DIR", scratch.path.string());
  BroadcastReceiver rx;
  ASSERT_TRUE(rx.listening());
  // Five peers that connect and say nothing, as a stopped sender would.
  std::vector<int> silent;
  for (int i = 0; i < 5; ++i) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const fs::path sock = broadcast_directory() / (std::to_string(::getpid()) + ".sock");
    std::strcpy(addr.sun_path, sock.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    silent.push_back(fd);
  }
  pid_t sender = ::fork();
  if (sender == 0) _exit(broadcast_message("kx after silence", "q", 7, 5000) == 1 ? 0 : 1);
  const auto start = std::chrono::steady_clock::now();
  std::string got;
  for (int i = 0; i < 100 && got.empty(); ++i)
    rx.dispatch(50, [&](const BroadcastMessage& m) { got = m.name + "|" + std::to_string(m.value); });
  EXPECT_EQ(got, "kx after silence|7");
  EXPECT_LT(seconds_since(start), 3.0);
  int status = 0;
  ::waitpid(sender, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : silent) ::close(fd);
}

TEST(SharedFolders, GroupMayWriteOnlyWhenItIsTheUsersOwn) {
  ScratchFolder scratch;
  const fs::path dir = scratch.path / "grouped";
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0770), 0);
  // The user's primary group with no other members: as private as the user (systems with a group per user).
  group* own = ::getgrgid(::getgid());
  if (own != nullptr && (own->gr_mem == nullptr || own->gr_mem[0] == nullptr)) {
    EXPECT_EQ(private_folder_problem(dir, "the folder"), "");
  }
  if (::chown(dir.c_str(), ::getuid(), 65534) == 0) {
    EXPECT_NE(private_folder_problem(dir, "the folder").find("others can write into it"), std::string::npos);
  }
}
