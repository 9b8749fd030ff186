// galhost named a FIFO, as a gallery or as its script: refused at once with the open message, no hang; adds
// on a full disk say so and leave the file as it was; and every open that fails names the file and why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// A gallery on a full disk: each failed add names the full disk, not a generic input/output error, and
// leaves the file as it was (it used to keep what the failed commit had written, 4,608 bytes growing to
// 45,056); once there is room again an add is written, and nothing of the failed ones. The small file
// system of its own needs a mount namespace (root, and not inside a chroot); elsewhere a file-size limit
// stands in, which the failure names the same way.
TEST(GalhostSpecialFiles, AddsOnAFullDiskFailWithTheCauseAndLeaveTheFileAsItWas) {
  Environment env;
  const std::filesystem::path dir = env.settings / "disk";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "g.gal").string();
  // A black box that does not compress: part of it fits, the rest does not.
  const std::string box = (env.settings / "box.bin").string();
  {
    std::ofstream out(box, std::ios::binary);
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < 100000; ++i) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      out.put(static_cast<char>(x));
    }
  }
  std::vector<std::string> args{"env"};
  for (const std::string& v : env.variables()) args.push_back(v);
  std::string expected;
  if (::geteuid() == 0 && kx::testing::run({"unshare", "-m", "true"}).status == 0) {
    // $0 the folder, $1 the host, $2 the black box. 40 KB of the 128 KB file system stay free.
    args.insert(args.end(), {"unshare", "-m", "sh", "-c",
                             "mount -t tmpfs -o size=128k kx-full \"$0\" && \"$1\" create Shelf \"$0/g.gal\" && "
                             "stat -c 'size %s' \"$0/g.gal\" && head -c 81920 /dev/zero > \"$0/fill\" && "
                             "for i in 1 2 3; do \"$1\" open \"$0/g.gal\" \\; add A big$i blackbox=\"$2\"; "
                             "stat -c 'size %s' \"$0/g.gal\"; done; rm \"$0/fill\"; "
                             "exec \"$1\" open \"$0/g.gal\" \\; add A small \\; list A",
                             dir.string(), KX_GALHOST, box});
    expected = "No space left on device";
  } else {
    ASSERT_EQ(run_galhost(env, {"create", "Shelf", file}).status, 0);
    const auto size = std::to_string(std::filesystem::file_size(file));
    const std::string limit = "--fsize=" + std::to_string(std::filesystem::file_size(file) + 40000);
    std::string script = "echo size " + size + "; for i in 1 2 3; do prlimit " + limit +
                         " \"$1\" open \"$0\" \\; "
                         "add A big$i blackbox=\"$2\"; stat -c 'size %s' \"$0\"; done; "
                         "exec \"$1\" open \"$0\" \\; add A small \\; list A";
    args.insert(args.end(), {"sh", "-c", script, file, KX_GALHOST, box});
    expected = "File too large";
  }
  const auto r = kx::testing::run(args);
  std::size_t failures = 0;
  for (std::size_t at = 0;
       (at = r.output.find("error cannot add to A: commit gallery file: " + expected, at)) != std::string::npos; ++at)
    ++failures;
  EXPECT_EQ(failures, 3u) << r.output;
  EXPECT_EQ(r.output.find("input/output error"), std::string::npos) << r.output;
  // Every size the same as the new file's.
  std::istringstream lines(r.output);
  std::vector<std::string> sizes;
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("size ", 0) == 0) sizes.push_back(l);
  ASSERT_EQ(sizes.size(), 4u) << r.output;
  for (const std::string& s : sizes) EXPECT_EQ(s, sizes.front()) << r.output;
  EXPECT_NE(r.output.find("name=\"small\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("name=\"big"), std::string::npos) << r.output;
  EXPECT_EQ(r.status, 0) << r.output;
}

