/*
 * Writes compound files, reads them back through a separate read-only open and compares the result
 * with a Tree, a map from element path to bytes. That second open sees what is on disk, not what
 * the writing object holds in memory, so the tests can tell pending changes from committed ones.
 * The edits go through root storages and streams and reach the path at commit. Some tests pass a
 * shared WriteFaults into the open to count writes or make them fail. The directory test works on
 * bare entries instead, checking the red-black links without a file.
 */
#include "platform/storage/compound_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cfb_fixture.h"
#include "platform/core/byte_codec.h"
#include "platform/storage/cfb_directory.h"
#include "platform/testing/test_support.h"

using namespace platform::storage;
using namespace cfbtest;

namespace {

// The stream sizes sit on both sides of the 4096-byte cutoff: 4095 bytes still belongs in the mini
// stream, 4096 goes to regular sectors. Each stream that has content gets its own pattern seed, so
// contents swapped between streams would show up. A slash in a key separates storage from element,
// and "Hollow/" stands for a storage with nothing in it.
Tree sample_tree() {
  return {
      {"Contents", pattern(1836, 1)},
      {"Empty", {}},
      {"Tiny", pattern(1, 2)},
      {"Edge4095", pattern(4095, 3)},
      {"Edge4096", pattern(4096, 4)},
      {"Big", pattern(100000, 5)},
      {"CKFolder 1/CKItem 1", pattern(700, 6)},
      {"CKFolder 1/CKItemFilm 1", pattern(9000, 7)},
      {"CKFolder 1/Deeper/Leaf", pattern(64, 8)},
      {"Hollow/", {}},
  };
}

// Opens the path afresh each time, so the result shows the committed state even while another
// CompoundFile holds uncommitted changes. A failed open gives an empty tree; callers that pass no
// status notice it because they compare with a tree that isn't empty.
Tree open_and_read(const std::filesystem::path& path, Status* status = nullptr) {
  std::unique_ptr<CompoundFile> file;
  Status st = CompoundFile::open_read_only(path, file);
  Tree t;
  // The file is dereferenced only after a successful open, and st keeps the first failure.
  if (st == Status::Ok) st = read_tree(*file, t);
  if (status) *status = st;
  return t;
}

// The first loop finds keys of a that b lacks or holds with other bytes; the second needs to look
// only for keys that b has and a lacks. The result goes into failure messages, where "(none)"
// means the trees are equal.
std::string first_difference(const Tree& a, const Tree& b) {
  for (const auto& [k, v] : a)
    if (!b.count(k) || b.at(k) != v) return k;
  for (const auto& [k, v] : b)
    if (!a.count(k)) return k;
  return "(none)";
}

}  // namespace

TEST(CompoundFile, RoundTripsStreamsAndStoragesAroundTheMiniStreamCutoff) {
  auto path = kx::testing::output_path("tree.cfb");
  ASSERT_EQ(write_tree(path, sample_tree()), Status::Ok);
  EXPECT_TRUE(CompoundFile::is_compound_file(path));
  Status st;
  // The status is checked separately, so a read that fails part way is told apart from one that
  // succeeds with wrong contents.
  EXPECT_EQ(open_and_read(path, &st), sample_tree());
  EXPECT_EQ(st, Status::Ok);
  // Whole sectors after a 512-byte header.
  EXPECT_EQ(std::filesystem::file_size(path) % 512, 0u);
}

