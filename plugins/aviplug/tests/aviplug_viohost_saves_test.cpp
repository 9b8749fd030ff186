// Saves of aviplug.vio driven by viohost that meet a symbolic link or a file-size limit: the link stays and
// the file it names gets the video; a write the limit stops is reported with its cause and the old file
// stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/crafted_files.h"
#include "platform/testing/test_support.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

namespace {

namespace fs = std::filesystem;

// Four 24-bit BMP frames of 32 x 16.
fs::path frames(const std::string& name) {
  fs::path dir = kx::testing::fresh_output_dir(name);
  for (int i = 0; i < 4; ++i) {
    auto dib = aviplug::testing::make_dib(32, 16, 24, aviplug::testing::pattern_rows(32, 16, 24, i));
    std::vector<std::uint8_t> file = {'B', 'M'};
    // The values are the file size, the reserved fields and the pixel offset, lowest byte first. A
    // 32 x 16 frame has 96-byte rows, so the file takes 54 + 1536 = 1590 bytes.
    for (std::uint32_t v : {std::uint32_t(14 + dib.size()), 0u, 54u})
      for (int k = 0; k < 4; ++k) file.push_back(std::uint8_t(v >> (8 * k)));
    file.insert(file.end(), dib.begin(), dib.end());
    kx::testing::write_bytes(dir / ("f" + std::to_string(i) + ".bmp"), file);
  }
  return dir;
}

// The program comes first in the list, so a caller can put another command in front and have it
// start viohost.
std::vector<std::string> save_args(const fs::path& out, const fs::path& in) {
  return {VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", out.string(), "0", in.string(), "OutBits=2", "UseCommPal=0"};
}

TEST(AviplugViohostSaves, ASaveThroughALinkWritesTheFileItNames) {
  if (kx::testing::sanitized_build())
    GTEST_SKIP() << "LeakSanitizer takes the blocks the media libraries keep for leaks once viohost unloads the "
                    "plug-in";
  fs::path in = frames("link.in");
  fs::path dir = kx::testing::fresh_output_dir("link.out");
  // The old text is no AVI, so the frame count read from real.avi below can only come from the new
  // save.
  std::ofstream(dir / "real.avi") << "old";
  // The target is relative and counts from the link's own directory, not from the directory the
  // test or viohost runs in.
  fs::create_symlink("real.avi", dir / "link.avi");
  auto r = kx::testing::run(save_args(dir / "link.avi", in));
  ASSERT_EQ(r.status, 0) << r.output;
  // symlink_status looks at the link itself, where status would follow it. A save that put a new
  // file in the link's place fails here.
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.avi")));
  EXPECT_EQ(fs::read_symlink(dir / "link.avi"), "real.avi");
  auto info = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "info", (dir / "real.avi").string()});
  // The line end in the search text keeps a count such as 40 from matching.
  EXPECT_NE(info.output.find("frames: 4\n"), std::string::npos) << info.output;
}

TEST(AviplugViohostSaves, ASavePastTheFileSizeLimitNamesTheCause) {
  if (kx::testing::sanitized_build())
    GTEST_SKIP() << "LeakSanitizer takes the blocks the media libraries keep for leaks once viohost unloads the "
                    "plug-in";
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  fs::path in = frames("limit.in");
  fs::path dir = kx::testing::fresh_output_dir("limit.out");
  std::ofstream(dir / "clip.avi") << "old";
  auto args = save_args(dir / "clip.avi", in);
  // prlimit sets the limit and then runs viohost under it. Four uncompressed frames need 4 x 1536
  // = 6144 bytes for pixels alone, so the save must cross 4096.
  args.insert(args.begin(), {"prlimit", "--fsize=4096"});
  auto r = kx::testing::run(args);
  // Crossing the limit raises SIGXFSZ, which by default ends the process. An exit status of 1
  // together with the message means that the write came back with an error and the save ran on to
  // report it.
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("save failed: error 2003, module 17105, place "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(": the file could not be written (File too large)"), std::string::npos) << r.output;
  // A save that emptied or overwrote clip.avi before it knew the outcome would fail this check.
  EXPECT_EQ(kx::testing::read_bytes(dir / "clip.avi"), std::vector<std::uint8_t>({'o', 'l', 'd'}));
}

}  // namespace
