// End to end: the outside host viohost loads aviplug.vio by path and drives it by ordinal; BMP frames
// saved as AVI are probed by ffprobe and read back by the host to the same pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/testing/test_support.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

namespace {

std::string frame_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%d.bmp", i);
  return name;
}

// Writes the 14-byte file header by hand and lets make_dib supply the 40-byte picture header and
// the rows. For 24 x 12 at 24 bits a row is 72 bytes, so the pixels take 864 bytes and the file
// 918.
void write_bmp(const std::filesystem::path& p, int width, int height, int frame) {
  auto rows = aviplug::testing::pattern_rows(width, height, 24, frame);
  std::vector<std::uint8_t> b = {'B', 'M'};
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
  };
  u32(std::uint32_t(54 + rows.size()));
  // Covers the two reserved 16-bit fields in one go.
  u32(0);
  u32(54);
  auto dib = aviplug::testing::make_dib(width, height, 24, rows);
  b.insert(b.end(), dib.begin(), dib.end());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the host is started.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(AviplugViohost, SaveInfoRead) {
  auto dir = kx::testing::output_path("frames");
  // Frames left by an earlier run could otherwise be saved along with the new ones or pass for the
  // output of this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "in");
  for (int i = 0; i < 4; ++i) write_bmp(dir / "in" / frame_name(i), 24, 12, i);
  auto avi = dir / "out.avi";
  auto r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", avi.string(), "0", (dir / "in").string(),
                             "rate=5", "OutBits=2", "UseCommPal=0"});
  // The later steps all need the file, so a failed save ends the test here with the host's output.
  ASSERT_EQ(r.status, 0) << r.output;
  // With -count_frames ffprobe reads the stream through and counts, so the 4 does not rest on the
  // number in the file's header.
  r = kx::testing::run({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                        "stream=codec_name,nb_read_frames,r_frame_rate", "-of", "default=noprint_wrappers=1",
                        avi.string()});
  EXPECT_NE(r.output.find("codec_name=rawvideo"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("nb_read_frames=4"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("r_frame_rate=5/1"), std::string::npos) << r.output;
  r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "info", avi.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("size: 24 x 12, 24 bits per pixel"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frames: 4"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("name: Nicht komprimiert"), std::string::npos) << r.output;
  r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "read", avi.string(), (dir / "back").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  for (int i = 0; i < 4; ++i) {
    auto want = aviplug::testing::read_file(dir / "in" / frame_name(i));
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.bmp", i);
    auto got = aviplug::testing::read_file(dir / "back" / name);
    ASSERT_EQ(got.size(), want.size()) << i;
    // Pixels start at byte 54 in both files. The headers before them are left out of the
    // comparison, as the host writes its own.
    EXPECT_TRUE(std::equal(got.begin() + 54, got.end(), want.begin() + 54)) << i;
  }
}

}  // namespace
