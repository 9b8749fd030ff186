// Saving a title where the save cannot be done (a full disk, a file-size limit, a read-only folder) and
// through a symbolic link; and a title file whose record holds a character cell that no code page holds.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "document_fixture.h"
#include "editor/document/tests/title_file_fixture.h"
#include "editor/document/title_forge_doc.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"

using namespace editor;
using doctest::RecordingMessages;
namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What a save in a child process saw: its status, the modified flag and the messages, one line each.
struct SaveOutcome {
  bool ran = false;
  std::string report;
};

// Runs `prepare` (which limits the child: a full file system, a file-size limit) and then a save of a
// modified title over `path` in a child process, so that the limits end with it.
SaveOutcome save_in_child(const fs::path& path, const std::function<bool()>& prepare) {
  int p[2];
  if (::pipe(p) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(p[0]);
    std::string out;
    if (!prepare()) {
      out = "unprepared";
    } else {
      RecordingMessages boxes;
      CTitleForgeDoc doc;
      doc.OnNewDocument();
      doc.current->set_text(std::string(32, 'W'));
      doc.current->texture = doctest::make_image(24, 64, 64, 3);  // more than the limit leaves
      doc.current->textureState = title::kWrapFlat;
      doc.SetModifiedFlag(true);
      const TitleFileStatus st = doc.OnSaveDocument(path);
      out = std::string(st == TitleFileStatus::WriteFailed ? "failed" : "saved") +
            (doc.IsModified() ? " modified\n" : " clean\n");
      for (const std::string& t : boxes.texts) out += t + "\n";
    }
    ssize_t ignored = ::write(p[1], out.data(), out.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(p[1]);
  SaveOutcome o;
  char buf[4096];
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) o.report.append(buf, static_cast<std::size_t>(n));
  ::close(p[0]);
  int status = 0;
  o.ran = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return o;
}

void save_old_title(const fs::path& path) {
  CTitleForgeDoc old;
  old.OnNewDocument();
  old.current->set_text("OLD");
  ASSERT_EQ(old.OnSaveDocument(path), TitleFileStatus::Ok);
}

}  // namespace

// A full disk and a read-only mount: the old title stays, the document stays modified, and the one message
// names the cause. A file system of the test's own needs root (a mount namespace); without it the
// file-size limit below stands in.
TEST(TitleSave, AFullDiskOrAReadOnlyMountIsNamedAndTheOldTitleKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root; the file-size limit case runs";
  struct Case {
    const char* what;
    bool (*mount_over)(const fs::path& dir, const fs::path& title);
    const char* cause;
  } cases[] = {
      {"full disk",
       [](const fs::path& dir, const fs::path& title) {
         if (::mount("kx-full", dir.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
         save_old_title(title);
         std::ofstream fill(dir / "filler", std::ios::binary);
         const std::string block(1024, 'f');
         while (fill.write(block.data(), block.size())) fill.flush();
         return true;
       },
       "the disk is full"},
      {"read-only mount",
       [](const fs::path& dir, const fs::path&) {
         return ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
       },
       "read-only file system"},
  };
  for (const Case& c : cases) {
    const fs::path dir = kx::testing::fresh_output_dir(std::string("mount-") + (c.what[0] == 'f' ? "full" : "ro"));
    const fs::path path = dir / "title.z3d";
    save_old_title(path);  // what the read-only mount then shows; the tmpfs hides it and gets its own
    const std::string before = file_text(path);
    SaveOutcome o = save_in_child(path, [&] {
      return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             c.mount_over(dir, path);
    });
    ASSERT_TRUE(o.ran) << c.what;
    if (o.report == "unprepared") GTEST_SKIP() << "no file system can be mounted here (no CAP_SYS_ADMIN)";
    EXPECT_EQ(o.report, "failed modified\nUnable to write to file " + path.string() + " (" + c.cause + ").\n")
        << c.what;
    EXPECT_EQ(file_text(path), before) << c.what;  // the mount is gone with the child: the folder's own file
  }
}

TEST(TitleSave, FileSizeLimitAndReadOnlyFolderShowTheMessageAndKeepTheOldTitle) {
  const fs::path dir = kx::testing::fresh_output_dir("limits");
  const fs::path path = dir / "title.z3d";
  save_old_title(path);
  const std::string oldBytes = file_text(path);
  SaveOutcome o = save_in_child(path, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, RLIM_INFINITY};
    return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  });
  ASSERT_TRUE(o.ran);
  EXPECT_EQ(o.report, "failed modified\nUnable to write to file " + path.string() + " (file too large).\n");
  EXPECT_EQ(file_text(path), oldBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no copy left

  // Root writes into a read-only folder anyway: that case means something only for other users.
  if (::geteuid() == 0) return;
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  o = save_in_child(path, [] { return true; });
  fs::permissions(dir, fs::perms::owner_all);
  ASSERT_TRUE(o.ran);
  EXPECT_EQ(o.report, "failed modified\nUnable to write to file " + path.string() + " (permission denied).\n");
  EXPECT_EQ(file_text(path), oldBytes);
}

// The link stays a link and the title it names gets the new content, the replacement made beside it.
TEST(TitleSave, SaveThroughALinkWritesTheFileTheLinkNames) {
  const fs::path dir = kx::testing::fresh_output_dir("linked");
  fs::create_directories(dir / "titles");
  const fs::path real = dir / "titles" / "real.z3d", link = dir / "link.z3d";
  save_old_title(real);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("titles/real.z3d", link);
  CTitleForgeDoc doc;
  ASSERT_EQ(doc.OnOpenDocument(link), TitleFileStatus::Ok);
  doc.current->set_text("NEW");
  ASSERT_EQ(doc.OnSaveDocument(link), TitleFileStatus::Ok);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), "titles/real.z3d");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  CTitleForgeDoc back;
  ASSERT_EQ(back.OnOpenDocument(real), TitleFileStatus::Ok);
  EXPECT_EQ(back.current->charCount, 3);
  EXPECT_EQ(back.current->chars[0], 'N');
}

// A cell of -1 once ran the width query round the whole code range, over the stack; such a file is refused.
TEST(TitleSave, RecordWithACellNoCodePageHoldsIsRefused) {
  const fs::path path = kx::testing::output_path("bad-cell.z3d");
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  std::vector<std::uint8_t> contents = doc.StoreContents();
  platform::core::store_le32(&contents[152 + 8], 0xFFFFFFFFu);  // the first record's first cell
  doctest::write_title_file(path, contents);
  RecordingMessages boxes;
  CTitleForgeDoc opened;
  EXPECT_EQ(opened.OnOpenDocument(path), TitleFileStatus::Refused);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "The file " + path.string() + " is either corrupted or not a .Z3D file.");
}
