#include "platform/core/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/core/replace_file.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;
using namespace platform::core;

// A FIFO without a writer would hold a plain open(2) for ever: it, a folder and a device are refused at once.
TEST(RegularFile, OnlyARegularFileOpensAndNothingWaits) {
  const fs::path dir = kx::testing::fresh_output_dir("regular");
  const fs::path file = dir / "title.z3d", fifo = dir / "fifo.z3d";
  std::ofstream(file, std::ios::binary) << "bytes";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    int flags;
    int error;  // 0: opens
  };
  for (const Case& c : {Case{file, O_RDONLY, 0}, Case{file, O_RDWR, 0}, Case{file, O_WRONLY | O_APPEND, 0},
                        Case{fifo, O_RDONLY, EINVAL}, Case{fifo, O_RDWR, EINVAL}, Case{dir, O_RDONLY, EISDIR},
                        Case{"/dev/null", O_RDONLY, EINVAL}, Case{dir / "missing", O_RDONLY, ENOENT}}) {
    SCOPED_TRACE(c.path.string());
    errno = 0;
    UniqueFd fd = open_regular_file(c.path, c.flags);
    EXPECT_EQ(static_cast<bool>(fd), c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error);
    }
    if (fd) {
      const int status = ::fcntl(fd.get(), F_GETFL);
      EXPECT_EQ(status & O_NONBLOCK, 0);                 // reads block as usual afterwards
      EXPECT_EQ(status & O_APPEND, c.flags & O_APPEND);  // the flags asked for stay
    }
  }
  std::string text;
  EXPECT_TRUE(read_regular_file(file, text));
  EXPECT_EQ(text, "bytes");
  EXPECT_FALSE(read_regular_file(file, text, 4));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_FALSE(read_regular_file(fifo, text));
  std::FILE* f = fopen_regular_file(fifo, "rb");
  EXPECT_EQ(f, nullptr);
  f = fopen_regular_file(file, "r+b");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(RegularFile, AUsersLinkLeadsToTheFileItNames) {
  const fs::path dir = kx::testing::fresh_output_dir("links");
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "title.z3d") << "x";
  fs::create_symlink("real/title.z3d", dir / "near.z3d");  // relative to the link's folder
  fs::create_symlink(dir / "near.z3d", dir / "far.z3d");   // a chain
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_EQ(follow_user_links(dir / "near.z3d"), dir / "real/title.z3d");
  EXPECT_EQ(fs::canonical(follow_user_links(dir / "far.z3d")), fs::canonical(dir / "real" / "title.z3d"));
  EXPECT_EQ(follow_user_links(dir / "real" / "title.z3d"), dir / "real" / "title.z3d");
  EXPECT_EQ(follow_user_links(dir / "new.z3d"), dir / "new.z3d");
  const fs::path loop = follow_user_links(dir / "loop-a");  // ends, still naming a link
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(loop)));
}

// The program's own files (settings, locks, presets) are replaced where they are named: a link planted in
// their place is replaced by the new file, and what it names is never written.
TEST(RegularFile, OwnFilesNeverWriteThroughAPlantedLink) {
  const fs::path dir = kx::testing::fresh_output_dir("own");
  std::ofstream(dir / "elsewhere.txt") << "keep";
  fs::create_symlink(dir / "elsewhere.txt", dir / "kestrix32.ini");
  ReplacementFile f;
  ASSERT_TRUE(f.open(dir / "kestrix32.ini"));
  ASSERT_TRUE(f.write("[x]\n", 4));
  ASSERT_TRUE(f.commit());
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "kestrix32.ini")));
  std::string text;
  ASSERT_TRUE(read_regular_file(dir / "elsewhere.txt", text));
  EXPECT_EQ(text, "keep");
}
