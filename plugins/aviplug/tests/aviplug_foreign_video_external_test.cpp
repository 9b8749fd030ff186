// AVI files that ffmpeg writes, read through the plug-in frame by frame and compared with ffmpeg's own
// decoding of the same file: codecs with extra data (Huffyuv), decoders that reorder (B-frames), every codec
// of the RIFF tag table that libavcodec decodes, OpenDML files past 1 GB, and dropped (zero-length) frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_support.h"
#include "platform/vfw/codec_tags.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

struct Clip {
  std::filesystem::path file;
  int width, height, frames;
  std::vector<std::uint8_t> ffmpeg_frames;  // bgr24, top-down, frame after frame
};

// `source` is a lavfi graph; `codec` the encoder arguments; ffmpeg decodes every coded picture once.
Clip make_clip(const std::string& name, const std::string& source, int width, int height, int frames,
               const std::vector<std::string>& codec, const std::vector<std::string>& extra = {}) {
  Clip c{kx::testing::output_path(name), width, height, frames, {}};
  std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.insert(argv.end(), {"-frames:v", std::to_string(frames), "-an"});
  argv.insert(argv.end(), codec.begin(), codec.end());
  argv.push_back(c.file.string());
  auto r = kx::testing::run(argv);
  EXPECT_EQ(r.status, 0) << name << ": " << r.output;
  auto raw = kx::testing::output_path(name + ".bgr");
  r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-i", c.file.string(), "-fps_mode", "passthrough", "-pix_fmt",
                        "bgr24", "-sws_flags", "neighbor", "-f", "rawvideo", raw.string()});
  EXPECT_EQ(r.status, 0) << r.output;
  c.ffmpeg_frames = read_file(raw);
  std::filesystem::remove(raw);
  return c;
}

double psnr(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  double se = 0;
  for (std::size_t i = 0; i < n; ++i) se += double(int(a[i]) - int(b[i])) * double(int(a[i]) - int(b[i]));
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * double(n) / se);
}

// Bottom-up 24-bit DIB rows to top-down rows without padding.
std::vector<std::uint8_t> top_down(const std::uint8_t* rows, int width, int height) {
  std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  std::vector<std::uint8_t> out;
  for (int y = height - 1; y >= 0; --y)
    out.insert(out.end(), rows + std::size_t(y) * stride, rows + std::size_t(y) * stride + std::size_t(width) * 3);
  return out;
}

// Reads the frames in `order` through the plug-in; the worst PSNR against ffmpeg's frames.
double worst_psnr(const Clip& c, const std::vector<int>& order) {
  OpenedFile f(c.file);
  EXPECT_EQ(f.info_result, 1) << c.file;
  EXPECT_EQ(f.info.frame_count, std::uint32_t(c.frames)) << c.file;
  std::size_t bytes = std::size_t(c.width) * std::size_t(c.height) * 3;
  EXPECT_EQ(c.ffmpeg_frames.size(), bytes * std::size_t(c.frames)) << c.file;
  if (f.info_result != 1 || c.ffmpeg_frames.size() != bytes * std::size_t(c.frames)) return 0;
  vio::KvReadHandle h = 0;
  EXPECT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1) << c.file;
  double worst = 99;
  for (int n : order) {
    const std::uint8_t* dib = nullptr;
    if (op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, n, &dib, h) != 1) {
      ADD_FAILURE() << c.file << " frame " << n << " not read";
      worst = 0;
      continue;
    }
    auto ours = top_down(dib + 40, c.width, c.height);
    worst = std::min(worst, psnr(ours.data(), c.ffmpeg_frames.data() + std::size_t(n) * bytes, bytes));
  }
  op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
  return worst;
}

