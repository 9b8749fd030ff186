/*
 * Computes a test picture as top-down RGB, repacks it behind its header as a bottom-up BGR DIB,
 * writes that as a BMP and returns the RGB pixels.
 */
#include "hosts/fiohost/tests/fiohost_fixture.h"

#include <gtest/gtest.h>

#include "hosts/viohost/bmp_frames.h"
#include "platform/win/win_records.h"

namespace fiohost_test {

std::vector<std::uint8_t> make_bmp(const std::filesystem::path& path, int w, int h, LONG pels_per_metre) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // Width and height must be at least 2, as w - 1 and h - 1 are divisors here.
      p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
      p[2] = static_cast<std::uint8_t>(((x / 16 + y / 16) % 2) ? 230 : 20);
    }
  BITMAPINFOHEADER hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biBitCount = 24;
  hd.biXPelsPerMeter = pels_per_metre;
  hd.biYPelsPerMeter = pels_per_metre;
  std::size_t stride = platform::win::dib_stride(w, 24);
  hd.biSizeImage = static_cast<DWORD>(stride * h);
  viohost::Dib dib;
  platform::win::encode(dib, hd);
  std::size_t at = dib.size();
  // The zero fill also sets the padding at each row's end, which the loop below skips.
  dib.resize(at + stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        dib[at + stride * (h - 1 - y) + x * 3 + c] = rgb[(static_cast<std::size_t>(y) * w + x) * 3 + 2 - c];
  std::string why;
  EXPECT_TRUE(viohost::write_bmp24(path, dib, why)) << why;
  return rgb;
}

}  // namespace fiohost_test
