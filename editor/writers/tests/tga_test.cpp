/*
 * Checks the files WriteTga produces byte by byte, the records and paths it must refuse, and a
 * write that fails midway. In that last case the earlier file has to survive and no temporary file
 * may remain beside it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "editor/writers/tests/writers_fixture.h"
#include "editor/writers/tga_writer.h"
#include "platform/testing/test_support.h"

using namespace editor::writers;

TEST(TgaWrite, LayoutFor24And32Bits) {
  struct Case {
    int bits;
    std::size_t size;
    std::uint8_t descriptor;
  };
  // The size is an 18-byte header plus two rows of 5 pixels, 15 or 20 bytes each. Descriptor bit
  // 0x20 puts the origin at the top left, and 0x28 adds 8 alpha bits.
  for (const Case& c : {Case{24, 18 + 2 * 15, 0x20}, Case{32, 18 + 2 * 20, 0x28}}) {
    auto img = writers_test::make_picture(5, 2, c.bits);
    auto path = kx::testing::output_path(std::to_string(c.bits) + ".tga");
    ASSERT_EQ(WriteTga(path, img), 1);
    auto file = writers_test::read_file(path);
    ASSERT_EQ(file.size(), c.size);
    // Type 2 is uncompressed true colour.
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[12], 5);
    EXPECT_EQ(file[14], 2);
    EXPECT_EQ(file[16], c.bits);
    EXPECT_EQ(file[17], c.descriptor);
    // Rows without padding, top row first, pixels as in the record.
    const std::size_t row = 5 * std::size_t(c.bits / 8);
    EXPECT_TRUE(std::equal(file.begin() + 18, file.begin() + 18 + std::ptrdiff_t(row), img.row(0)));
    EXPECT_TRUE(std::equal(file.begin() + 18 + std::ptrdiff_t(row), file.end(), img.row(1)));
  }
}

TEST(TgaWrite, UnwritablePathAndBadRecordsFail) {
  auto img = writers_test::make_picture(4, 4);
  EXPECT_EQ(WriteTga(kx::testing::output_dir() / "no-dir" / "x.tga", img), 0);
  title::ImageBuffer mask;
  mask.allocate(8, 4, 4);
  auto path = kx::testing::output_path("tga");
  EXPECT_EQ(WriteTga(path, mask), 0);
  EXPECT_EQ(WriteTga(path, title::ImageBuffer{}), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A file-size limit fails writes the way a full disk does.
TEST(TgaWrite, WriteFailureIsReportedAndTheOldFileStays) {
  auto path = kx::testing::output_path("old.tga");
  writers_test::write_file(path, {9, 9, 9});
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the limit raises SIGXFSZ, which would end the test process; when ignored, the write
  // returns an error instead.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Far below the 18 + 200 * 200 * 3 = 120018 bytes needed. Only the soft limit is lowered, so it
  // can be raised again.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = WriteTga(path, writers_test::make_picture(200, 200));
  // Restored before any check, so that the limit cannot affect the test's own output.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(writers_test::read_file(path), (std::vector<std::uint8_t>{9, 9, 9}));
  // Looks for leftovers whose names begin with a dot and the target's name, as in ".old.tga";
  // rfind with position 0 matches only at the start.
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_NE(e.path().filename().string().rfind("." + path.filename().string(), 0), 0u) << "temporary file left";
}
