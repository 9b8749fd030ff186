// Opening a file again in the process that committed it starts from the state that commit left, not from
// a new load: what reads back and what the next commits write must be what a load of the file gives, and a
// change made by anyone else in between must be seen.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cfb_fixture.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"

using namespace platform::storage;
using namespace cfbtest;

namespace {

// The file as a load of its bytes gives it, without anything this process kept.
Tree loaded(const std::filesystem::path& path) {
  std::unique_ptr<CompoundFile> file;
  Tree t;
  EXPECT_EQ(CompoundFile::open_bytes(read_file(path), file), Status::Ok);
  if (file) {
    EXPECT_EQ(read_tree(*file, t), Status::Ok);
  }
  return t;
}

Tree reopened(const std::filesystem::path& path, bool readOnly = false) {
  std::unique_ptr<CompoundFile> file;
  Tree t;
  EXPECT_EQ(readOnly ? CompoundFile::open_read_only(path, file) : CompoundFile::open(path, file), Status::Ok);
  if (file) {
    EXPECT_EQ(read_tree(*file, t), Status::Ok);
  }
  return t;
}

// Sets "name" or "Storage/name" to `bytes`, or removes it when `bytes` is null.
void put(CompoundFile& f, const std::string& path, const Bytes* bytes) {
  const std::size_t slash = path.find('/');
  std::unique_ptr<Storage> sub;
  Storage* at = &f.root();
  if (slash != std::string::npos) {
    const std::string dir = path.substr(0, slash);
    if (f.root().open_storage(dir, sub) != Status::Ok) {
      ASSERT_EQ(f.root().create_storage(dir, sub), Status::Ok);
    }
    at = sub.get();
  }
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (bytes == nullptr) {
    ASSERT_EQ(at->destroy_element(name), Status::Ok);
    return;
  }
  std::unique_ptr<Stream> s;
  if (at->open_stream(name, s) != Status::Ok) {
    ASSERT_EQ(at->create_stream(name, s), Status::Ok);
  }
  ASSERT_EQ(s->set_size(0), Status::Ok);
  ASSERT_EQ(s->write(*bytes), Status::Ok);
}

// Changes the first occurrence of `what` in the file, in place, as another program's writer would.
void patch_in_place(const std::filesystem::path& path, const Bytes& what, const Bytes& with) {
  const Bytes img = read_file(path);
  auto at = std::search(img.begin(), img.end(), what.begin(), what.end());
  ASSERT_NE(at, img.end());
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, with.data(), with.size(), at - img.begin()), ssize_t(with.size()));
  ::close(fd);
}

}  // namespace

// Rounds of open, change, commit, close over small and large streams, storages and removals: after each,
// a reopened file and a load of its bytes read the same, which is what was written.
TEST(CompoundFileReopen, ReopenedStateIsTheLoadedOne) {
  const auto path = kx::testing::output_path("rounds.cfb");
  Tree expected = {{"Big", pattern(20000, 1)}, {"Small", pattern(300, 2)}, {"Sub/Item", pattern(9000, 3)}};
  ASSERT_EQ(write_tree(path, expected), Status::Ok);
  struct Change {
    const char* path;
    std::size_t size;  // 0: remove
  };
  const Change changes[] = {{"Big", 21000},      {"Small", 200}, {"Sub/Item", 100},  {"Sub/New", 5000},
                            {"Small", 6000},     {"Big", 0},     {"Top", 40},        {"Sub/Item", 30000},
                            {"Sub/New", 0},      {"Big", 4095},  {"Sub/Item", 4096}, {"Small", 1},
                            {"Other/Deep", 700}, {"Top", 0},     {"Big", 50000},     {"Other/Deep", 9000}};
  std::uint32_t seed = 10;
  for (const Change& c : changes) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.size));
    {
      std::unique_ptr<CompoundFile> f;
      ASSERT_EQ(CompoundFile::open(path, f), Status::Ok);
      const Bytes bytes = pattern(c.size, ++seed);
      put(*f, c.path, c.size ? &bytes : nullptr);
      ASSERT_EQ(f->commit(), Status::Ok);
      if (c.size) expected[c.path] = bytes;
      else expected.erase(c.path);
    }
    EXPECT_EQ(loaded(path), expected);
    // A read-only open in between, and one that changes nothing, leave the state to the next round.
    EXPECT_EQ(reopened(path, seed % 2 == 0), expected);
  }
  EXPECT_EQ(reopened(path), expected);
}

