// Compressed audio in AVI files that ffmpeg writes (MS and IMA ADPCM, MP3, A-law), read through the plug-in
// as the PCM its format suggests and compared sample by sample with ffmpeg's own decoding of the file.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/test_support.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

// Copies instead of casting, so p needs no 16-bit alignment. An odd last byte is dropped: 5 bytes
// give 2 samples.
std::vector<std::int16_t> as_samples(const std::uint8_t* p, std::size_t bytes) {
  std::vector<std::int16_t> v(bytes / 2);
  std::memcpy(v.data(), p, v.size() * 2);
  return v;
}

// Stops at the end of the shorter vector, so missing samples do not raise the result and lengths
// need a check of their own. The subtraction is done in int because two 16-bit samples can lie
// 65535 apart.
int worst_difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t from,
                     std::size_t n) {
  int worst = 0;
  for (std::size_t i = 0; i < n && from + i < a.size() && from + i < b.size(); ++i)
    worst = std::max(worst, std::abs(int(a[from + i]) - int(b[from + i])));
  return worst;
}

// Each case encodes two seconds of a sine tone, has ffmpeg decode the file to raw PCM as the
// reference, then reads it through the plug-in twice: front to back in packets, and at scattered
// positions.
TEST(AviplugForeignAudio, CompressedAudioReadsAsThePcmFfmpegDecodes) {
  struct Case {
    const char* name;
    std::vector<std::string> codec;
    std::uint32_t tag;
    int channels;
  } cases[] = {
      {"adpcm_ms.avi", {"-c:a", "adpcm_ms"}, 0x0002, 2},
      {"adpcm_ima.avi", {"-c:a", "adpcm_ima_wav"}, 0x0011, 1},
      {"mp3.avi", {"-c:a", "libmp3lame", "-b:a", "96k"}, 0x0055, 2},
      {"alaw.avi", {"-c:a", "pcm_alaw"}, 0x0006, 1},
  };
  for (const auto& c : cases) {
    auto file = kx::testing::output_path(c.name);
    std::vector<std::string> argv = {"ffmpeg", "-v",
                                     "error",  "-y",
                                     "-f",     "lavfi",
                                     "-i",     "testsrc=size=32x24:rate=10",
                                     "-f",     "lavfi",
                                     "-i",     "sine=frequency=440:sample_rate=22050:duration=2",
                                     "-t",     "2",
                                     "-c:v",   "mjpeg",
                                     "-ac",    std::to_string(c.channels)};
    // ffmpeg applies options to the next file named, so the codec arguments must stand after both
    // inputs and before the output path.
    argv.insert(argv.end(), c.codec.begin(), c.codec.end());
    argv.push_back(file.string());
    auto r = kx::testing::run(argv);
    ASSERT_EQ(r.status, 0) << r.output;
    auto pcm_file = kx::testing::output_path(std::string(c.name) + ".pcm");
    // s16le has no header, so the output is nothing but interleaved 16-bit samples and can be
    // compared from its first byte.
    r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-vn", "-f", "s16le", pcm_file.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto raw = read_file(pcm_file);
    auto theirs = as_samples(raw.data(), raw.size());

    OpenedFile f(file);
    ASSERT_EQ(f.info_result, 1) << c.name;
    EXPECT_EQ(f.info.has_audio, 1) << c.name;
    // The tag still names the compressed format in the file, while bits, channels and rate
    // describe the PCM that the reads deliver.
    EXPECT_EQ(f.info.audio_tag, c.tag) << c.name;
    EXPECT_EQ(f.info.audio_bits, 16) << c.name;
    EXPECT_EQ(f.info.audio_channels, c.channels) << c.name;
    EXPECT_EQ(f.info.audio_rate, 22050) << c.name;
    // One frame is a sample for every channel: 88200 values in stereo are 44100 frames. Positions
    // and counts passed to the plug-in are in frames too.
    std::size_t frames = theirs.size() / std::size_t(c.channels);
    // The header's length and what decodes agree to within one MP3 frame.
    EXPECT_NEAR(double(f.info.audio_length), double(frames), 1152.0) << c.name;

    vio::KvReadHandle h = 0;
    ASSERT_EQ(entry<vio::KvReadAudioBeginFn>(vio::kOrdinalReadAudioBegin)(&f.info, &h), 1) << c.name;
    auto read = entry<vio::KvReadAudioFn>(vio::kOrdinalReadAudio);
    // The shorter of the two lengths, so no packet runs past the reference or past the length the
    // plug-in reports.
    std::size_t n = std::min<std::size_t>(frames, std::size_t(f.info.audio_length));
    // In order, a host's packets of 2205 samples.
    std::vector<std::int16_t> ours;
    for (std::size_t at = 0; at < n; at += 2205) {
      // The last packet may be short: with n = 45000, twenty full packets reach 44100 and the last
      // asks for 900.
      std::size_t count = std::min<std::size_t>(2205, n - at);
      const std::uint8_t* p = nullptr;
      ASSERT_EQ(read(&f.info, std::int32_t(at), std::int32_t(count), &p, h), 1) << c.name << " at " << at;
      // Copied before the next read, so the comparison does not rely on p staying valid. A full
      // stereo packet is 2205 * 2 * 2 = 8820 bytes.
      auto got = as_samples(p, count * 2 * std::size_t(c.channels));
      ours.insert(ours.end(), got.begin(), got.end());
    }
    // Decoders may round differently, so two steps of the 16-bit scale are allowed.
    EXPECT_LE(worst_difference(ours, theirs, 0, ours.size()), 2) << c.name;
    // Jumping back into the middle gives the same samples.
    for (std::size_t at : {std::size_t(30000), std::size_t(1000), std::size_t(12345)}) {
      // The order goes back from the end to 30000, back again to 1000, then forward to 12345, so
      // neither direction can be served by simply reading on. The furthest range ends at 30500,
      // well inside two seconds at 22050 Hz.
      const std::uint8_t* p = nullptr;
      ASSERT_EQ(read(&f.info, std::int32_t(at), 500, &p, h), 1) << c.name;
      auto got = as_samples(p, 500 * 2 * std::size_t(c.channels));
      // Frames become vector positions by multiplying with the channels: in stereo, frame 1000
      // starts at value 2000 and 500 frames end at 3000.
      std::vector<std::int16_t> want(theirs.begin() + std::ptrdiff_t(at * std::size_t(c.channels)),
                                     theirs.begin() + std::ptrdiff_t((at + 500) * std::size_t(c.channels)));
      EXPECT_LE(worst_difference(got, want, 0, got.size()), 2) << c.name << " at " << at;
    }
    // Ends the read while f still holds the file information, which its destructor frees at the
    // end of this pass.
    entry<vio::KvReadAudioEndFn>(vio::kOrdinalReadAudioEnd)(&f.info, h);
  }
}

}  // namespace
