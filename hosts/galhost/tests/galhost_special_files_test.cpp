// galhost named a FIFO, as a gallery or as its script: refused at once with the open message, no hang;
// and a gallery save on a full disk says so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "hosts/galhost/tests/galhost_fixture.h"
#include "platform/testing/test_support.h"

using galhost_test::Environment;
using galhost_test::run_galhost;

TEST(GalhostSpecialFiles, FifoIsRefusedAsAGalleryAndAsAScript) {
  Environment env;
  const std::string fifo = (env.settings / "pipe.gal").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto joined = [](const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  };
  auto r = run_galhost(env, {"open", fifo}, std::chrono::seconds(20));
  EXPECT_EQ(r.status, 1) << joined(r.lines);  // -1: killed at the limit, hanging
  EXPECT_NE(joined(r.lines).find("Unable to open file " + fifo + ": not a regular file"), std::string::npos)
      << joined(r.lines);
  r = run_galhost(env, {"--script", fifo}, std::chrono::seconds(20));
  EXPECT_EQ(r.status, 2) << joined(r.lines);
}

// A gallery on a full disk: the failed save names the full disk, not a generic input/output error. The
// small file system of its own needs a mount namespace (root, and not inside a chroot); elsewhere a
// file-size limit stands in, which the failure names the same way.
TEST(GalhostSpecialFiles, FullDiskIsNamedWhenASaveFails) {
  Environment env;
  const std::filesystem::path dir = env.settings / "disk";
  std::filesystem::create_directories(dir);
  const std::string big(3000, 'd');
  std::vector<std::string> args{"env"};
  for (const std::string& v : env.variables()) args.push_back(v);
  std::string expected;
  if (::geteuid() == 0 && kx::testing::run({"unshare", "-m", "true"}).status == 0) {
    // $0 the folder, $1 the host, $2 a long description: the add that follows no longer fits.
    args.insert(args.end(),
                {"unshare", "-m", "sh", "-c",
                 "mount -t tmpfs -o size=16k kx-full \"$0\" && \"$1\" create Shelf \"$0/g.gal\" && "
                 "{ cat /dev/zero > \"$0/fill\"; exec \"$1\" open \"$0/g.gal\" \\; add A \"$2\" \\; save; }",
                 dir.string(), KX_GALHOST, big});
    expected = "No space left on device";
  } else {
    ASSERT_EQ(run_galhost(env, {"create", "Shelf", (dir / "g.gal").string()}).status, 0);
    args.insert(args.end(), {"prlimit", "--fsize=4096", KX_GALHOST, "open", (dir / "g.gal").string(), ";", "add", "A",
                             big, ";", "save"});
    expected = "File too large";
  }
  const auto r = kx::testing::run(args);
  EXPECT_NE(r.output.find("commit gallery file: " + expected), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("input/output error"), std::string::npos) << r.output;
}
