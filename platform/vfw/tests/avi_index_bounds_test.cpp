// The AVI reader on OpenDML indexes that claim far more than their file holds: a part named again and
// again is read once, and samples beyond what the file's index entries can hold refuse the file.
#include <gtest/gtest.h>

#include "platform/testing/crafted_files.h"
#include "platform/testing/test_support.h"
#include "platform/vfw/avi_riff_reader.h"
#include "platform/vfw/tests/odml_fixture.h"

namespace platform::vfw {
namespace {

TEST(AviIndexBounds, RepeatedAndOverlappingParts) {
  const auto repeated = kx::testing::output_path("repeated.avi");
  kx::testing::write_bytes(repeated, vfw_test::odml_part_named_often(1000, 64));
  AviRiffReader reader;
  ASSERT_EQ(reader.open(repeated), AviReadStatus::Ok) << reader.why();
  ASSERT_EQ(reader.contents().streams.size(), 1u);
  EXPECT_EQ(reader.contents().streams[0].samples.size(), 64u);
  EXPECT_EQ(reader.contents().totals.video_bytes, 64u * vfw_test::kOdmlFrameBytes);

  const auto overlapping = kx::testing::output_path("overlapping.avi");
  kx::testing::write_bytes(overlapping, vfw_test::odml_overlapping_parts(400));
  EXPECT_EQ(reader.open(overlapping), AviReadStatus::Damaged);
  EXPECT_EQ(reader.why(), "the index names more samples than the file can hold");
  EXPECT_TRUE(reader.contents().streams.empty() || reader.contents().streams[0].samples.empty());
}

}  // namespace
}  // namespace platform::vfw