// Every open that fails names the file and why: the system's reason for a name that is no file to open,
// the reader's for a file that is not a gallery or is damaged.
TEST(GalhostSpecialFiles, AnOpenThatFailsNamesTheFileAndWhy) {
  Environment env;
  const std::filesystem::path dir = env.settings;
  const std::string made = (dir / "made.gal").string();
  ASSERT_EQ(run_galhost(env, {"create", "TreeNameMarker", made}).status, 0);
  const std::string bytes = galhost_test::file_bytes(made);
  auto write = [](const std::filesystem::path& p, std::string b) { std::ofstream(p, std::ios::binary) << b; };
  // The tree's first text claims 32,767 bytes that are not there.
  std::string damaged_tree = bytes;
  const std::size_t name = damaged_tree.find("\x0eTreeNameMarker");
  ASSERT_NE(name, std::string::npos);
  damaged_tree.replace(name, 3, "\xFF\xFF\x7F");
  write(dir / "tree.gal", damaged_tree);
  // A directory sector number past the file's end.
  std::string damaged_file = bytes;
  damaged_file.replace(0x30, 4, "\xFF\xFF\xFF\x7F");
  write(dir / "header.gal", damaged_file);
  write(dir / "text.gal", "not a compound file\n");
  std::filesystem::create_directory(dir / "folder.gal");
  std::filesystem::create_symlink("loop-b.gal", dir / "loop-a.gal");
  std::filesystem::create_symlink("loop-a.gal", dir / "loop-b.gal");
  const std::string too_long = (dir / std::string(5000, 'n')).string() + ".gal";
  const std::string record = "error open failed: error 4003 flag 2 module 1500: ";
  const struct {
    std::string path, expected;
  } cases[] = {
      {(dir / "missing.gal").string(),
       record + "cannot open gallery file " + (dir / "missing.gal").string() + ": No such file or directory"},
      {too_long, record + "cannot open gallery file " + too_long + ": File name too long"},
      {(dir / "folder.gal").string(),
       "error Unable to open file " + (dir / "folder.gal").string() + ": Is a directory"},
      {(dir / "loop-a.gal").string(),
       "error Unable to open file " + (dir / "loop-a.gal").string() + ": Too many levels of symbolic links"},
      {(dir / "text.gal").string(), record + "not a gallery file: " + (dir / "text.gal").string()},
      {(dir / "header.gal").string(),
       record + "cannot open gallery file " + (dir / "header.gal").string() + ": the compound file is damaged"},
      {(dir / "tree.gal").string(),
       record + "cannot read gallery file " + (dir / "tree.gal").string() + ": archive ends early"},
  };
  for (const auto& c : cases) {
    const auto r = run_galhost(env, {"open", c.path});
    EXPECT_EQ(r.status, 1) << c.path.substr(0, 200);
    EXPECT_EQ(galhost_test::joined(r.lines), c.expected + "\n") << c.path.substr(0, 200);
  }
}

// A gallery made through a symbolic link: the link stays a link, and the file it names becomes the gallery,
// made when the link names nothing yet, replaced whole when it names a gallery; later saves go through the
// link too. A link into a folder that does not exist is refused, naming the file and why.
TEST(GalhostSpecialFiles, CreateThroughALinkKeepsTheLinkAndMakesTheFileItNames) {
  namespace fs = std::filesystem;
  Environment env;
  const fs::path dir = env.settings;
  ASSERT_EQ(run_galhost(env, {"create", "Live", (dir / "live.gal").string(), ";", "add", "A", "old"}).status, 0);
  fs::create_symlink("new.gal", dir / "dangling.gal");
  fs::create_symlink("live.gal", dir / "to-live.gal");
  fs::create_symlink("missing/x.gal", dir / "nowhere.gal");
  for (const auto& [link, target] : {std::pair{"dangling.gal", "new.gal"}, std::pair{"to-live.gal", "live.gal"}}) {
    const std::string path = (dir / link).string();
    auto r = run_galhost(env, {"create", "Made", path, ";", "add", "A", "made"});
    ASSERT_EQ(r.status, 0) << link << "\n" << galhost_test::joined(r.lines);
    r = run_galhost(env, {"open", path, ";", "add", "A", "later"});
    ASSERT_EQ(r.status, 0) << link << "\n" << galhost_test::joined(r.lines);
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / target))) << link;
    const std::string listed =
        galhost_test::joined(run_galhost(env, {"open", (dir / target).string(), ";", "list"}).lines);
    EXPECT_NE(listed.find("folder \\ name=\"Made\""), std::string::npos) << link << "\n" << listed;
    EXPECT_NE(listed.find("name=\"made\""), std::string::npos) << link;
    EXPECT_NE(listed.find("name=\"later\""), std::string::npos) << link;
    EXPECT_EQ(listed.find("name=\"old\""), std::string::npos) << link;
  }
  const std::string nowhere = (dir / "nowhere.gal").string();
  const auto r = run_galhost(env, {"create", "X", nowhere});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(galhost_test::joined(r.lines),
            "error create failed: error 4003 flag 2 module 1500: cannot create gallery "
            "file " +
                nowhere + ": No such file or directory\n");
  EXPECT_TRUE(fs::is_symlink(dir / "nowhere.gal"));
}
