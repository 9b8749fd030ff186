// Galleries galhost may read but not write: another user's file, and a file on a read-only mount. The
// host opens and lists them, writes nothing, and every change it is asked for fails with the reason; the
// file holds what it held before.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/galhost/tests/galhost_fixture.h"
#include "platform/testing/test_support.h"

using galhost_test::Environment;
using galhost_test::file_bytes;
using galhost_test::joined;
using galhost_test::run_galhost;

namespace {

// The commands a user runs on a gallery they may only read, with what each must say (empty: it succeeds).
struct Attempt {
  std::vector<std::string> commands;
  std::string said;
};

std::vector<Attempt> attempts(const std::string& file, const std::string& reason) {
  const std::string refused = "cannot write gallery file " + file + ": " + reason;
  return {
      {{"open", file, ";", "list"}, ""},
      {{"open", file, ";", "add", "A", "two", ";", "save"}, "error cannot add to A: " + refused},
      {{"open", file, ";", "add", "New\\Deeper", "two"}, "error cannot add to New\\Deeper: " + refused},
      {{"open", file, ";", "mkdir", "B"}, "error failed: " + refused},
      {{"open", file, ";", "add", "A", "two", "batch", ";", "save"}, "error failed: " + refused},
  };
}

// A gallery with one item, in a folder of its own that others may read.
std::string make_shared_gallery(const Environment& env) {
  const std::filesystem::path shared = env.settings.parent_path() / "shared";
  std::filesystem::create_directories(shared);
  ::chmod(env.settings.parent_path().c_str(), 0755);
  ::chmod(shared.c_str(), 0755);
  const std::string file = (shared / "g.gal").string();
  EXPECT_EQ(run_galhost(env, {"create", "Shelf", file, ";", "add", "A", "one"}).status, 0);
  return file;
}

void expect_only_the_first_item(const Environment& env, const std::string& file) {
  const auto listed = run_galhost(env, {"open", file, ";", "list"});
  const std::string all = joined(listed.lines);
  EXPECT_NE(all.find("item \\A 0 name=\"one\""), std::string::npos) << all;
  EXPECT_EQ(all.find("name=\"two\""), std::string::npos) << all;
  EXPECT_EQ(all.find("folder \\B"), std::string::npos) << all;
  EXPECT_EQ(all.find("folder \\New"), std::string::npos) << all;
}

}  // namespace

TEST(GalhostUnwritable, AnotherUsersGalleryIsReadAndEveryChangeIsRefusedWithTheReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the host as another user needs root";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "this machine has no user nobody";
  Environment env;
  const std::string file = make_shared_gallery(env);
  const std::string before = file_bytes(file);
  // The other user's own settings and runtime folders.
  const std::filesystem::path home = env.settings.parent_path() / "nobody";
  for (const char* sub : {"settings", "run"}) {
    std::filesystem::create_directories(home / sub);
    ASSERT_EQ(::chown((home / sub).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod((home / sub).c_str(), 0700), 0);
  }
  for (const Attempt& a : attempts(file, "Permission denied")) {
    std::vector<std::string> args{"setpriv",
                                  "--reuid=" + std::to_string(nobody->pw_uid),
                                  "--regid=" + std::to_string(nobody->pw_gid),
                                  "--clear-groups",
                                  "env",
                                  "KX_SETTINGS_ROOT=" + (home / "settings").string(),
                                  "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                  KX_GALHOST};
    args.insert(args.end(), a.commands.begin(), a.commands.end());
    const auto r = kx::testing::run(args);
    SCOPED_TRACE(a.commands[2] + " " + (a.commands.size() > 3 ? a.commands[3] : ""));
    EXPECT_EQ(r.status, a.said.empty() ? 0 : 1) << r.output;
    if (!a.said.empty()) {
      EXPECT_NE(r.output.find(a.said + "\n"), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find("\nok\n"), std::string::npos) << r.output;  // no save says it wrote
    EXPECT_EQ(file_bytes(file), before);
  }
  expect_only_the_first_item(env, file);
}

// A read-only mount needs a mount namespace of its own (root, and not inside a chroot).
TEST(GalhostUnwritable, AGalleryOnAReadOnlyMountIsReadAndEveryChangeIsRefusedWithTheReason) {
  if (::geteuid() != 0 || kx::testing::run({"unshare", "-m", "true"}).status != 0)
    GTEST_SKIP() << "no mount namespace can be made here (it needs root, outside a chroot)";
  Environment env;
  const std::string file = make_shared_gallery(env);
  const std::string before = file_bytes(file);
  const std::string folder = std::filesystem::path(file).parent_path().string();
  for (const Attempt& a : attempts(file, "Read-only file system")) {
    std::vector<std::string> args{"env"};
    for (const std::string& v : env.variables()) args.push_back(v);
    // $0 the folder made read-only, $1 the host, then its arguments.
    args.insert(args.end(), {"unshare", "-m", "sh", "-c",
                             "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && shift && exec \"$@\"",
                             folder, "galhost", KX_GALHOST});
    args.insert(args.end(), a.commands.begin(), a.commands.end());
    const auto r = kx::testing::run(args);
    SCOPED_TRACE(a.commands[2] + " " + (a.commands.size() > 3 ? a.commands[3] : ""));
    EXPECT_EQ(r.status, a.said.empty() ? 0 : 1) << r.output;
    if (!a.said.empty()) {
      EXPECT_NE(r.output.find(a.said + "\n"), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find("\nok\n"), std::string::npos) << r.output;
    EXPECT_EQ(file_bytes(file), before);
  }
  expect_only_the_first_item(env, file);
}
