// Commits that change streams in place without adding or removing elements: only the changed sectors are
// written, and a commit stopped at any write, flush or truncation - also a retry after a commit stopped
// past its header - leaves the state before or the state after, never a mix.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cfb_fixture.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"

using namespace platform::storage;
using namespace cfbtest;

namespace {

Tree read_back(const std::filesystem::path& path, Status& status) {
  std::unique_ptr<CompoundFile> file;
  Tree t;
  status = CompoundFile::open_read_only(path, file);
  if (status == Status::Ok) status = read_tree(*file, t);
  return t;
}

// A small file, and one large enough for DIFAT sectors (more than 109 FAT sectors).
Tree base_tree(bool large) {
  Tree t{{"Contents", pattern(1836, 1)}, {"Big", pattern(30000, 2)}, {"Sub/Leaf", pattern(9000, 3)}};
  if (large)
    for (int i = 0; i < 380; ++i) t["S" + std::to_string(i)] = pattern(20000, 10 + static_cast<std::uint32_t>(i));
  return t;
}

// Same elements, new content: one stream grows, one shrinks, one small stream changes.
Tree changed_tree(Tree t) {
  t["Big"] = pattern(41000, 90);
  t["Sub/Leaf"] = pattern(5000, 91);
  t["Contents"] = pattern(1900, 92);
  return t;
}

Status change_streams(CompoundFile& file, const Tree& want) {
  for (const char* name : {"Big", "Contents"}) {
    std::unique_ptr<Stream> s;
    if (Status st = file.root().create_stream(name, s); st != Status::Ok) return st;
    if (Status st = s->write(want.at(name)); st != Status::Ok) return st;
  }
  std::unique_ptr<Storage> sub;
  std::unique_ptr<Stream> leaf;
  if (Status st = file.root().open_storage("Sub", sub); st != Status::Ok) return st;
  if (Status st = sub->open_stream("Leaf", leaf); st != Status::Ok) return st;
  if (Status st = leaf->set_size(0); st != Status::Ok) return st;
  return leaf->write(want.at("Sub/Leaf"));
}

// The file put back to `pristine`, opened with faults from write `failFrom` on and changed to `want`, not
// yet committed.
std::unique_ptr<CompoundFile> changed_file(const std::filesystem::path& path, const Bytes& pristine,
                                           std::int64_t failFrom, const Tree& want,
                                           std::shared_ptr<WriteFaults>& faults) {
  write_file(path, pristine);
  faults = std::make_shared<WriteFaults>();
  faults->fail_from = failFrom;
  std::unique_ptr<CompoundFile> file;
  EXPECT_EQ(CompoundFile::open(path, file, OpenOptions{true, faults}), Status::Ok);
  if (file) {
    EXPECT_EQ(change_streams(*file, want), Status::Ok);
  }
  return file;
}

}  // namespace

TEST(CompoundFileCommit, StoppedAtEveryStepLeavesTheOldOrTheNewState) {
  for (bool large : {false, true}) {
    const auto path = kx::testing::output_path(large ? "stop_large.cfb" : "stop_small.cfb");
    const Tree before = base_tree(large), after = changed_tree(before);
    ASSERT_EQ(write_tree(path, before), Status::Ok);
    const Bytes pristine = read_file(path);
    bool sawNew = false;
    for (int failAt = 0;; ++failAt) {
      std::shared_ptr<WriteFaults> faults;
      auto file = changed_file(path, pristine, failAt, after, faults);
      ASSERT_TRUE(file);
      const Status st = file->commit();
      file.reset();
      Status readStatus;
      const Tree now = read_back(path, readStatus);
      ASSERT_EQ(readStatus, Status::Ok) << large << " stopped at " << failAt;
      ASSERT_TRUE(now == before || now == after) << large << " stopped at " << failAt;
      if (now == after) sawNew = true;
      if (!faults->tripped) {
        EXPECT_EQ(st, Status::Ok);
        // Only the changed sectors move: a handful of writes, not the tables.
        EXPECT_LT(faults->count, 24) << large;
        break;
      }
    }
    EXPECT_TRUE(sawNew) << large;
  }
}

