// The plug-in against FFmpeg: files it writes are read by ffprobe and ffmpeg (codec, frame count, rate,
// extra chunks, exact uncompressed frames and audio), and files ffmpeg makes (uncompressed, Motion JPEG, PCM
// audio) read through the plug-in to the frames and samples ffmpeg decodes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

// Checks the plug-in against FFmpeg in both directions. For writing, a fake host's frames and
// sound are saved through a job, and what ffprobe and ffmpeg report is compared with the host's
// own buffers. For reading, ffmpeg makes the file and its decoding is the reference for what the
// plug-in returns. Frames are brought to one layout first, since DIB rows are stored bottom-up
// with padding and ffmpeg's raw output is top-down without it. Both programs must be there to run.
constexpr std::uint32_t kMjpg = 0x47504A4D;

// The -count_frames option makes ffprobe decode the stream, so nb_read_frames is the number of
// frames actually read and not a figure from the header. A failed run is recorded, but its output
// is still returned for the caller's messages.
std::string probe(const std::filesystem::path& file, const std::string& stream, const std::string& entries) {
  auto r = kx::testing::run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", stream, "-show_entries",
                             "stream=" + entries, "-of", "default=noprint_wrappers=1", file.string()});
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

// ffmpeg's decoding of a file's video as bgr24 top-down rows, or its audio as raw samples.
std::vector<std::uint8_t> ffmpeg_decode(const std::filesystem::path& file, bool audio,
                                        const std::string& fmt = "s16le") {
  // The name is the same for every call of a kind, so a later call overwrites the file; the result
  // stays valid because it is returned as bytes in memory.
  auto out = kx::testing::output_path(audio ? "decoded.pcm" : "decoded.bgr");
  std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-i", file.string()};
  if (audio) argv.insert(argv.end(), {"-vn", "-f", fmt, out.string()});
  else argv.insert(argv.end(), {"-an", "-pix_fmt", "bgr24", "-f", "rawvideo", out.string()});
  auto r = kx::testing::run(argv);
  EXPECT_EQ(r.status, 0) << r.output;
  return read_file(out);
}

// Bottom-up DIB rows of 24 bits to top-down rows without padding.
std::vector<std::uint8_t> top_down(const std::uint8_t* rows, int width, int height) {
  // DIB rows are padded to a multiple of 4 bytes: a width of 30 gives 90 bytes of pixels and a
  // stride of 92, while 48 gives 144 with no padding.
  std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  std::vector<std::uint8_t> out;
  // Starts at the last stored row, which is the top of the picture, and copies only width * 3
  // bytes to drop the padding.
  for (int y = height - 1; y >= 0; --y)
    out.insert(out.end(), rows + std::size_t(y) * stride, rows + std::size_t(y) * stride + std::size_t(width) * 3);
  return out;
}

// Keeps the host alive together with the file name, so the frames and samples it delivered can
// still be compared after the job that used them is gone.
struct Written {
  std::filesystem::path file;
  FakeHost host;
};

// Fills w in place and returns nothing, because the ASSERT macros can only be used in a function
// returning void. A failure in here does not by itself stop the calling test.
void write(Written& w, const std::string& name, std::uint32_t fourcc, bool audio, const char* interleave) {
  auto ini = fresh_settings();
  // Has to be in the settings file before job.options() is called below.
  platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "Interleave", interleave, ini.c_str());
  w.file = kx::testing::output_path(name);
  // A width of 30 leaves 2 padding bytes in each row, so a mistake in handling the stride would
  // show up in the pixels.
  constexpr int kW = 30, kH = 20, kFrames = 8;
  for (int i = 0; i < kFrames; ++i) w.host.frames.push_back(make_dib(kW, kH, 24, pattern_rows(kW, kH, 24, i)));
  w.host.stamp = make_dib(kW, kH, 24, pattern_rows(kW, kH, 24, 3));
  w.host.description = "A description";
  w.host.subject = "A subject";
  Job job(kW, kH, kFrames, w.file, fourcc, 24);
  job.settings_path = ini.string();
  // The rate is in thousandths of a frame per second: 15000 is what ffprobe reports as 15/1.
  job.info.frame_rate = 15000;
  // Expected in the file as the text 00:00:10:05.
  job.info.start_timecode = {0, 0, 10, 5, 0};
  std::strcpy(job.info.reel_name, "Reel");
  if (audio) {
    job.info.has_audio = 1;
    job.info.streams |= vio::kStreamAudio;
    job.info.audio_tag = 1;
    job.info.audio_channels = 2;
    job.info.audio_bits = 16;
    job.info.audio_rate = 11025;
    // The sound lasts as long as the picture: 11025 * 8 / 15 is 5880 sample frames, which at 4
    // bytes each makes 23520 bytes of PCM.
    job.info.audio_length = 11025 * kFrames / 15;
    w.host.block = 4;
    // The i / 7 term keeps the bytes from repeating every 256, so blocks that are swapped or
    // shifted by that distance do not compare equal.
    for (std::uint32_t i = 0; i < job.info.audio_length * 4; ++i) w.host.pcm.push_back(std::uint8_t(i * 31 + i / 7));
  }
  ASSERT_EQ(job.options(), 1);
  ASSERT_EQ(job.save(w.host), 1);
}

