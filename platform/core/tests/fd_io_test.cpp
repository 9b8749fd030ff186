/*
 * Checks whole reads and writes over a pipe, and that a descriptor has one owner, which closes it.
 */
#include "platform/core/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

using namespace platform::core;

TEST(FdIo, WholeTransfersThroughAPipeLargerThanItsBuffer) {
  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  UniqueFd rd(p[0]), wr(p[1]);
  const std::string text(1 << 20, 'k');
  // A pipe holds far less than this 1 MiB by default, so writing and reading on one thread would
  // block for ever.
  std::thread writer([&] {
    EXPECT_TRUE(write_full(wr.get(), text.data(), text.size()));
    // The reader reaches the end only once the write end is closed.
    wr.reset();
  });
  std::string got;
  EXPECT_TRUE(read_to_end(rd.get(), got));
  writer.join();
  EXPECT_EQ(got, text);
  char c;
  EXPECT_EQ(read_full(rd.get(), &c, 1), 0);
}

TEST(FdIo, OwnerClosesOnceAndHandsOver) {
  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  int raw = p[0];
  {
    UniqueFd a(p[0]);
    UniqueFd b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), raw);
  }
  // b closed it on leaving the scope.
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
  UniqueFd w(p[1]);
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w);
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(write_full(-1, "x", 1));
  EXPECT_EQ(errno, EBADF);
}
