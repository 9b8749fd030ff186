#include "platform/win/broadcast_bus.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>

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