TEST(AviplugFfmpeg, UncompressedFilesDecodeToTheHostsFrames) {
  // The interleave setting may change the file's layout, but the decoded frames and sound must be
  // the same for both values.
  for (const char* inter : {"0", "1"}) {
    Written w;
    write(w, std::string("plain_") + inter + ".avi", 0, true, inter);
    std::string v = probe(w.file, "v:0", "codec_name,width,height,r_frame_rate,nb_read_frames");
    EXPECT_NE(v.find("codec_name=rawvideo"), std::string::npos) << v;
    EXPECT_NE(v.find("r_frame_rate=15/1"), std::string::npos) << v;
    EXPECT_NE(v.find("nb_read_frames=8"), std::string::npos) << v;
    std::string a = probe(w.file, "a:0", "codec_name,sample_rate,channels");
    EXPECT_NE(a.find("codec_name=pcm_s16le"), std::string::npos) << a;
    EXPECT_NE(a.find("sample_rate=11025"), std::string::npos) << a;
    auto bytes = read_file(w.file);
    for (const char* id : {"DISP", "ISBJ", "ISMP", "RLNM", "idx1", "00:00:10:05"})
      EXPECT_TRUE(contains(bytes, id)) << id;
    auto frames = ffmpeg_decode(w.file, false);
    std::vector<std::uint8_t> want;
    for (const auto& f : w.host.frames) {
      // Skips the 40-byte bitmap header in front of the rows; 30 and 20 must match the size used
      // in write.
      auto t = top_down(f.data() + 40, 30, 20);
      want.insert(want.end(), t.begin(), t.end());
    }
    EXPECT_EQ(frames, want) << inter;
    // Comparing whole vectors checks the length too, so missing or added samples fail as well.
    EXPECT_EQ(ffmpeg_decode(w.file, true), w.host.pcm) << inter;
  }
}

TEST(AviplugFfmpeg, MotionJpegFilesProbe) {
  Written w;
  // JPEG is lossy, so the stream's properties are checked here and not its pixels.
  write(w, "mjpg.avi", kMjpg, false, "0");
  std::string v = probe(w.file, "v:0", "codec_name,width,height,r_frame_rate,nb_read_frames");
  EXPECT_NE(v.find("codec_name=mjpeg"), std::string::npos) << v;
  EXPECT_NE(v.find("width=30"), std::string::npos) << v;
  EXPECT_NE(v.find("nb_read_frames=8"), std::string::npos) << v;
}

TEST(AviplugFfmpeg, FilesMadeByFfmpegReadLikeFfmpegDecodesThem) {
  // The tolerance is the largest difference allowed for a single colour byte: none for raw video,
  // 2 for JPEG, where two decoders may round differently.
  struct Case {
    const char* name;
    std::vector<std::string> codec;
    int tolerance;
  } cases[] = {
      {"ff_raw.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, 0},
      {"ff_mjpg.avi", {"-c:v", "mjpeg", "-q:v", "4"}, 2},
  };
  for (const auto& c : cases) {
    auto file = kx::testing::output_path(c.name);
    // Six frames at 12 per second last 0.5 seconds, the same as the limit set for the sound.
    std::vector<std::string> argv = {"ffmpeg",    "-v",    "error", "-y",
                                     "-f",        "lavfi", "-i",    "testsrc=size=48x32:rate=12",
                                     "-f",        "lavfi", "-i",    "sine=frequency=300:sample_rate=22050",
                                     "-frames:v", "6",     "-t",    "0.5"};
    argv.insert(argv.end(), c.codec.begin(), c.codec.end());
    argv.insert(argv.end(), {"-c:a", "pcm_s16le", file.string()});
    auto r = kx::testing::run(argv);
    ASSERT_EQ(r.status, 0) << r.output;
    auto ff_video = ffmpeg_decode(file, false);
    auto ff_audio = ffmpeg_decode(file, true);
    OpenedFile f(file);
    ASSERT_EQ(f.info_result, 1) << c.name;
    EXPECT_EQ(f.info.frame_count, 6u);
    EXPECT_EQ(f.info.frame_rate, 12000u);
    // Must stop the test on failure, since the loop below indexes ff_video by frame and byte.
    ASSERT_EQ(ff_video.size(), 6u * 48 * 32 * 3);
    vio::KvReadHandle h = 0;
    // The handle from this call goes into each frame read and is given back by the end call after
    // the loop.
    ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
    int worst = 0;
    for (int i = 0; i < 6; ++i) {
      const std::uint8_t* dib = nullptr;
      ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, i, &dib, h), 1);
      auto ours = top_down(dib + 40, 48, 32);
      for (std::size_t b = 0; b < ours.size(); ++b)
        worst = std::max(worst, std::abs(int(ours[b]) - int(ff_video[std::size_t(i) * ours.size() + b])));
    }
    op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
    EXPECT_LE(worst, c.tolerance) << c.name;
    // Audio: every sample ffmpeg decodes.
    ASSERT_EQ(f.info.audio_rate, 22050);
    // One channel of 16 bits makes 2 bytes per sample. This also has to hold before the comparison
    // below, which reads ff_audio.size() bytes from the plug-in's buffer.
    ASSERT_EQ(std::size_t(f.info.audio_length) * 2, ff_audio.size()) << c.name;
    vio::KvReadHandle ah = 0;
    ASSERT_EQ(entry<vio::KvReadAudioBeginFn>(vio::kOrdinalReadAudioBegin)(&f.info, &ah), 1);
    const std::uint8_t* pcm = nullptr;
    // Asks for the whole track in one call, from sample 0 for audio_length samples.
    ASSERT_EQ(entry<vio::KvReadAudioFn>(vio::kOrdinalReadAudio)(&f.info, 0, f.info.audio_length, &pcm, ah), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(pcm, pcm + ff_audio.size()), ff_audio) << c.name;
    entry<vio::KvReadAudioEndFn>(vio::kOrdinalReadAudioEnd)(&f.info, ah);
  }
}

}  // namespace
