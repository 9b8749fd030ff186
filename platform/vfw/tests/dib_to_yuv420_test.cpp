#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/vfw/dib_to_yuv420.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

using namespace platform::vfw;

namespace {

// A bottom-up DIB with rows padded to 4 bytes; the padding holds noise that must never be read as pixels.
struct Dib {
  int width, height;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;
  Dib(int w, int h, unsigned seed) : width(w), height(h), stride((std::size_t(w) * 3 + 3) & ~std::size_t(3)) {
    bytes.resize(stride * std::size_t(h));
    std::mt19937 rng(seed);
    for (auto& b : bytes) b = std::uint8_t(rng());
  }
  // Channel c (0 blue, 1 green, 2 red) of the pixel at column x of output row y (top first).
  std::uint8_t at(int x, int y, int c) const {
    return bytes[stride * std::size_t(height - 1 - y) + 3 * std::size_t(x) + c];
  }
};

struct Planes {
  int cw, ch;
  std::vector<std::uint8_t> y, cb, cr;
  Planes(int w, int h)
      : cw((w + 1) / 2), ch((h + 1) / 2), y(std::size_t(w) * h), cb(std::size_t(cw) * ch), cr(cb.size()) {}
  Yuv420Planes view(int w) { return {y.data(), cb.data(), cr.data(), w, cw}; }
};

Planes convert(const Dib& d, int bands = 1) {
  Planes p(d.width, d.height);
  const int rows = Yuv420ChromaRows(d.height);
  for (int b = 0; b < bands; ++b)
    DibToYuv420(d.bytes.data(), d.stride, d.width, d.height, p.view(d.width), rows * b / bands, rows * (b + 1) / bands);
  return p;
}

int rounded(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// Every sample against the JFIF formulas in floating point, chroma over each 2 x 2 block with the last row and
// column repeated; sizes around the 32-pixel blocks of the vector path and odd on either axis.
TEST(DibToYuv420, MatchesTheJfifFormulasAtEverySize) {
  const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {31, 3}, {32, 2}, {33, 5}, {64, 1}, {95, 4}, {160, 9}, {641, 7}};
  for (const auto& s : sizes) {
    const int w = s[0], h = s[1];
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const Dib d(w, h, unsigned(w * 1000 + h));
    const Planes p = convert(d);
    auto px = [&](int x, int y, int c) { return double(d.at(std::min(x, w - 1), std::min(y, h - 1), c)); };
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double luma = 0.299 * px(x, y, 2) + 0.587 * px(x, y, 1) + 0.114 * px(x, y, 0);
        worst = std::max(worst, std::abs(rounded(luma) - p.y[std::size_t(y) * w + x]));
      }
    for (int y = 0; y < p.ch; ++y)
      for (int x = 0; x < p.cw; ++x) {
        double bgr[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k)
          for (int c = 0; c < 3; ++c) bgr[c] += px(2 * x + k % 2, 2 * y + k / 2, c) / 4;
        const double cb = 128 - 0.168736 * bgr[2] - 0.331264 * bgr[1] + 0.5 * bgr[0];
        const double cr = 128 + 0.5 * bgr[2] - 0.418688 * bgr[1] - 0.081312 * bgr[0];
        const std::size_t i = std::size_t(y) * p.cw + x;
        worst = std::max({worst, std::abs(rounded(cb) - p.cb[i]), std::abs(rounded(cr) - p.cr[i])});
      }
    EXPECT_LE(worst, 1);
  }
}

TEST(DibToYuv420, ExtremeColoursStayInRange) {
  struct Case {
    std::uint8_t b, g, r;
    int y, cb, cr;
  };
  for (const Case& c : {Case{255, 255, 255, 255, 128, 128}, Case{0, 0, 0, 0, 128, 128}, Case{255, 0, 0, 29, 255, 107},
                        Case{0, 0, 255, 76, 85, 255}, Case{0, 255, 0, 150, 44, 21}}) {
    Dib d(40, 2, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 40; ++x) {
        std::uint8_t* p = d.bytes.data() + d.stride * y + 3 * x;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      }
    const Planes p = convert(d);
    EXPECT_EQ(int(p.y.front()), c.y);
    EXPECT_EQ(int(p.y.back()), c.y);
    EXPECT_EQ(int(p.cb.front()), c.cb);
    EXPECT_EQ(int(p.cb.back()), c.cb);
    EXPECT_EQ(int(p.cr.front()), c.cr);
    EXPECT_EQ(int(p.cr.back()), c.cr);
  }
}

// Frames may be split between threads: any split into bands of chroma rows gives the same planes.
TEST(DibToYuv420, BandsGiveTheSamePlanes) {
  const Dib d(200, 75, 7);
  const Planes whole = convert(d);
  for (int bands : {2, 3, 8, 38}) {
    const Planes split = convert(d, bands);
    EXPECT_EQ(split.y, whole.y) << bands;
    EXPECT_EQ(split.cb, whole.cb) << bands;
    EXPECT_EQ(split.cr, whole.cr) << bands;
  }
}

// Against libswscale's full-range conversion on columns of one colour each, where its vertical chroma filter
// has nothing to smooth and its horizontal pairs are our blocks.
TEST(DibToYuv420, AgreesWithTheScalerOnStripes) {
  const int w = 96, h = 16;
  Dib d(w, h, 3);
  for (int y = 1; y < h; ++y) std::copy_n(d.bytes.data(), d.stride, d.bytes.data() + d.stride * y);
  const Planes ours = convert(d);

  av_log_set_level(AV_LOG_ERROR);  // its note on the full-range pixel format
  SwsContext* sws =
      sws_getContext(w, h, AV_PIX_FMT_BGR24, w, h, AV_PIX_FMT_YUVJ420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  ASSERT_NE(sws, nullptr);
  const int* coefs = sws_getCoefficients(SWS_CS_DEFAULT);
  sws_setColorspaceDetails(sws, coefs, 0, coefs, 1, 0, 1 << 16, 1 << 16);
  AVFrame* out = av_frame_alloc();
  out->format = AV_PIX_FMT_YUVJ420P;
  out->width = w;
  out->height = h;
  ASSERT_GE(av_frame_get_buffer(out, 0), 0);
  const std::uint8_t* src[1] = {d.bytes.data() + d.stride * (h - 1)};
  const int src_stride[1] = {-int(d.stride)};
  sws_scale(sws, src, src_stride, 0, h, out->data, out->linesize);
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      worst = std::max(worst, std::abs(ours.y[std::size_t(y) * w + x] - out->data[0][y * out->linesize[0] + x]));
  for (int y = 0; y < ours.ch; ++y)
    for (int x = 0; x < ours.cw; ++x) {
      const std::size_t i = std::size_t(y) * ours.cw + x;
      worst = std::max({worst, std::abs(ours.cb[i] - out->data[1][y * out->linesize[1] + x]),
                        std::abs(ours.cr[i] - out->data[2][y * out->linesize[2] + x])});
    }
  EXPECT_LE(worst, 1);
  av_frame_free(&out);
  sws_freeContext(sws);
}