TEST(CompoundFile, CreateLeavesAnEarlierFileUntouchedUntilTheFirstCommit) {
  auto path = kx::testing::output_path("replace.cfb");
  ASSERT_EQ(write_tree(path, {{"Old", pattern(10, 1)}}), Status::Ok);
  {
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::create(path, file), Status::Ok);
    std::unique_ptr<Stream> s;
    ASSERT_EQ(file->root().create_stream("New", s), Status::Ok);
    ASSERT_EQ(s->write(pattern(10, 2)), Status::Ok);
    // Read while the new file is still open and holds a written stream: the path must still give
    // the old content.
    EXPECT_EQ(open_and_read(path), (Tree{{"Old", pattern(10, 1)}}));
  }  // released without commit
  EXPECT_EQ(open_and_read(path), (Tree{{"Old", pattern(10, 1)}}));
  // The replacing file keeps the permissions of the one it replaces.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  ASSERT_EQ(write_tree(path, {{"New", pattern(5, 3)}}), Status::Ok);
  EXPECT_EQ(
      std::filesystem::status(path).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  // A replacing commit must leave no sibling behind whose name contains the file's own name
  // followed by ".~".
  for (auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_EQ(e.path().string().find(path.filename().string() + ".~"), std::string::npos) << e.path();
}

TEST(CompoundFile, ChangesAreInvisibleUntilCommitAndRevertDropsThem) {
  auto path = kx::testing::output_path("txn.cfb");
  ASSERT_EQ(write_tree(path, sample_tree()), Status::Ok);
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  ASSERT_FALSE(file->read_only());
  // Removing the storage takes its whole subtree along, including the nested "Deeper/Leaf".
  ASSERT_EQ(file->root().destroy_element("CKFolder 1"), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(file->root().open_stream("Big", s), Status::Ok);
  ASSERT_EQ(s->seek(50000, SeekOrigin::Begin), Status::Ok);
  ASSERT_EQ(s->write(pattern(10, 9)), Status::Ok);
  EXPECT_EQ(open_and_read(path), sample_tree());

  ASSERT_EQ(file->revert(), Status::Ok);
  // The stream was opened before the revert, so its handle is dead afterwards and reports that
  // instead of writing into the restored state. It has to be opened again, as the steps below do.
  EXPECT_EQ(s->write(pattern(1, 1)), Status::Reverted);
  Tree t;
  ASSERT_EQ(read_tree(*file, t), Status::Ok);
  EXPECT_EQ(t, sample_tree());

  // Change, commit, and the file shows exactly the new tree.
  ASSERT_EQ(file->root().destroy_element("Edge4096"), Status::Ok);
  ASSERT_EQ(file->root().create_stream("Contents", s), Status::Ok);  // replaces
  ASSERT_EQ(s->write(pattern(5000, 10)), Status::Ok);                // moves out of the mini stream
  ASSERT_EQ(file->root().open_stream("Edge4095", s), Status::Ok);
  ASSERT_EQ(s->set_size(10), Status::Ok);  // moves into it
  ASSERT_EQ(file->commit(), Status::Ok);
  // The expected tree repeats the edits: one stream gone, one replaced, and one cut to its first
  // 10 bytes, since shrinking keeps the leading content.
  Tree want = sample_tree();
  want.erase("Edge4096");
  want["Contents"] = pattern(5000, 10);
  want["Edge4095"].resize(10);
  EXPECT_EQ(open_and_read(path), want);
  // The object that committed must agree with a fresh open. t still holds the sample tree here,
  // "Edge4096" included, so the comparison also needs read_tree to start from an empty result.
  ASSERT_EQ(read_tree(*file, t), Status::Ok);
  EXPECT_EQ(t, want);
}

TEST(CompoundFile, NamesAreCheckedAndCompareWithoutCase) {
  auto path = kx::testing::output_path("names.cfb");
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::create(path, file), Status::Ok);
  std::unique_ptr<Stream> s;
  // The long name has 32 characters, one over the limit: a directory entry has room for 32 UTF-16
  // units including the terminator. "\xff" is not valid UTF-8, so it can't be converted at all.
  for (const char* bad : {"", "a/b", "a\\b", "a:b", "a!b", "0123456789012345678901234567890X", "\xff"})
    EXPECT_EQ(file->root().create_stream(bad, s), Status::InvalidName) << bad;
  // Exactly 31 characters, the longest name that fits.
  ASSERT_EQ(file->root().create_stream("0123456789012345678901234567890", s), Status::Ok);
  ASSERT_EQ(file->root().create_stream("Contents", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(3, 1)), Status::Ok);
  ASSERT_EQ(file->root().open_stream("CONTENTS", s), Status::Ok);
  EXPECT_EQ(s->size(), 3u);
  std::unique_ptr<Storage> sub;
  // The name matches an element, but that element is a stream, so opening it as a storage finds
  // nothing.
  EXPECT_EQ(file->root().open_storage("contents", sub), Status::NotFound);
  ASSERT_EQ(file->root().create_storage("contents", sub), Status::Ok);  // replaces the stream
  // The 31-character stream and the new storage. A count of three would mean that the replaced
  // stream was still there.
  EXPECT_EQ(file->root().elements().size(), 2u);
  ASSERT_EQ(sub->create_stream("Ünïcode ✓", s), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
  Tree t = open_and_read(path);
  EXPECT_EQ(t.count("contents/Ünïcode ✓"), 1u);
}

TEST(CompoundFile, ReadOnlyFilesOpenReadOnlyAndRefuseWrites) {
  auto path = kx::testing::output_path("ro.cfb");
  ASSERT_EQ(write_tree(path, sample_tree()), Status::Ok);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  std::unique_ptr<CompoundFile> file;
  // Opening for writing doesn't fail when the permissions forbid it; the file falls back to
  // read-only and says so through read_only().
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  // The superuser can write regardless of the permission bits, so the fallback doesn't happen
  // under that account.
  if (::geteuid() != 0) {
    EXPECT_TRUE(file->read_only());
  }
  std::unique_ptr<CompoundFile> ro;
  ASSERT_EQ(CompoundFile::open_read_only(path, ro), Status::Ok);
  std::unique_ptr<Stream> s;
  // The refusal comes at the change itself, not first at the commit. Opening an existing stream
  // still works, and there the write is what gets refused.
  EXPECT_EQ(ro->root().create_stream("X", s), Status::AccessDenied);
  ASSERT_EQ(ro->root().open_stream("Big", s), Status::Ok);
  EXPECT_EQ(s->write(pattern(1, 1)), Status::AccessDenied);
  EXPECT_EQ(ro->commit(), Status::AccessDenied);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(CompoundFile, SequentialReadsAndWritesFollowThePosition) {
  auto path = kx::testing::output_path("seq.cfb");
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::create(path, file), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(file->root().create_stream("S", s), Status::Ok);
  Bytes all = pattern(9000, 3);
  // Nine writes of 1000 bytes with no seek between them: each has to continue where the last one
  // ended.
  for (std::size_t at = 0; at < all.size(); at += 1000)
    ASSERT_EQ(s->write(std::span(all).subspan(at, std::min<std::size_t>(1000, all.size() - at))), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
  // The position stands at 9000 after the writes. The handle stays usable across a commit, unlike
  // after a revert.
  ASSERT_EQ(s->seek(0, SeekOrigin::Begin), Status::Ok);
  Bytes got(all.size() + 10);
  std::size_t done = 0;
  ASSERT_EQ(s->read(std::span(got).subspan(0, 4000), &done), Status::Ok);
  EXPECT_EQ(done, 4000u);
  // Asks for 5010 bytes with 5000 left: a short read is still Ok, and the count tells how much
  // arrived. read_exact below treats the same shortage as an error.
  ASSERT_EQ(s->read(std::span(got).subspan(4000), &done), Status::Ok);
  EXPECT_EQ(done, 5000u);
  got.resize(all.size());
  EXPECT_EQ(got, all);
  Bytes more(4);
  EXPECT_EQ(s->read_exact(more), Status::Corrupt);  // at the end
  // An offset from the end is negative to go back: 9000 - 4 = 8996, which leaves exactly the four
  // bytes asked for.
  ASSERT_EQ(s->seek(-4, SeekOrigin::End), Status::Ok);
  ASSERT_EQ(s->read_exact(more), Status::Ok);
  EXPECT_TRUE(std::equal(more.begin(), more.end(), all.end() - 4));
  EXPECT_EQ(s->seek(-1, SeekOrigin::Begin), Status::TooLarge);
}

TEST(CompoundFile, RepeatedCommitsReuseFreedSectors) {
  auto path = kx::testing::output_path("resave.cfb");
  ASSERT_EQ(write_tree(path, sample_tree()), Status::Ok);
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{false, nullptr}), Status::Ok);
  std::uintmax_t largest = 0;
  // Even rounds replace "Contents" and odd ones "Big". Without reuse, 500 copies of each would add
  // about 51 MB to the file.
  for (int i = 0; i < 1000; ++i) {
    std::unique_ptr<Stream> s;
    ASSERT_EQ(file->root().create_stream(i % 2 ? "Big" : "Contents", s), Status::Ok);
    ASSERT_EQ(s->write(pattern(i % 2 ? 100000 : 1836, static_cast<std::uint32_t>(i))), Status::Ok);
    ASSERT_EQ(file->commit(), Status::Ok);
    // Measured after each commit, since the size at the end alone could hide a peak in between.
    largest = std::max(largest, std::filesystem::file_size(path));
  }
  file.reset();
  // The old copy of a changed stream stays until the header moves on: at most about twice the content.
  Bytes data = read_file(path);
  // The limit is 419430 bytes, about three and a half times the 119792 bytes of stream content in
  // the sample tree. That leaves room for old copies and tables but not for steady growth.
  EXPECT_LT(largest, 2 * 1024 * 1024 / 5);
  Tree want = sample_tree();
  // The seeds are those of the last odd round, 999, and the last even round, 998.
  want["Big"] = pattern(100000, 999);
  want["Contents"] = pattern(1836, 998);
  EXPECT_EQ(open_and_read(path), want);
}

// An opened file builds its elements as they are used: changes made without reading the others, with and
// without adding or removing elements, keep everything else as it was.
TEST(CompoundFile, ChangesLeaveTheElementsNotUsedAsTheyWere) {
  auto path = kx::testing::output_path("untouched.cfb");
  Tree want = sample_tree();
  ASSERT_EQ(write_tree(path, want), Status::Ok);
  {
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{false, nullptr}), Status::Ok);
    // Lookups by a different case must work on an element that nothing has read yet.
    EXPECT_TRUE(file->root().exists("EDGE4096"));
    ASSERT_EQ(file->root().destroy_element("edge4096"), Status::Ok);
    std::unique_ptr<Stream> s;
    ASSERT_EQ(file->root().create_stream("Added", s), Status::Ok);
    ASSERT_EQ(s->write(pattern(5000, 40)), Status::Ok);
    ASSERT_EQ(file->commit(), Status::Ok);
  }
  want.erase("Edge4096");
  want["Added"] = pattern(5000, 40);
  {
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{false, nullptr}), Status::Ok);
    std::unique_ptr<Storage> folder;
    ASSERT_EQ(file->root().open_storage("CKFolder 1", folder), Status::Ok);
    std::unique_ptr<Stream> s;
    ASSERT_EQ(folder->open_stream("ckitemfilm 1", s), Status::Ok);
    ASSERT_EQ(s->write(pattern(9000, 41)), Status::Ok);
    // Reusing s lets go of the "CKItemFilm 1" stream before the commit. Its written bytes belong
    // to the file, not to the handle, and must still be committed.
    ASSERT_EQ(file->root().open_stream("Big", s), Status::Ok);
    // The write starts 1000 bytes before the end of a 100000-byte stream and is 2000 long, so it
    // overwrites the tail and grows the stream to 101000.
    ASSERT_EQ(s->seek(99000, SeekOrigin::Begin), Status::Ok);
    ASSERT_EQ(s->write(pattern(2000, 42)), Status::Ok);
    // A failed lookup in the middle of pending changes must not disturb them.
    EXPECT_EQ(file->root().open_stream("Missing", s), Status::NotFound);
    ASSERT_EQ(file->commit(), Status::Ok);
  }
  want["CKFolder 1/CKItemFilm 1"] = pattern(9000, 41);
  want["Big"].resize(99000);
  const Bytes tail = pattern(2000, 42);
  want["Big"].insert(want["Big"].end(), tail.begin(), tail.end());
  Status st;
  EXPECT_EQ(open_and_read(path, &st), want) << first_difference(open_and_read(path), want);
  EXPECT_EQ(st, Status::Ok);
}

