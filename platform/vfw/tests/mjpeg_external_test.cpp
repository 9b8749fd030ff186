#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/vfw/avifile.h"
#include "platform/vfw/tests/vfw_fixture.h"
#include "platform/win/win_records.h"

using namespace platform::vfw;

namespace {

// A smooth picture with a few hard edges, top-down BGR: colour grades, a bright box and a dark bar.
std::vector<std::uint8_t> picture(int w, int h) {
  std::vector<std::uint8_t> p(std::size_t(w) * 3 * std::size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* q = &p[(std::size_t(y) * w + x) * 3];
      const bool box = x > w / 4 && x < w / 2 && y > h / 5 && y < h / 2;
      const bool bar = y > 3 * h / 4;
      q[0] = std::uint8_t(box ? 40 : bar ? 20 : 40 + 180 * x / w);
      q[1] = std::uint8_t(box ? 230 : bar ? 10 : 30 + 100 * y / h);
      q[2] = std::uint8_t(box ? 250 : bar ? 30 : 200 - 150 * y / h);
    }
  return p;
}

double psnr(const std::vector<std::uint8_t>& a, const std::uint8_t* b) {
  double squares = 0;
  for (std::size_t i = 0; i < a.size(); ++i) squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
}

// Writes `frames` copies of `top_down` as Motion JPEG at the default quality through the AVIFile services.
void write_mjpg(const std::filesystem::path& path, const std::vector<std::uint8_t>& top_down, int w, int h,
                int frames) {
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr, compressed = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, path, OF_CREATE | OF_WRITE), AVIERR_OK);
  AVISTREAMINFO info;
  info.fccType = streamtypeVIDEO;
  info.dwRate = 25;
  info.dwScale = 1;
  info.rcFrame = RECT{0, 0, w, h};
  ASSERT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS o;
  o.fccType = ICTYPE_VIDEO;
  o.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
  o.dwQuality = DWORD(-1);
  o.dwFlags = AVICOMPRESSF_VALID;
  ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &o), AVIERR_OK);
  const auto format = vfw_test::frame_format(w, h);
  ASSERT_EQ(AVIStreamSetFormat(compressed, 0, format.data(), LONG(format.size())), AVIERR_OK);
  const std::size_t stride = platform::win::dib_stride(w, 24);
  std::vector<std::uint8_t> dib(stride * std::size_t(h), 0xEE);  // the row padding must not show
  for (int y = 0; y < h; ++y)
    std::copy_n(&top_down[std::size_t(y) * w * 3], std::size_t(w) * 3, &dib[stride * std::size_t(h - 1 - y)]);
  for (int i = 0; i < frames; ++i)
    EXPECT_EQ(AVIStreamWrite(compressed, i, 1, dib.data(), LONG(dib.size()), 0, nullptr, nullptr), AVIERR_OK);
  AVIStreamRelease(compressed);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  EXPECT_EQ(AVIFileLastError(), AVIERR_OK);
}

}  // namespace

// ffmpeg's decoder gives the pictures back upright and close to what went in, at sizes odd on either axis
// and narrower than one vector block of the colour conversion. The tiny pictures are nearly all edges,
// which the halved chroma blurs (the scaler we used before gave 22.1 and 15.0 dB there).
TEST(MotionJpegExternal, FfmpegDecodesThePicturesThatWentIn) {
  struct Case {
    int w, h;
    double db;  // least PSNR
  };
  for (const Case& c : {Case{161, 121, 31}, Case{320, 240, 34}, Case{17, 9, 22}, Case{2, 2, 15.5}}) {
    const int w = c.w, h = c.h;
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const auto path = kx::testing::output_path(std::to_string(w) + "x" + std::to_string(h) + ".avi");
    const auto source = picture(w, h);
    write_mjpg(path, source, w, h, 3);
    const auto r =
        kx::testing::run({"ffmpeg", "-v", "error", "-i", path.string(), "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    ASSERT_EQ(r.status, 0);
    const std::size_t bytes = source.size();
    ASSERT_EQ(r.output.size(), 3 * bytes);
    const auto* decoded = reinterpret_cast<const std::uint8_t*>(r.output.data());
    std::vector<std::uint8_t> flipped(bytes);
    for (int y = 0; y < h; ++y)
      std::copy_n(&source[std::size_t(h - 1 - y) * w * 3], std::size_t(w) * 3, &flipped[std::size_t(y) * w * 3]);
    for (int i = 0; i < 3; ++i) {
      const double same = psnr(source, decoded + i * bytes);
      EXPECT_GE(same, c.db) << "frame " << i;
      if (h > 2) {
        EXPECT_GT(same, psnr(flipped, decoded + i * bytes) + 6) << "frame " << i << " upside down";
      }
    }
  }
}
