/*
 * These tests drive ReplacementFile against real files: new content goes into a temporary file
 * beside the target, and commit() puts it in the target's place. They judge the result on disk by
 * the target's bytes, its permission bits and the number of entries in the folder, where a
 * temporary file left behind would count as an extra one. ScopedReplaceFault makes a chosen step
 * fail. The last test goes through the same stages with the free functions create_beside and
 * rename_into_place.
 */
#include "platform/core/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/testing/test_support.h"

namespace fs = std::filesystem;
using namespace platform::core;

namespace {

fs::path fresh_dir() { return kx::testing::fresh_output_dir("dir"); }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Names starting with a dot count too, so a hidden temporary file cannot go unnoticed.
std::size_t entries(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. If stat fails,
// the zeroed struct makes this return 0.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

}  // namespace

TEST(ReplacementFile, ReplacesContentKeepingTheOldPermissions) {
  fs::path dir = fresh_dir();
  fs::path target = dir / "settings.ini";
  put(target, "old");
  // Set explicitly because the umask shapes the mode of a newly created file.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The second round replaces the first round's result, so "new" is then the old content.
  for (bool buffered : {false, true}) {
    ReplacementFile f;
    ASSERT_TRUE(f.open(target));
    EXPECT_EQ(f.temp_path().parent_path(), dir);
    EXPECT_EQ(mode_of(f.temp_path()), 0640u);
    const std::string text = buffered ? "new, buffered" : "new";
    if (buffered) ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f.stream()), text.size());
    else ASSERT_TRUE(f.write(text.data(), text.size()));
    // Nothing may reach the target before commit(). In the buffered round the bytes may still sit
    // in the stdio buffer, so the check after commit() also shows that they were flushed.
    EXPECT_EQ(slurp(target), buffered ? "new" : "old");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(slurp(target), text);
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(entries(dir), 1u);
  }
}

TEST(ReplacementFile, NewFileGetsTheAskedMode) {
  fs::path target = fresh_dir() / "private.dat";
  ReplacementFile f;
  ASSERT_TRUE(f.open(target, 0600));
  ASSERT_TRUE(f.write("x", 1));
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(mode_of(target), 0600u);
}

// Stopping at each step: before the rename the old file survives untouched and nothing is left beside
// it; the folder sync comes after the rename, so there the new content is in place and the failure shows.
TEST(ReplacementFile, StoppedAtAnyStepKeepsTheOldFileOrHasTheNew) {
  const ReplaceStep steps[] = {ReplaceStep::Create, ReplaceStep::Mode,   ReplaceStep::Write,     ReplaceStep::Sync,
                               ReplaceStep::Close,  ReplaceStep::Rename, ReplaceStep::SyncFolder};
  for (ReplaceStep step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    fs::path dir = fresh_dir();
    fs::path target = dir / "title.z3d";
    put(target, "previous");
    ::chmod(target.c_str(), 0644);
    bool ok = false;
    {
      ScopedReplaceFault fault(step);
      ReplacementFile f;
      // The chain stops at the first stage that fails, so commit() is not reached after a failed
      // open or write.
      ok = f.open(target) && f.write("replacement", 11) && f.commit();
      // Read while f is alive. At the end of the block f is destroyed before the fault, and the
      // entry count below then sees what its destructor left.
      EXPECT_EQ(f.error(), EIO);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp(target), step == ReplaceStep::SyncFolder ? "replacement" : "previous");
    EXPECT_EQ(mode_of(target), 0644u);
    EXPECT_EQ(entries(dir), 1u);
  }
}

TEST(ReplacementFile, DiscardAndDestructionLeaveTheTargetAlone) {
  fs::path dir = fresh_dir();
  fs::path target = dir / "a.bmp";
  put(target, "kept");
  {
    ReplacementFile f;
    ASSERT_TRUE(f.open(target));
    // No commit() follows: leaving the block must drop the temporary file.
    f.write("lost", 4);
  }
  ReplacementFile g;
  ASSERT_TRUE(g.open(target));
  g.discard();
  EXPECT_FALSE(g.commit());
  EXPECT_EQ(slurp(target), "kept");
  EXPECT_EQ(entries(dir), 1u);
}

