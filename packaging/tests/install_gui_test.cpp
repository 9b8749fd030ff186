// `cmake --install` into a scratch prefix: the files land where a Linux program's belong, the desktop
// entry and the file type pass the desktop tools, and the installed program starts and shows its window
// with nothing of the build tree on its paths.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

extern char** environ;

namespace fs = std::filesystem;
using kx::testing::run;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = kx::testing::fresh_output_dir("prefix");
    const auto r = run({"cmake", "--install", KX_BUILD_DIR, "--prefix", prefix_.string()});
    ASSERT_EQ(r.status, 0) << r.output;
  }
  static fs::path prefix_;
};
fs::path Installed::prefix_;

TEST_F(Installed, FilesLandInTheirFolders) {
  for (const char* file :
       {"bin/titleforge", "lib/titleforge/libkx_core.so", "lib/titleforge/libAbout.so", "lib/titleforge/libk32Comm.so",
        "lib/titleforge/libgalwin.so", "lib/titleforge/libPAL.so", "lib/titleforge/aviplug.vio",
        "lib/titleforge/jpegfio.fio", "share/applications/titleforge.desktop", "share/mime/packages/titleforge.xml",
        "share/icons/hicolor/scalable/apps/titleforge.svg", "bin/fiohost", "bin/viohost", "bin/galhost",
        "bin/shellhost"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  // The shipped presets are data, not files beside the program.
  EXPECT_FALSE(fs::exists(prefix_ / "bin/Presets"));
  EXPECT_GT(std::distance(fs::directory_iterator(prefix_ / "share/titleforge/Presets"), {}), 0);
}

// The install itself registered the file type and the entry with the desktop's databases.
TEST_F(Installed, DesktopEntryAndFileTypeAreRegistered) {
  const auto v = run({"desktop-file-validate", (prefix_ / "share/applications/titleforge.desktop").string()});
  EXPECT_EQ(v.status, 0) << v.output;
  EXPECT_EQ(v.output, "");
  EXPECT_NE(slurp(prefix_ / "share/mime/globs2").find("application/x-zinnia-3d:*.z3d"), std::string::npos);
  EXPECT_NE(slurp(prefix_ / "share/mime/application/x-zinnia-3d.xml").find("ZINNIA 3D Files (*.z3d)"),
            std::string::npos);
  EXPECT_NE(slurp(prefix_ / "share/applications/mimeinfo.cache").find("application/x-zinnia-3d=titleforge.desktop"),
            std::string::npos);
}

// The installed hosts load the installed plug-ins and libraries, with nothing of the build tree on their paths.
TEST_F(Installed, HostsLoadTheInstalledLibraries) {
  kx::testing::ScopedEnv no_path("LD_LIBRARY_PATH", std::nullopt);
  const auto info = run({(prefix_ / "bin/shellhost").string(), "info"});
  EXPECT_EQ(info.status, 0) << info.output;
  for (const char* host : {"bin/fiohost", "bin/viohost", "bin/galhost"}) {
    const auto l = run({"ldd", (prefix_ / host).string()});
    EXPECT_EQ(l.output.find("not found"), std::string::npos) << host << "\n" << l.output;
    EXPECT_EQ(l.output.find(KX_BUILD_DIR), std::string::npos) << host << "\n" << l.output;
  }
}

// The program and its libraries find each other from their own folder, not from the build tree.
TEST_F(Installed, ProgramFindsItsLibrariesFromItsOwnPath) {
  for (const char* file : {"bin/titleforge", "lib/titleforge/libgalwin.so", "lib/titleforge/aviplug.vio"}) {
    const auto d = run({"readelf", "-d", (prefix_ / file).string()});
    ASSERT_EQ(d.status, 0) << d.output;
    EXPECT_EQ(d.output.find(KX_BUILD_DIR), std::string::npos) << file << "\n" << d.output;
  }
  kx::testing::ScopedEnv no_path("LD_LIBRARY_PATH", std::nullopt);
  const auto l = run({"ldd", (prefix_ / "bin/titleforge").string()});
  ASSERT_EQ(l.status, 0) << l.output;
  EXPECT_EQ(l.output.find("not found"), std::string::npos) << l.output;
  EXPECT_NE(l.output.find((prefix_ / "bin/../lib/titleforge/libkx_core.so").string()), std::string::npos) << l.output;
}

TEST_F(Installed, InstalledProgramStartsAndShowsItsWindow) {
  kx::testing::ScopedSettingsRoot settings;
  kx::testing::ScopedEnv no_path("LD_LIBRARY_PATH", std::nullopt);
  const std::string program = (prefix_ / "bin/titleforge").string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  bool shown = false;
  std::string tree;
  for (int i = 0; i < 100 && !shown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the installed program ended with status " << status;
    tree = run({"xwininfo", "-root", "-tree"}).output;
    shown = tree.find("ZINNIA 3D") != std::string::npos;
  }
  if (shown) run({"import", "-window", "root", kx::testing::output_path("screen.png").string()});
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(shown) << tree;
  // The user works on a copy of the shipped presets.
  EXPECT_TRUE(fs::exists(settings.path() / "Presets" / "Gallery.kpf"));
}

}  // namespace
