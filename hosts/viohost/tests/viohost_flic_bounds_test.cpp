// viohost driving flicplug.vio on FLIC files that claim more than they hold, and saves that meet a symbolic
// link or a file-size limit: what the host prints, its exit status, its memory (under an address-space
// limit) and the files on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "plugins/flicplug/codec/flic_format.h"

namespace {

namespace fs = std::filesystem;
using platform::core::store_le16;
using platform::core::store_le32;

// An FLC of 150 bytes: the header (claiming `frames` frames of width x height) and one frame chunk with one
// sub-chunk of `type` and no data.
fs::path one_chunk_flc(const std::string& name, int width, int height, int frames, std::uint16_t type) {
  std::vector<std::uint8_t> f(128 + 16 + 6, 0);
  store_le32(&f[0], static_cast<std::uint32_t>(f.size()));
  store_le16(&f[4], flic::kMagicFlc);
  store_le16(&f[6], static_cast<std::uint16_t>(frames));
  store_le16(&f[8], static_cast<std::uint16_t>(width));
  store_le16(&f[10], static_cast<std::uint16_t>(height));
  store_le16(&f[12], 8);
  store_le32(&f[16], 40);
  store_le32(&f[80], 128);
  store_le32(&f[128], 16 + 6);
  store_le16(&f[132], flic::kFrameChunk);
  store_le16(&f[134], 1);
  store_le32(&f[144], 6);
  store_le16(&f[148], type);
  fs::path p = kx::testing::output_path(name);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  return p;
}

// A sanitized viohost cannot run under an address-space limit: there the outcome is checked without it.
std::vector<std::string> viohost_under(std::uint64_t address_space) {
  if (kx::testing::sanitized_build()) return {"timeout", "60", VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY};
  return {"prlimit", "--as=" + std::to_string(address_space), "timeout", "60", VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY};
}

kx::testing::RunResult run_with(std::vector<std::string> argv, const std::vector<std::string>& args) {
  argv.insert(argv.end(), args.begin(), args.end());
  return kx::testing::run(argv);
}

std::size_t files_in(const fs::path& dir) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

TEST(ViohostFlicBounds, TheFramesAreThoseTheFileHolds) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  // One frame chunk, a header claiming 65,535 frames.
  fs::path file = one_chunk_flc("claims.flc", 320, 200, 0xFFFF, flic::kBlack);
  const auto host = viohost_under(std::uint64_t{1} << 30);
  auto info = run_with(host, {"info", file.string()});
  ASSERT_EQ(info.status, 0) << info.output;
  EXPECT_NE(info.output.find("frames: 1\n"), std::string::npos) << info.output;
  fs::path dir = kx::testing::fresh_output_dir("claims.frames");
  auto read = run_with(host, {"read", file.string(), dir.string()});
  ASSERT_EQ(read.status, 0) << read.output;
  EXPECT_NE(read.output.find("1 frames"), std::string::npos) << read.output;
  EXPECT_EQ(files_in(dir), 1u);
  EXPECT_EQ(fs::file_size(dir / "frame00000.bmp"), 54u + 320 * 3 * 200);
  // A file where the frames' folder should be: the host says so before it reads.
  std::ofstream(dir / "taken") << "a file";
  auto blocked = run_with(host, {"read", file.string(), (dir / "taken").string()});
  EXPECT_EQ(blocked.status, 1) << blocked.output;
  EXPECT_NE(blocked.output.find("cannot make the folder " + (dir / "taken").string() + ": "), std::string::npos)
      << blocked.output;
}

