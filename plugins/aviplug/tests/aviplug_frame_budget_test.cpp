// What the save asks of the compressor reaches it: the per-frame size limit (with the data-rate check on,
// Motion JPEG frames stay within their budget, coded again more coarsely when larger) and key-frame
// requests (the host's list of code 35 makes those frames key frames of a temporal compressor).
#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "platform/vfw/avi_riff_reader.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

std::uint32_t largest_video_sample(const std::filesystem::path& file) {
  platform::vfw::AviRiffReader reader;
  EXPECT_EQ(reader.open(file), platform::vfw::AviReadStatus::Ok);
  std::uint32_t largest = 0;
  for (const auto& s : reader.contents().streams[0].samples) largest = std::max(largest, s.size);
  return largest;
}

TEST(AviplugFrameBudget, MotionJpegFramesKeepTheirBudget) {
  constexpr int kW = 160, kH = 120, kFrames = 6;
  std::uint32_t sizes[2] = {};
  for (int check : {0, 1}) {
    auto ini = fresh_settings();
    for (auto [key, value] : {std::pair{"CheckDataRate", check ? "1" : "0"}, {"DataRate", "50"}, {"Quality", "100"}})
      platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", key, value, ini.c_str());
    auto file = kx::testing::output_path(check ? "budget.avi" : "free.avi");
    FakeHost host;
    for (int i = 0; i < kFrames; ++i) host.frames.push_back(make_dib(kW, kH, 24, pattern_rows(kW, kH, 24, i)));
    Job job(kW, kH, kFrames, file, 0x47504A4D, 24);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1);
    ASSERT_EQ(job.save(host), 1) << recorded().error;
    sizes[check] = largest_video_sample(file);
  }
  // 50 KB per second at 10 frames per second: 5120 bytes a frame.
  EXPECT_GT(sizes[0], 5120u);
  EXPECT_LE(sizes[1], 5120u);
}

TEST(AviplugFrameBudget, KeyFramesTheHostListsAreKeyFrames) {
  auto ini = fresh_settings();
  platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "KeyFrame", "100", ini.c_str());
  auto file = kx::testing::output_path("keys.avi");
  FakeHost host;
  for (int i = 0; i < 8; ++i) host.frames.push_back(make_dib(64, 48, 24, pattern_rows(64, 48, 24, i)));
  host.key_list = {3, 6};
  Job job(64, 48, 8, file, 0x34504D46, 24);  // "FMP4"
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  ASSERT_EQ(job.save(host), 1) << recorded().error;
  platform::vfw::AviRiffReader reader;
  ASSERT_EQ(reader.open(file), platform::vfw::AviReadStatus::Ok);
  const auto& samples = reader.contents().streams[0].samples;
  ASSERT_EQ(samples.size(), 8u);
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i].key, i == 0 || i == 3 || i == 6) << i;
}

}  // namespace
