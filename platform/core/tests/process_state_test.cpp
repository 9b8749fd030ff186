// A waiter learns who holds a lock and whether that process runs: a child holding a flock is named as its
// holder, and is told stopped exactly while it is.
#include "platform/core/process_state.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/core/fd_io.h"
#include "platform/testing/test_support.h"

using namespace platform::core;

namespace {

bool eventually(const std::function<bool()>& holds) {
  for (int i = 0; i < 500 && !holds(); ++i) ::usleep(2000);
  return holds();
}

}  // namespace

TEST(ProcessState, AStoppedHolderOfAFlockIsNamedAndToldStopped) {
  const auto path = kx::testing::output_path("held.lock");
  UniqueFd mine(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(mine);
  EXPECT_TRUE(flock_holders(mine.get()).empty());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd || ::flock(fd.get(), LOCK_EX) != 0) _exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(flock_holders(mine.get()), std::vector<pid_t>{child});
  // A waiter's own blocked request does not make it a holder.
  EXPECT_NE(::flock(mine.get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(process_stopped(child));
  EXPECT_EQ(first_stopped({::getpid(), child}), 0);
  ASSERT_EQ(::kill(child, SIGSTOP), 0);
  EXPECT_TRUE(eventually([&] { return process_stopped(child); }));
  EXPECT_EQ(first_stopped({::getpid(), child}), child);
  ASSERT_EQ(::kill(child, SIGCONT), 0);
  EXPECT_TRUE(eventually([&] { return !process_stopped(child); }));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_FALSE(process_stopped(child));  // gone: counts as running
  EXPECT_TRUE(flock_holders(mine.get()).empty());
  EXPECT_TRUE(flock_holders(-1).empty());
}