TEST(ViohostFlicBounds, APictureWhoseDataIsMissingIsRefusedBeforeItIsSized) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  // 16384 x 16383 pixels inside the hosts' picture bound, from a run-length chunk without a byte of data.
  fs::path file = one_chunk_flc("empty_run.flc", 16384, 16383, 1, flic::kByteRun);
  fs::path dir = kx::testing::fresh_output_dir("empty_run.frames");
  auto r = run_with(viohost_under(std::uint64_t{256} << 20), {"read", file.string(), dir.string()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("reading: error 19002, module 17202, place 1.08: This file is invalid."), std::string::npos)
      << r.output;
  EXPECT_EQ(files_in(dir), 0u);
}

TEST(ViohostFlicBounds, AnHonestBlackPictureIsWrittenWithoutCopiesOfItself) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  // A BLACK chunk makes the whole picture: 8192 x 4096 is 32 MB to the plug-in and a 96 MB BMP file, which
  // the host writes row by row within 192 MB of address space.
  fs::path file = one_chunk_flc("black.flc", 8192, 4096, 1, flic::kBlack);
  fs::path dir = kx::testing::fresh_output_dir("black.frames");
  auto r = run_with(viohost_under(std::uint64_t{192} << 20), {"read", file.string(), dir.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path bmp = dir / "frame00000.bmp";
  ASSERT_EQ(fs::file_size(bmp), 54u + std::uint64_t{8192} * 3 * 4096);
  std::ifstream in(bmp, std::ios::binary);
  in.seekg(54 + 8192 * 3 * 2048);
  std::vector<char> row(8192 * 3, 1);
  in.read(row.data(), std::streamsize(row.size()));
  EXPECT_EQ(std::count(row.begin(), row.end(), 0), std::ptrdiff_t(row.size()));
  fs::remove_all(dir);
}

// Three 24-bit BMP frames of 16 x 8 in a fresh folder.
fs::path bmp_frames(const std::string& name) {
  fs::path dir = kx::testing::fresh_output_dir(name);
  for (int i = 0; i < 3; ++i) {
    std::vector<std::uint8_t> f(54 + 48 * 8, static_cast<std::uint8_t>(40 * i + 7));
    f[0] = 'B';
    f[1] = 'M';
    store_le32(&f[2], static_cast<std::uint32_t>(f.size()));
    store_le32(&f[6], 0);
    store_le32(&f[10], 54);
    store_le32(&f[14], 40);
    store_le32(&f[18], 16);
    store_le32(&f[22], 8);
    store_le16(&f[26], 1);
    store_le16(&f[28], 24);
    for (int k = 30; k < 54; ++k) f[k] = 0;
    std::ofstream(dir / ("f" + std::to_string(i) + ".bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  }
  return dir;
}

TEST(ViohostFlicBounds, ASaveThroughALinkWritesTheFileItNames) {
  fs::path in = bmp_frames("link.in");
  fs::path dir = kx::testing::fresh_output_dir("link.out");
  std::ofstream(dir / "real.flc") << "old";
  fs::create_symlink("real.flc", dir / "link.flc");
  auto r = run_with({VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY}, {"save", (dir / "link.flc").string(), "1", in.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.flc")));
  EXPECT_EQ(fs::read_symlink(dir / "link.flc"), "real.flc");
  auto info = run_with({VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY}, {"info", (dir / "real.flc").string()});
  EXPECT_NE(info.output.find("frames: 3\n"), std::string::npos) << info.output;
}

TEST(ViohostFlicBounds, ASavePastTheFileSizeLimitNamesTheCause) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  fs::path in = bmp_frames("limit.in");
  fs::path dir = kx::testing::fresh_output_dir("limit.out");
  std::ofstream(dir / "clip.flc") << "old";
  auto r = kx::testing::run({"prlimit", "--fsize=1024", VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY, "save",
                             (dir / "clip.flc").string(), "1", in.string()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("save failed: error 2003, module 17205, place 1.05: the file could not be written (File "
                          "too large)"),
            std::string::npos)
      << r.output;
  std::ifstream old(dir / "clip.flc");
  std::string kept;
  std::getline(old, kept);
  EXPECT_EQ(kept, "old");
}

}  // namespace
