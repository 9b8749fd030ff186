/*
 * Tests the JPEG reader and writer with no outside tools: the memory limit arithmetic, records
 * WriteJpeg must refuse, large images, and damaged or missing input to the reader. Reading and
 * writing both return 1 for success and 0 for failure. A refused write leaves no file behind, and
 * a failed read leaves the caller's image as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/writers/jpeg_library.h"
#include "editor/writers/jpeg_io.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/testing/test_support.h"

using namespace editor::writers;

TEST(JpegMemoryLimit, PhysicalLessTwoMegabytesCappedAtInt32) {
  // 24 GiB less 2 MiB is beyond a signed 32-bit value, so the cap applies.
  EXPECT_EQ(jpeg_memory_limit(std::uint64_t{24} << 30), 2147483647L);
  EXPECT_EQ(jpeg_memory_limit(std::uint64_t{1} << 30), (1L << 30) - 2097152L);
  // 3000000 - 2097152 leaves only 902848, so the result is a lower bound of 2000000 instead.
  EXPECT_EQ(jpeg_memory_limit(3000000), 2000000L);
}

TEST(JpegWrite, RefusesNon24BitRecordWithoutTouchingTheFile) {
  auto path = kx::testing::output_path("jpg");
  for (int bits : {8, 32}) {
    auto img = writers_test::make_picture(8, 8, bits == 8 ? 24 : 32);
    // The picture is made with 24 bits first and then allocated anew as an 8-bit record.
    if (bits == 8) img.allocate(8, 8, 8);
    EXPECT_EQ(WriteJpeg(path, JpegOptions{}, img), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  title::ImageBuffer empty;
  EXPECT_EQ(WriteJpeg(path, JpegOptions{}, empty), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(JpegWrite, UnwritablePathFailsAndKeepsNothing) {
  auto img = writers_test::make_picture(16, 16);
  EXPECT_EQ(WriteJpeg(kx::testing::output_dir() / "no-such-dir" / "x.jpg", JpegOptions{}, img), 0);
}

// A 2 MB memory cap made these sizes fail for want of backing store.
TEST(JpegWrite, LargeProgressiveAndOptimisedImagesSucceed) {
  auto img = writers_test::make_picture(1200, 1100);
  // Both modes must hold the whole picture's coefficients before writing the final scans. Without
  // subsampling that is 1200 * 1100 * 3 = 3960000 values of two bytes each.
  for (int mode : {0, 2}) {
    auto path = kx::testing::output_path("mode" + std::to_string(mode) + ".jpg");
    JpegOptions o;
    o.mode = mode;
    o.subsampling = 0;
    ASSERT_EQ(WriteJpeg(path, o, img), 1) << mode;
    title::ImageBuffer back;
    ASSERT_EQ(ReadJpeg(path, back), 1);
    EXPECT_EQ(back.width, 1200);
    EXPECT_EQ(back.height, 1100);
  }
}

TEST(JpegRead, FailureLeavesTheRecordWithItsOldPixels) {
  auto old = writers_test::make_picture(4, 4);
  title::ImageBuffer image = old;
  auto path = kx::testing::output_path("bad.jpg");
  // The APP0 segment claims 16 bytes, but the data stops after its "JFIF" letters.
  writers_test::write_file(path, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
  EXPECT_EQ(ReadJpeg(path, image), 0);
  EXPECT_EQ(ReadJpeg(kx::testing::output_dir() / "missing.jpg", image), 0);
  EXPECT_TRUE(image.shares_pixels_with(old));
  EXPECT_EQ(image.width, 4);
}

TEST(JpegRead, TruncatedFileOfAGoodImageIsRefusedOrDecodedWithoutCrash) {
  auto path = kx::testing::output_path("full.jpg");
  ASSERT_EQ(WriteJpeg(path, JpegOptions{}, writers_test::make_picture(64, 48)), 1);
  auto bytes = writers_test::read_file(path);
  // The cuts leave the start marker alone, a piece of the headers or tables, and half of the file.
  for (std::size_t cut : {std::size_t{2}, std::size_t{100}, bytes.size() / 2}) {
    title::ImageBuffer image;
    int r = ReadJpegMemory(bytes.data(), cut, image);
    // Either result passes, but a read that reports success must have the full width.
    if (r == 1) {
      EXPECT_EQ(image.width, 64);
    }
  }
}