// What others did between this process's commit and its next open is seen, whoever made the change.
TEST(CompoundFileReopen, ChangesByOthersAreSeen) {
  const Bytes first = pattern(20000, 1), second = pattern(20000, 2);
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
  };
  const Case cases[] = {
      {"another process commits",
       [&](const std::filesystem::path& p) {
         const pid_t child = ::fork();
         if (child == 0) {
           std::unique_ptr<CompoundFile> f;
           bool ok = CompoundFile::open(p, f) == Status::Ok;
           std::unique_ptr<Stream> s;
           ok = ok && f->root().open_stream("Data", s) == Status::Ok && s->write(second) == Status::Ok &&
                f->commit() == Status::Ok;
           ::_exit(ok ? 0 : 1);
         }
         int status = -1;
         ASSERT_EQ(::waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       }},
      {"another program writes in place", [&](const std::filesystem::path& p) { patch_in_place(p, first, second); }},
      {"the file is replaced",
       [&](const std::filesystem::path& p) {
         const auto other = p.string() + ".new";
         ASSERT_EQ(write_tree(other, {{"Data", second}}), Status::Ok);
         std::filesystem::rename(other, p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = kx::testing::output_path("others.cfb");
    ASSERT_EQ(write_tree(path, {{"Data", pattern(20000, 9)}}), Status::Ok);
    {
      std::unique_ptr<CompoundFile> f;
      ASSERT_EQ(CompoundFile::open(path, f), Status::Ok);
      std::unique_ptr<Stream> s;
      ASSERT_EQ(f->root().open_stream("Data", s), Status::Ok);
      ASSERT_EQ(s->write(first), Status::Ok);
      ASSERT_EQ(f->commit(), Status::Ok);
    }
    c.change(path);
    EXPECT_EQ(reopened(path), (Tree{{"Data", second}}));
    // The next commit of this process builds on the other's state.
    {
      std::unique_ptr<CompoundFile> f;
      ASSERT_EQ(CompoundFile::open(path, f), Status::Ok);
      const Bytes more = pattern(3000, 5);
      put(*f, "More", &more);
      ASSERT_EQ(f->commit(), Status::Ok);
    }
    EXPECT_EQ(loaded(path), (Tree{{"Data", second}, {"More", pattern(3000, 5)}}));
  }
}

// A small stream lives in the mini stream, which a kept state holds in memory: another program's change to
// it in place, before or after this process closes the file it committed, is read at the next open.
TEST(CompoundFileReopen, ASmallStreamChangedInPlaceIsSeen) {
  const Bytes first = pattern(300, 1), second = pattern(300, 2);
  for (const bool beforeClose : {true, false}) {
    SCOPED_TRACE(beforeClose ? "before the close" : "after the close");
    const auto path = kx::testing::output_path("small-in-place.cfb");
    ASSERT_EQ(write_tree(path, {{"Small", pattern(300, 9)}}), Status::Ok);
    {
      std::unique_ptr<CompoundFile> f;
      ASSERT_EQ(CompoundFile::open(path, f), Status::Ok);
      put(*f, "Small", &first);
      ASSERT_EQ(f->commit(), Status::Ok);
      if (beforeClose) patch_in_place(path, first, second);
    }
    if (!beforeClose) patch_in_place(path, first, second);
    EXPECT_EQ(reopened(path), (Tree{{"Small", second}}));
  }
}