TEST(CompoundFile, ManyStreamsNeedDifatSectors) {
  // More than 109 FAT sectors (about 7 MB) makes the writer chain DIFAT sectors.
  auto path = kx::testing::output_path("difat.cfb");
  Tree t;
  // Each stream takes 40 sectors of 512 bytes, so 400 of them take 16000. A FAT sector maps 128
  // sectors, which makes at least 125 FAT sectors, over the 109 that the header can list.
  for (int i = 0; i < 400; ++i) t["S" + std::to_string(i)] = pattern(20000, static_cast<std::uint32_t>(i));
  ASSERT_EQ(write_tree(path, t), Status::Ok);
  Bytes file = read_file(path);
  // 0xFFFFFFFE is the end-of-chain mark, which here would mean that the file has no DIFAT sector.
  EXPECT_NE(platform::core::load_le32(&file[0x44]), 0xFFFFFFFEu);  // first DIFAT sector
  EXPECT_EQ(open_and_read(path), t);

  // Changing one stream rewrites that stream and the few table sectors that changed, not the tables.
  auto faults = std::make_shared<WriteFaults>();
  std::unique_ptr<CompoundFile> f;
  ASSERT_EQ(CompoundFile::open(path, f, OpenOptions{true, faults}), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(f->root().open_stream("S123", s), Status::Ok);
  t["S123"] = pattern(20000, 9999);
  ASSERT_EQ(s->write(t["S123"]), Status::Ok);
  ASSERT_EQ(f->commit(), Status::Ok);
  // The stream alone covers 40 sectors, so a count below 20 also rules out writing it sector by
  // sector.
  EXPECT_LT(faults->count, 20);
  f.reset();
  EXPECT_EQ(open_and_read(path), t);
}

TEST(CompoundFile, ReadsAndCommitsVersion4Files) {
  auto path = kx::testing::output_path("v4.cfb");
  // Version 4 uses 4096-byte sectors, while the mini stream cutoff stays at 4096 bytes. The two
  // sizes cover both kinds of storage: 100 bytes in the mini stream, 5000 in two regular sectors.
  write_file(path, version4_image(pattern(100, 1), pattern(5000, 2)));
  Tree want{{"Small", pattern(100, 1)}, {"Large", pattern(5000, 2)}};
  EXPECT_EQ(open_and_read(path), want);
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  EXPECT_EQ(file->major_version(), 4);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(file->root().create_stream("Added", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(300, 3)), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
  want["Added"] = pattern(300, 3);
  EXPECT_EQ(open_and_read(path), want);
}

TEST(CompoundFile, CommitKilledAtEveryWriteLeavesTheLastCommittedState) {
  auto path = kx::testing::output_path("crash.cfb");
  Tree before = sample_tree();
  Tree after = before;
  // Mirrors destroy_element on the storage, which drops everything below it.
  std::erase_if(after, [](const auto& kv) { return kv.first.starts_with("CKFolder 1/"); });
  after["Big"] = pattern(60000, 77);
  after["Contents"] = pattern(2000, 78);
  after["Fresh"] = pattern(9000, 79);
  bool sawNew = false;
  // Each round rebuilds the old file and moves the fault one write further on. The loop has no
  // bound of its own: it ends at the first commit that finishes before reaching the fault.
  for (int failAt = 0;; ++failAt) {
    ASSERT_EQ(write_tree(path, before), Status::Ok);
    auto faults = std::make_shared<WriteFaults>();
    faults->fail_from = failAt;
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{true, faults}), Status::Ok);
    file->root().destroy_element("CKFolder 1");
    for (const char* name : {"Big", "Contents", "Fresh"}) {
      std::unique_ptr<Stream> s;
      ASSERT_EQ(file->root().create_stream(name, s), Status::Ok);
      ASSERT_EQ(s->write(after[name]), Status::Ok);
    }
    Status st = file->commit();
    file.reset();
    Status readStatus;
    Tree now = open_and_read(path, &readStatus);
    ASSERT_EQ(readStatus, Status::Ok) << "fault at write " << failAt;
    // The new state is accepted whatever the commit returned, because a fault can come after the
    // point where the new state has taken effect.
    if (now == after) {
      sawNew = true;
    } else {
      ASSERT_TRUE(now == before) << "fault at write " << failAt << " differs in " << first_difference(now, before)
                                 << " / " << first_difference(now, after);
      // The old state is allowed only when the commit reported a failure. An Ok commit must have
      // made the changes visible.
      ASSERT_NE(st, Status::Ok);
    }
    // No fault was reached, so each write position of this commit has been tried.
    if (!faults->tripped) {
      EXPECT_EQ(st, Status::Ok);
      break;
    }
  }
  EXPECT_TRUE(sawNew);
}

