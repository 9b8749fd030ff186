/*
 * Exchanges pictures with ImageMagick to check BMP and Targa files: it reads what WriteBmpFile and
 * WriteTga produce, and CreateDIBFromFile reads a BMP it made. Both sides are reduced to packed
 * top-down RGB or RGBA bytes, so a flipped image or swapped channels show as a difference.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/writers/bmp_file.h"
#include "editor/writers/tests/avi_fixture.h"
#include "editor/writers/tests/writers_fixture.h"
#include "editor/writers/tga_writer.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

using namespace editor::writers;
using kx::testing::output_path;

namespace {

// Needs a 32-bit image, stored blue, green, red, alpha. Going through row() for each line keeps
// any padding out of the result.
std::vector<std::uint8_t> to_rgba(const title::ImageBuffer& image) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.row(y) + 4 * x;
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  return out;
}

}  // namespace

TEST(ImageExternal, BmpWrittenReadsBackInImageMagickWithItsOrientation) {
  // Rows of 101 pixels take 303 bytes and are padded to 304 in a BMP; rows of 64 take 192 and need
  // no padding.
  for (int width : {101, 64}) {
    auto picture = writers_test::make_picture(width, 45);
    HGLOBAL dib = writers_test::make_dib(picture);
    auto path = output_path(std::to_string(width) + ".bmp");
    // Zero means success here, unlike WriteTga, which returns 1.
    ASSERT_EQ(WriteBmpFile(path, dib), 0);
    platform::win::GlobalFree(dib);
    EXPECT_EQ(writers_test::magick({path.string(), "rgb:-"}), writers_test::to_rgb(picture)) << width;
  }
}

TEST(ImageExternal, BmpFromImageMagickIsReadTopDown) {
  auto picture = writers_test::make_picture(77, 31, 24, 4);
  auto ppm = output_path("in.ppm");
  writers_test::write_ppm(ppm, picture);
  auto bmp = output_path("magick.bmp");
  // TrueColor keeps ImageMagick from writing a palette image, and the BMP3 prefix fixes the header
  // version.
  ASSERT_EQ(kx::testing::run({"convert", ppm.string(), "-type", "TrueColor", "BMP3:" + bmp.string()}).status, 0);
  auto r = CreateDIBFromFile(bmp);
  ASSERT_NE(r.dib, 0u) << r.message.id;
  title::ImageBuffer image;
  ASSERT_EQ(DIBToImageBuffer(r.dib, image), 1);
  // Freed before the comparison, so image must not depend on the DIB's memory.
  platform::win::GlobalFree(r.dib);
  EXPECT_EQ(writers_test::to_rgb(image), writers_test::to_rgb(picture));
}

TEST(ImageExternal, TargaReadsBackWithPixelsAlphaAndOrientation) {
  auto rgb = writers_test::make_picture(67, 29, 24);
  auto path24 = output_path("24.tga");
  ASSERT_EQ(WriteTga(path24, rgb), 1);
  EXPECT_EQ(writers_test::magick({path24.string(), "rgb:-"}), writers_test::to_rgb(rgb));

  auto rgba = writers_test::make_picture(67, 29, 32);
  auto path32 = output_path("32.tga");
  ASSERT_EQ(WriteTga(path32, rgba), 1);
  EXPECT_EQ(writers_test::magick({path32.string(), "rgba:-"}), to_rgba(rgba));
  auto alpha = kx::testing::run({"identify", "-format", "%A", path32.string()}).output;
  EXPECT_TRUE(alpha == "Blend" || alpha == "True") << alpha;
}
