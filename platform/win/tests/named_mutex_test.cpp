#include "platform/win/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(NamedMutex, NamesCannotLeaveTheLockFolder) {
  EXPECT_EQ(lock_file_name("../x"), "%2E%2E%2Fx.lock");
  EXPECT_EQ(lock_file_name("Gal_1-a"), "Gal_1-a.lock");
  EXPECT_LT(lock_file_name(std::string(500, '/')).size(), 256u);
}

}  // namespace
