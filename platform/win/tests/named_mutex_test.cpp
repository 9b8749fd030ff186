#include "platform/win/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/testing/test_support.h"

using namespace platform::win;

namespace {

TEST(NamedMutex, ExcludesOtherHoldersAndProcesses) {
  std::string name = "kx test mutex/" + std::to_string(getpid());
  NamedMutex a(name);
  NamedMutex b(name);
  ASSERT_TRUE(a.valid());
  ASSERT_TRUE(a.lock());
  EXPECT_TRUE(a.lock());  // recursive for its holder
  EXPECT_FALSE(b.try_lock());
  EXPECT_FALSE(b.lock(20));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NamedMutex c(name);
    _exit(c.try_lock() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(a.unlock());
  EXPECT_FALSE(b.try_lock());  // still held once
  EXPECT_TRUE(a.unlock());
  EXPECT_FALSE(a.unlock());
  EXPECT_TRUE(b.try_lock());
  EXPECT_TRUE(b.unlock());

  struct stat st {};
  ASSERT_EQ(stat(lock_directory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The lock file goes when the last object of its name ends, and exclusion holds across the removal: a
// process that was waiting on the removed file takes the lock on the name's next file, not beside it.
TEST(NamedMutex, TheLockFileGoesWithItsLastUserAndExclusionHoldsAcrossIt) {
  const std::string name = "kx test removal/" + std::to_string(getpid());
  const std::filesystem::path file = lock_directory() / lock_file_name(name);
  int ready[2], got[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(got), 0);
  ASSERT_EQ(pipe(done), 0);
  // Forked before the parent opens the name: a child would share the parent's open lock file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1) _exit(2);
    NamedMutex a(name);
    c = a.lock() ? 1 : 0;
    if (write(got[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(2);
    _exit(0);  // a ends with the process: its file is not removed for it
  }
  auto b = std::make_unique<NamedMutex>(name);
  ASSERT_TRUE(b->lock());
  char c = 0;
  ASSERT_EQ(write(ready[1], &c, 1), 1);
  usleep(100 * 1000);  // the child waits on the file
  EXPECT_TRUE(std::filesystem::exists(file));
  b.reset();  // unlocked and removed
  ASSERT_EQ(read(got[0], &c, 1), 1);
  EXPECT_EQ(c, 1);
  {
    NamedMutex other(name);
    EXPECT_FALSE(other.try_lock());  // the child holds the name
    ASSERT_EQ(write(done[1], &c, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(other.try_lock());
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  for (int fd : {ready[0], ready[1], got[0], got[1], done[0], done[1]}) close(fd);
}

TEST(NamedMutex, NamesCannotLeaveTheLockFolder) {
  EXPECT_EQ(lock_file_name("../x"), "%2E%2E%2Fx.lock");
  EXPECT_EQ(lock_file_name("Gal_1-a"), "Gal_1-a.lock");
  EXPECT_LT(lock_file_name(std::string(500, '/')).size(), 256u);
}

}  // namespace