TEST(CompoundFileCommit, RetryAfterAStoppedCommitKeepsOffWhatTheFileMayPointTo) {
  const auto path = kx::testing::output_path("retry.cfb");
  const Tree before = base_tree(false), after = changed_tree(before);
  Tree again = after;
  again["Big"] = pattern(41000, 93);
  again["Sub/Leaf"] = pattern(5000, 94);
  ASSERT_EQ(write_tree(path, before), Status::Ok);
  const Bytes pristine = read_file(path);
  for (int first = 0;; ++first) {
    bool firstTripped = false;
    for (int second = 0;; ++second) {
      std::shared_ptr<WriteFaults> faults;
      auto file = changed_file(path, pristine, first, after, faults);
      ASSERT_TRUE(file);
      file->commit();
      firstTripped = faults->tripped;
      if (!firstTripped) break;
      // The same object, changed once more, tries again and is stopped in turn. The first attempt may
      // have reached its header, so the file may hold `after` until the retry's header replaces it.
      ASSERT_EQ(change_streams(*file, again), Status::Ok);
      faults->tripped = false;
      faults->count = 0;
      faults->fail_from = second;
      const Status st = file->commit();
      const bool secondTripped = faults->tripped;
      file.reset();
      Status readStatus;
      const Tree now = read_back(path, readStatus);
      ASSERT_EQ(readStatus, Status::Ok) << first << "/" << second;
      ASSERT_TRUE(now == before || now == after || now == again) << first << "/" << second;
      if (!secondTripped) {
        EXPECT_EQ(st, Status::Ok);
        EXPECT_EQ(now, again);
        break;
      }
    }
    if (!firstTripped) break;
  }
}

TEST(CompoundFileCommit, RepeatedOneStreamCommitsKeepTheFileBoundedAndReadable) {
  const auto path = kx::testing::output_path("repeat.cfb");
  Tree t = base_tree(true);
  ASSERT_EQ(write_tree(path, t), Status::Ok);
  const auto initial = std::filesystem::file_size(path);
  for (int round = 0; round < 60; ++round) {
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{false, nullptr}), Status::Ok);
    const std::string name = "S" + std::to_string(round * 37 % 380);
    std::unique_ptr<Stream> s;
    ASSERT_EQ(file->root().open_stream(name, s), Status::Ok);
    t[name] = pattern(20000, 5000 + static_cast<std::uint32_t>(round));
    ASSERT_EQ(s->write(t[name]), Status::Ok);
    ASSERT_EQ(file->commit(), Status::Ok);
  }
  Status st;
  EXPECT_EQ(read_back(path, st), t);
  EXPECT_EQ(st, Status::Ok);
  // Freed sectors are reused: the file holds at most a little more than one spare copy of a stream.
  EXPECT_LT(std::filesystem::file_size(path), initial + 512 * 1024);
}

TEST(CompoundFileCommit, Version4FilesTakeInPlaceChanges) {
  const auto path = kx::testing::output_path("v4_in_place.cfb");
  write_file(path, version4_image(pattern(100, 1), pattern(5000, 2)));
  const Tree want{{"Small", pattern(3000, 3)}, {"Large", pattern(20000, 4)}};
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
    for (const auto& [name, bytes] : want) {
      std::unique_ptr<Stream> s;
      ASSERT_EQ(file->root().create_stream(name, s), Status::Ok);
      ASSERT_EQ(s->write(bytes), Status::Ok);
    }
    ASSERT_EQ(file->commit(), Status::Ok);
  }
  Status st;
  EXPECT_EQ(read_back(path, st), want);
  EXPECT_EQ(st, Status::Ok);
}

namespace {

Status write_stream(CompoundFile& file, const char* name, const Bytes& bytes) {
  std::unique_ptr<Stream> s;
  if (Status st = file.root().create_stream(name, s); st != Status::Ok) return st;
  return s->write(bytes);
}

}  // namespace

// A commit the disk refuses (here a file-size limit, as a full disk would) leaves the file no longer than
// it was: what it wrote past the committed state is cut again, and the state reads back as before.
TEST(CompoundFileCommit, ACommitTheDiskRefusesLeavesTheFileNoLonger) {
  const auto path = kx::testing::output_path("refused.cfb");
  const Tree before = base_tree(false);
  ASSERT_EQ(write_tree(path, before), Status::Ok);
  const auto size = std::filesystem::file_size(path);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for part of the new stream only.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{size + 30000, size + 30000};
    std::unique_ptr<CompoundFile> file;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || CompoundFile::open(path, file) != Status::Ok) _exit(2);
    if (write_stream(*file, "Grown", pattern(200000, 7)) != Status::Ok) _exit(3);
    _exit(file->commit() == Status::IoError && last_write_error() == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LE(std::filesystem::file_size(path), size);
  Status st;
  EXPECT_EQ(read_back(path, st), before);
  EXPECT_EQ(st, Status::Ok);
}