std::vector<int> in_order(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// Each frame far from the one before it (hue turning, one-second steps), so a wrong frame cannot pass.
constexpr const char* kSource = "testsrc=size=64x48:rate=1,hue=h=t*37";
// Colour conversion alone stays above this; a neighbouring frame of the moving source or noise far below.
constexpr double kSameFrame = 30.0;

TEST(AviplugForeignVideo, EveryDecodableCodecReadsLikeFfmpegDecodesIt) {
  struct Case {
    const char* name;
    std::vector<std::string> codec;
  } cases[] = {
      {"hfyu_yuv.avi", {"-c:v", "huffyuv", "-pix_fmt", "yuv422p"}},
      {"hfyu_rgb.avi", {"-c:v", "huffyuv", "-pix_fmt", "rgb24"}},
      {"ffvhuff.avi", {"-c:v", "ffvhuff"}},
      {"utvideo.avi", {"-c:v", "utvideo"}},
      {"png.avi", {"-c:v", "png"}},
      {"snow.avi", {"-c:v", "snow", "-q:v", "3"}},
      {"mpeg2.avi", {"-c:v", "mpeg2video", "-q:v", "3"}},
      {"msmpeg4v2.avi", {"-c:v", "msmpeg4v2", "-q:v", "3"}},
      {"mpeg4_b.avi", {"-c:v", "mpeg4", "-bf", "2", "-g", "8", "-q:v", "3"}},
      {"mpeg2_b.avi", {"-c:v", "mpeg2video", "-bf", "2", "-g", "8", "-q:v", "3"}},
      {"h264_b.avi", {"-c:v", "libx264", "-bf", "2", "-g", "8", "-crf", "18", "-pix_fmt", "yuv420p"}},
  };
  // In order, then jumping about (each jump seeks from a key frame before the frame asked for).
  std::vector<int> jumps = {13, 2, 23, 9, 10, 17, 0, 22, 5};
  for (const auto& c : cases) {
    Clip clip = make_clip(c.name, kSource, 64, 48, 24, c.codec);
    EXPECT_GE(worst_psnr(clip, in_order(24)), kSameFrame) << c.name;
    EXPECT_GE(worst_psnr(clip, jumps), kSameFrame) << c.name << " out of order";
  }
}

TEST(AviplugForeignVideo, DecompressorListHoldsTheRiffTagsLibavcodecDecodes) {
  const auto& list = platform::vfw::ICDecompressorList();
  for (const char* tag : {"HFYU", "FFVH", "ULRG", "MPNG", "SNOW", "MPG2", "MP42", "XVID", "H264", "MJPG", "FFV1"}) {
    std::uint32_t f = std::uint32_t(std::uint8_t(tag[0])) | std::uint32_t(std::uint8_t(tag[1])) << 8 |
                      std::uint32_t(std::uint8_t(tag[2])) << 16 | std::uint32_t(std::uint8_t(tag[3])) << 24;
    bool found = false;
    for (auto g : list) found = found || (g | 0x20202020u) == (f | 0x20202020u);
    EXPECT_TRUE(found) << tag;
  }
  EXPECT_GT(list.size(), 100u);
}

TEST(AviplugForeignVideo, DroppedFramesRepeatTheFrameBefore) {
  // Frames 3 and 4 missing from the timeline: ffmpeg writes zero-length chunks in their place.
  Clip clip = make_clip("dropped.avi", kSource, 64, 48, 10, {"-c:v", "mjpeg", "-q:v", "2", "-fps_mode", "passthrough"},
                        {"-vf", "select='not(between(n\\,3\\,4))'"});
  // ffmpeg's ten coded pictures laid on the file's twelve frames: 3 and 4 show picture 2.
  std::size_t bytes = 64 * 48 * 3;
  ASSERT_EQ(clip.ffmpeg_frames.size(), bytes * 10);
  std::vector<std::uint8_t> timeline;
  for (int coded : {0, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9})
    timeline.insert(timeline.end(), clip.ffmpeg_frames.begin() + std::ptrdiff_t(std::size_t(coded) * bytes),
                    clip.ffmpeg_frames.begin() + std::ptrdiff_t(std::size_t(coded + 1) * bytes));
  clip.ffmpeg_frames = timeline;
  clip.frames = 12;
  EXPECT_GE(worst_psnr(clip, in_order(12)), kSameFrame);
  EXPECT_GE(worst_psnr(clip, {4, 3, 11, 2}), kSameFrame);
}

TEST(AviplugForeignVideo, OpenDmlFilesReadPastTheFirstRiff) {
  // Uncompressed 1280 x 720 frames: 430 of them pass 1 GB, where ffmpeg starts an "AVIX" part.
  constexpr int kFrames = 430;
  Clip clip{kx::testing::output_path("odml.avi"), 1280, 720, kFrames, {}};
  auto r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
                             "-frames:v", std::to_string(kFrames), "-c:v", "rawvideo", "-pix_fmt", "bgr24",
                             clip.file.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  auto bytes = std::filesystem::file_size(clip.file);
  EXPECT_GT(bytes, std::uintmax_t(1) << 30);
  // ffmpeg's frames past the first part, one at a time.
  std::size_t frame_bytes = 1280 * 720 * 3;
  std::vector<int> asked = {0, 420, 429, 380};
  {
    OpenedFile f(clip.file);
    ASSERT_EQ(f.info_result, 1);
    EXPECT_EQ(f.info.frame_count, std::uint32_t(kFrames));
    vio::KvReadHandle h = 0;
    ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
    for (int n : asked) {
      auto raw = kx::testing::output_path("odml_frame.bgr");
      r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-i", clip.file.string(), "-vf",
                            "select=eq(n\\," + std::to_string(n) + ")", "-frames:v", "1", "-pix_fmt", "bgr24", "-f",
                            "rawvideo", raw.string()});
      ASSERT_EQ(r.status, 0) << r.output;
      auto want = read_file(raw);
      std::filesystem::remove(raw);
      ASSERT_EQ(want.size(), frame_bytes);
      const std::uint8_t* dib = nullptr;
      ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, n, &dib, h), 1) << n;
      EXPECT_EQ(top_down(dib + 40, 1280, 720), want) << "frame " << n;
    }
    op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
  }
  std::filesystem::remove(clip.file);
}

}  // namespace
