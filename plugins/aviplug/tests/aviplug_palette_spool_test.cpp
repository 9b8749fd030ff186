// The optimised palette's spool file: with a temporary file from the host (code 24) every frame is asked
// once, kept in the spool during the palette build and read back for the save; without one every frame
// is asked twice. The spool is deleted afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

TEST(AviplugPaletteSpool, FramesComeOnceThroughTheSpool) {
  for (bool with_spool : {true, false}) {
    auto ini = fresh_settings();
    for (auto [key, value] : {std::pair{"OutBits", "0"}, {"UseCommPal", "1"}, {"CommPal", "3"}})
      platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", key, value, ini.c_str());
    auto file = kx::testing::output_path(with_spool ? "spooled.avi" : "twice.avi");
    FakeHost host;
    constexpr int kFrames = 5;
    for (int i = 0; i < kFrames; ++i) host.frames.push_back(make_dib(24, 12, 24, pattern_rows(24, 12, 24, i)));
    if (with_spool) host.temp_file = kx::testing::output_path("palette.spool").string();
    Job job(24, 12, kFrames, file, 0, vio::kDepthFromOption);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1);
    ASSERT_EQ(job.save(host), 1) << recorded().error;
    auto count = [&](std::int32_t code) { return std::count(host.codes.begin(), host.codes.end(), code); };
    EXPECT_EQ(count(24), 1);
    EXPECT_EQ(count(21), with_spool ? kFrames : 2 * kFrames);
    EXPECT_EQ(job.info.frame_deliveries, std::uint32_t(with_spool ? kFrames : 2 * kFrames));
    if (with_spool) {
      EXPECT_FALSE(std::filesystem::exists(host.temp_file));
    }
    OpenedFile f(file);
    ASSERT_EQ(f.info_result, 1);
    EXPECT_EQ(f.info.frame_count, std::uint32_t(kFrames));
    EXPECT_EQ(f.info.depth, 8);
  }
}

}  // namespace