TEST(ReplacementFile, RefusesAFolderAndANameless) {
  fs::path dir = fresh_dir();
  fs::create_directory(dir / "sub");
  ReplacementFile f;
  EXPECT_FALSE(f.open(dir / "sub"));
  EXPECT_EQ(f.error(), EISDIR);
  // The same object is opened again after a refusal, and error() must then tell of the latest
  // attempt.
  EXPECT_FALSE(f.open(dir / "missing-folder" / "x.gif"));
  EXPECT_EQ(f.error(), ENOENT);
  EXPECT_FALSE(f.open(""));
}

TEST(ReplacementFile, TemporaryNamesAreNotPredictable) {
  fs::path target = fresh_dir() / "clip.avi";
  ReplacementFile a, b;
  ASSERT_TRUE(a.open(target));
  // Both are open on one target at once, so equal names would make them share a temporary file.
  ASSERT_TRUE(b.open(target));
  EXPECT_NE(a.temp_path(), b.temp_path());
  std::string name = a.temp_path().filename().string();
  // rfind with position 0 tests for a prefix; the part after the process id is left unchecked.
  EXPECT_EQ(name.rfind(".clip.avi.~" + std::to_string(::getpid()) + ".", 0), 0u) << name;
}

// The first save into a folder removes what killed saves of any target left there, and nothing else: not
// a live process's file, not a file of another shape, not a link.
TEST(ReplacementFile, FirstSaveInAFolderRemovesLeftoversOfDeadProcesses) {
  fs::path dir = fresh_dir();
  fs::path target = dir / "frames.bmp";
  const std::string tag = ".0123456789abcdef";
  const std::string gone = std::to_string(kx::testing::gone_pid());
  fs::path dead = dir / (".frames.bmp.~" + gone + tag);
  // The parent is a running process other than this one, so its file must stay.
  fs::path live = dir / (".frames.bmp.~" + std::to_string(::getppid()) + tag);
  fs::path mine = dir / (".frames.bmp.~" + std::to_string(::getpid()) + tag);
  fs::path other = dir / (".other.bmp.~" + gone + tag);
  // The target's own name contains ".~" here, so the process id has to be taken from after the
  // last such mark.
  fs::path dotted = dir / (".take.2.~x.bmp.~" + gone + tag);
  fs::path unmarked = dir / ("frames.bmp.~" + gone + tag);
  fs::path badTag = dir / (".frames.bmp.~" + gone + ".x");
  fs::path link = dir / (".frames.bmp.~" + gone + ".fedcba9876543210");
  for (const fs::path& p : {dead, live, mine, other, dotted, unmarked, badTag}) put(p, "partial");
  // The link dangles until commit() creates the target. Its name has the shape of a leftover, so
  // only its being a link can spare it.
  fs::create_symlink(target, link);
  ReplacementFile f;
  ASSERT_TRUE(f.open(target));
  ASSERT_TRUE(f.write("x", 1));
  ASSERT_TRUE(f.commit());
  for (const fs::path& p : {dead, other, dotted}) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : {live, mine, unmarked, badTag}) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(ReplaceHalves, CompoundFileStyleKeepsTheFileOpenPastTheRename) {
  fs::path dir = fresh_dir();
  fs::path target = dir / "store.cfb";
  put(target, "old");
  fs::path temp;
  UniqueFd fd = create_beside(target, temp);
  ASSERT_TRUE(fd);
  ASSERT_TRUE(write_full(fd.get(), "new", 3));
  ASSERT_TRUE(rename_into_place(temp, target));
  // The descriptor follows the file and not its name, so this byte lands at offset 3 of what is
  // now the target.
  ASSERT_TRUE(pwrite_full(fd.get(), "!", 1, 3));
  EXPECT_EQ(slurp(target), "new!");
  EXPECT_EQ(entries(dir), 1u);
}
