// Saving with a compressed audio format: the host delivers PCM, the plug-in writes the chosen format, and
// ffprobe reads the file's audio stream with that codec; ffmpeg's decoding of it stays close to the PCM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

TEST(AviplugAudioSave, CompressedAudioFormatsAreWrittenAndProbe) {
  struct Case {
    std::uint32_t tag;
    const char* codec;
    double min_snr;  // dB against the PCM delivered; lossy codecs shift their samples (MP3 by its delay)
    const char* interleave;
  } cases[] = {
      {0x0002, "adpcm_ms", 15, "0"},  {0x0011, "adpcm_ima_wav", 15, "1"}, {0x0006, "pcm_alaw", 25, "1"},
      {0x0007, "pcm_mulaw", 25, "0"}, {0x0055, "mp3", -100, "1"},
  };
  for (const auto& c : cases) {
    auto ini = fresh_settings();
    platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "Interleave", c.interleave, ini.c_str());
    auto file = kx::testing::output_path(std::string(c.codec) + ".avi");
    FakeHost host;
    constexpr int kW = 32, kH = 24, kFrames = 20;  // two seconds at 10 frames per second
    for (int i = 0; i < kFrames; ++i) host.frames.push_back(make_dib(kW, kH, 24, pattern_rows(kW, kH, 24, i)));
    Job job(kW, kH, kFrames, file, 0, 24);
    job.settings_path = ini.string();
    job.info.has_audio = 1;
    job.info.streams |= vio::kStreamAudio;
    job.info.audio_tag = c.tag;
    job.info.audio_channels = 2;
    job.info.audio_bits = 16;
    job.info.audio_rate = 22050;
    job.info.audio_length = 22050 * 2;
    host.block = 4;
    std::vector<std::int16_t> sine(std::size_t(job.info.audio_length) * 2);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = std::int16_t(8000 * std::sin(double(i / 2) * 0.05));
    host.pcm.resize(sine.size() * 2);
    std::memcpy(host.pcm.data(), sine.data(), host.pcm.size());
    ASSERT_EQ(job.options(), 1) << c.codec;
    ASSERT_EQ(job.save(host), 1) << c.codec;
    auto r = kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=codec_name,sample_rate,channels", "-of", "default=noprint_wrappers=1",
                               file.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(std::string("codec_name=") + c.codec), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("sample_rate=22050"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("channels=2"), std::string::npos) << r.output;
    auto pcm = kx::testing::output_path(std::string(c.codec) + ".pcm");
    r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-vn", "-f", "s16le", pcm.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto raw = read_file(pcm);
    std::vector<std::int16_t> back(raw.size() / 2);
    std::memcpy(back.data(), raw.data(), back.size() * 2);
    // Two seconds of audio come back (within a codec block or frame).
    EXPECT_NEAR(double(back.size() / 2), 44100.0, 2400.0) << c.codec;
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < std::min(back.size(), sine.size()); ++i) {
      signal += double(sine[i]) * sine[i];
      noise += (double(sine[i]) - back[i]) * (double(sine[i]) - back[i]);
    }
    EXPECT_GE(10 * std::log10(signal / std::max(noise, 1.0)), c.min_snr) << c.codec;
  }
}

TEST(AviplugAudioSave, PcmTheCodecsCannotMakeIsRefused) {
  // Nine channels: no encoder takes them and no conversion makes them.
  auto ini = fresh_settings();
  FakeHost host;
  host.frames.push_back(make_dib(16, 8, 24, pattern_rows(16, 8, 24, 0)));
  Job job(16, 8, 1, kx::testing::output_path("nine.avi"), 0, 24);
  job.settings_path = ini.string();
  job.info.has_audio = 1;
  job.info.streams |= vio::kStreamAudio;
  job.info.audio_tag = 0x0002;
  job.info.audio_channels = 9;
  job.info.audio_bits = 16;
  job.info.audio_rate = 22050;
  job.info.audio_length = 2205;
  ASSERT_EQ(job.options(), 1);
  job.info.audio_tag = 0x0002;
  job.info.audio_channels = 9;
  job.info.audio_bits = 16;
  EXPECT_EQ(job.save(host), -996);
  EXPECT_EQ(recorded().module, 17100);  // made as the default audio format for the job
}

}  // namespace