TEST(CompoundFile, FailedCommitKeepsChangesForARetry) {
  auto path = kx::testing::output_path("retry.cfb");
  ASSERT_EQ(write_tree(path, sample_tree()), Status::Ok);
  auto faults = std::make_shared<WriteFaults>();
  faults->fail_from = 3;
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file, OpenOptions{true, faults}), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(file->root().create_stream("Big", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(7000, 1)), Status::Ok);
  EXPECT_EQ(file->commit(), Status::IoError);
  // Both fields are reset, to lift the fault and to forget that it struck. The second commit then
  // runs on the same object without the stream being written again.
  faults->fail_from = -1;
  faults->tripped = false;
  ASSERT_EQ(file->commit(), Status::Ok);
  Tree want = sample_tree();
  want["Big"] = pattern(7000, 1);
  EXPECT_EQ(open_and_read(path), want);
}

// Checks BST order by position and the red-black rules: no red node with a red child, equal black counts.
static int black_height(const std::vector<platform::storage::detail::DirEntry>& dir, std::uint32_t node,
                        std::uint32_t lo, std::uint32_t hi, bool parentRed, bool& ok) {
  // A missing child counts as one black node. This test has to come first, because the value is no
  // index into dir.
  if (node == 0xFFFFFFFF) return 1;
  // A node's index is also its sort position, so order can be checked by range: with node 3 in [0,
  // 7), the left subtree must stay in [0, 3) and the right one in [4, 7).
  if (node < lo || node >= hi) ok = false;
  bool red = dir[node].color == 0;
  if (red && parentRed) ok = false;
  int l = black_height(dir, dir[node].left, lo, node, red, ok);
  int r = black_height(dir, dir[node].right, node + 1, hi, red, ok);
  if (l != r) ok = false;
  // Red nodes add nothing to the height. A single black node without children gives 1 + 1 = 2.
  return l + (red ? 0 : 1);
}

