/*
 * Tests launching a sibling program and deleting an installer's leftover file against real files.
 * Both tests build what they need under the test output folder, call the core function, and check
 * its result together with what is left on disk. The launched program is a shell script that
 * writes its working folder into a marker file, which a polling helper reads back once it appears.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/testing/test_support.h"
#include "shell/shellcfg/core/installer_cleanup.h"
#include "shell/shellcfg/core/program_launch.h"

namespace shellcfg {
namespace {

namespace fs = std::filesystem;

// Waits at most 200 * 20 ms = 4 s. The shell creates the file before pwd fills it, hence the extra
// 50 ms. If the file never appears the result is an empty string, so the caller's comparison fails
// instead of hanging.
std::string read_when_there(const fs::path& p) {
  for (int i = 0; i < 200 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

TEST(ProgramStart, StartsFromTheProgramsOwnFolderWithABlankInThePath) {
  const fs::path dir = kx::testing::output_dir() / "Program Files" / "Sibling Tool";
  fs::create_directories(dir);
  const fs::path program = dir / "sibling tool.sh";
  const fs::path marker = dir / "started.txt";
  // A marker from an earlier run would end the wait at once and hide a launch that did nothing.
  fs::remove(marker);
  {
    std::ofstream s(program);
    s << "#!/bin/sh\npwd > started.txt\n";
  }
  fs::permissions(program, fs::perms::owner_all);
  const auto before = fs::current_path();
  EXPECT_EQ(launch_program(program.string(), dir.string()), LaunchResult::Started);
  EXPECT_EQ(fs::current_path(), before);  // the caller's folder is untouched
  EXPECT_EQ(read_when_there(marker), dir.string());

  EXPECT_EQ(launch_program((dir / "missing").string(), dir.string()), LaunchResult::NoFile);
  const fs::path not_exec = dir / "plain.txt";
  std::ofstream(not_exec) << "x";
  // The file exists but has no execute bit, which must give Failed and not NoFile.
  fs::permissions(not_exec, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(launch_program(not_exec.string(), dir.string()), LaunchResult::Failed);
}

TEST(InstallerCleanup, DeletesOnlyTheUsersOwnRegularFile) {
  const fs::path dir = kx::testing::output_dir() / "installer";
  fs::create_directories(dir);
  const fs::path leftover = dir / "setup.tmp";
  std::ofstream(leftover) << "x";
  EXPECT_EQ(delete_installer_file(leftover.string()), InstallerCleanup::Deleted);
  EXPECT_FALSE(fs::exists(leftover));

  const fs::path keep = dir / "precious.txt";
  std::ofstream(keep) << "keep";
  const fs::path link = dir / "link.tmp";
  // create_symlink throws if the link is still there from an earlier run.
  fs::remove(link);
  fs::create_symlink(keep, link);
  EXPECT_EQ(delete_installer_file(link.string()), InstallerCleanup::Refused);  // a link is not followed
  EXPECT_TRUE(fs::exists(keep));
  EXPECT_TRUE(fs::is_symlink(link));

  fs::create_directories(dir / "sub");
  EXPECT_EQ(delete_installer_file((dir / "sub").string()), InstallerCleanup::Refused);
  EXPECT_EQ(delete_installer_file("relative/setup.tmp"), InstallerCleanup::Refused);
  EXPECT_EQ(delete_installer_file((dir / "..").string()), InstallerCleanup::Refused);
  EXPECT_EQ(delete_installer_file((dir / "gone.tmp").string()), InstallerCleanup::Missing);
  EXPECT_EQ(delete_installer_file(""), InstallerCleanup::NothingNamed);
}

}  // namespace
}  // namespace shellcfg