// Stopped at any step, a commit that grows the file leaves space behind (a stop past the header keeps
// what the header may point to until a commit succeeds); the commits after it give the space back: the
// file is no longer than if the stopped commit had never been tried.
TEST(CompoundFileCommit, TheCommitsAfterAStoppedOneGiveBackTheSpaceItTook) {
  const auto path = kx::testing::output_path("given_back.cfb");
  ASSERT_EQ(write_tree(path, base_tree(false)), Status::Ok);
  const Bytes pristine = read_file(path);
  // Two small saves after the attempt: the first must place its data past what the attempt may have
  // left pointed to, the second can move it back.
  auto two_small_commits = [&](CompoundFile& file) {
    for (std::uint32_t seed : {11u, 12u}) {
      ASSERT_EQ(write_stream(file, "Big", pattern(8000, seed)), Status::Ok);
      ASSERT_EQ(file.commit(), Status::Ok);
    }
  };
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{false, nullptr}), Status::Ok);
  two_small_commits(*file);
  file.reset();
  const auto untried = std::filesystem::file_size(path);
  for (int stop = 0;; ++stop) {
    write_file(path, pristine);
    auto faults = std::make_shared<WriteFaults>();
    faults->fail_from = stop;
    ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{false, faults}), Status::Ok);
    ASSERT_EQ(write_stream(*file, "Big", pattern(40000, 13)), Status::Ok);
    // A stop at the housekeeping after the header leaves a commit that succeeded, and a file that grew.
    const bool failed = file->commit() != Status::Ok;
    const bool stopped = faults->tripped;
    faults->fail_from = -1;
    faults->tripped = false;
    two_small_commits(*file);
    file.reset();
    if (failed) {
      EXPECT_LE(std::filesystem::file_size(path), untried) << "stopped at step " << stop;
    }
    if (!stopped) break;
  }
}

// A commit that leaves most of the file free compacts it in place: the streams that lie beyond what the
// state needs move down, and the file shrinks, the same file (the same inode, links and locks on it kept).
// Stopped at any step, it leaves the old or the new state.
TEST(CompoundFileCommit, AMostlyFreeFileShrinksInPlaceAndAStopLeavesTheOldOrTheNewState) {
  const auto path = kx::testing::output_path("compact.cfb");
  Tree before{{"Contents", pattern(1836, 1)}};
  for (int i = 0; i < 46; ++i)
    before["S" + std::to_string(100 + i)] = pattern(40000, 200 + static_cast<std::uint32_t>(i));
  ASSERT_EQ(write_tree(path, before), Status::Ok);
  const Bytes pristine = read_file(path);
  // The first 30 written go: what stays lies at the end of the file.
  Tree after = before;
  std::vector<std::string> gone;
  for (int i = 0; i < 30; ++i) gone.push_back("S" + std::to_string(100 + i));
  for (const auto& name : gone) after.erase(name);
  struct stat was {};
  ASSERT_EQ(::stat(path.c_str(), &was), 0);
  bool sawNew = false;
  for (int failAt = 0;; ++failAt) {
    write_file(path, pristine);
    auto faults = std::make_shared<WriteFaults>();
    faults->fail_from = failAt;
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{true, faults}), Status::Ok);
    for (const auto& name : gone) ASSERT_EQ(file->root().destroy_element(name), Status::Ok);
    const Status st = file->commit();
    file.reset();
    Status readStatus;
    const Tree now = read_back(path, readStatus);
    ASSERT_EQ(readStatus, Status::Ok) << "stopped at " << failAt;
    ASSERT_TRUE(now == before || now == after) << "stopped at " << failAt;
    sawNew = sawNew || now == after;
    if (!faults->tripped) {
      EXPECT_EQ(st, Status::Ok);
      break;
    }
  }
  EXPECT_TRUE(sawNew);
  struct stat is {};
  ASSERT_EQ(::stat(path.c_str(), &is), 0);
  EXPECT_EQ(is.st_ino, was.st_ino);
  // 16 streams of 40,000 bytes (79 sectors each) and the tables: well under half of the 46 streams' file.
  const std::uint64_t live = 16 * 79 * 512 + 1836;
  EXPECT_LT(std::uint64_t(is.st_size), live + 64 * 1024) << "was " << was.st_size;
  EXPECT_LT(is.st_size, was.st_size / 2);
}