TEST(CompoundFile, DirectoryTreesAreValidRedBlackTrees) {
  for (std::uint32_t n = 1; n <= 300; ++n) {
    std::vector<platform::storage::detail::DirEntry> dir(n);
    std::vector<std::uint32_t> ids(n);
    // The ids are in sorted order and equal to their positions, which is what lets black_height
    // compare plain indexes.
    for (std::uint32_t i = 0; i < n; ++i) ids[i] = i;
    std::uint32_t root = platform::storage::detail::link_red_black(ids, dir);
    // The root must be black. black_height doesn't check this, as a red root breaks none of the
    // rules it tests.
    bool ok = dir[root].color == 1;
    black_height(dir, root, 0, n, false, ok);
    // A valid tree could still leave entries out, so the nodes are counted as well. Once the
    // ranges hold, no node can be reached twice, and a count of n means that all are linked.
    std::size_t reached = 0;
    std::vector<std::uint32_t> stack{root};
    while (!stack.empty()) {
      std::uint32_t x = stack.back();
      stack.pop_back();
      if (x == 0xFFFFFFFF) continue;
      ++reached;
      stack.push_back(dir[x].left);
      stack.push_back(dir[x].right);
    }
    EXPECT_TRUE(ok && reached == n) << n;
  }
}

TEST(CompoundFile, ExclusiveOpenKeepsOthersOutAndStorageCommitCommitsTheFile) {
  auto path = kx::testing::output_path("exclusive.cfb");
  ASSERT_EQ(write_tree(path, sample_tree()), Status::Ok);
  std::unique_ptr<CompoundFile> holder, other;
  OpenOptions exclusive;
  exclusive.exclusive = true;
  ASSERT_EQ(CompoundFile::open(path, holder, exclusive), Status::Ok);
  // The second open is refused even within the same process.
  EXPECT_EQ(CompoundFile::open(path, other, exclusive), Status::AccessDenied);
  std::unique_ptr<Storage> folder;
  ASSERT_EQ(holder->root().open_storage("CKFolder 1", folder), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(folder->create_stream("CKItem 2", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(50, 1)), Status::Ok);
  // Commits through the sub-storage, with no commit on the file object: the new stream must still
  // reach the disk.
  ASSERT_EQ(folder->commit(), Status::Ok);
  // Releasing the holder ends the exclusion; without this the next open would be refused like the
  // one above.
  holder.reset();
  ASSERT_EQ(CompoundFile::open(path, other, exclusive), Status::Ok);
  Tree t;
  ASSERT_EQ(read_tree(*other, t), Status::Ok);
  EXPECT_EQ(t["CKFolder 1/CKItem 2"], pattern(50, 1));
}
