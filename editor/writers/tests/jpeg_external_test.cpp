/*
 * Holds WriteJpeg and ReadJpeg to the command-line JPEG tools. Files from WriteJpeg must equal
 * cjpeg's byte for byte, so cjpeg and the library behind WriteJpeg have to encode alike, and
 * exiftool confirms the mode and sampling. ReadJpeg is given files made by cjpeg and must return
 * the pixels djpeg does, or refuse a CMYK file and leave the caller's image alone.
 */
#include <gtest/gtest.h>

#include "editor/writers/jpeg_io.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/testing/test_support.h"

using namespace editor::writers;
using kx::testing::output_path;
using kx::testing::run;

namespace {

struct JpegCase {
  const char* name;
  // In order: mode, subsampling, smoothing, quality. As the cases pair them, mode 0 is
  // progressive, 1 baseline and 2 baseline with optimised tables; subsampling 0, 1, 2 is 1x1, 2x1,
  // 2x2. Smoothing counts in tens: {0, 1, 3, 50} goes with "-smooth 30 -sample 2x1 -quality 50".
  JpegOptions options;
  std::vector<std::string> cjpeg;  // the same settings for cjpeg
  const char* encoding;            // exiftool's Encoding Process
  const char* sampling;            // exiftool's YCbCrSubSampling
};

// The -s3 switch prints the bare value without the tag name; the line end is cut off so that
// callers can compare for equality.
std::string exif(const std::filesystem::path& file, const char* tag) {
  auto r = run({"exiftool", "-s3", std::string("-") + tag, file.string()});
  std::string s = r.output;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

TEST(JpegExternal, FilesEqualCjpegForTheSameOptionsAndExiftoolReportsModeAndSampling) {
  // Cases with 2x2 sampling pass no -sample switch, as that is cjpeg's default for colour.
  const std::vector<JpegCase> cases = {
      {"progressive",
       {0, 2, 0, 80},
       {"-quality", "80", "-progressive"},
       "Progressive DCT, Huffman coding",
       "YCbCr4:2:0 (2 2)"},
      {"baseline", {1, 2, 0, 75}, {"-quality", "75", "-baseline"}, "Baseline DCT, Huffman coding", "YCbCr4:2:0 (2 2)"},
      {"optimised",
       {2, 2, 0, 90},
       {"-quality", "90", "-baseline", "-optimize"},
       "Baseline DCT, Huffman coding",
       "YCbCr4:2:0 (2 2)"},
      {"no_subsampling",
       {1, 0, 0, 85},
       {"-quality", "85", "-baseline", "-sample", "1x1"},
       "Baseline DCT, Huffman coding",
       "YCbCr4:4:4 (1 1)"},
      {"yuv422",
       {2, 1, 0, 60},
       {"-quality", "60", "-baseline", "-optimize", "-sample", "2x1"},
       "Baseline DCT, Huffman coding",
       "YCbCr4:2:2 (2 1)"},
      {"smoothing",
       {0, 1, 3, 50},
       {"-quality", "50", "-progressive", "-smooth", "30", "-sample", "2x1"},
       "Progressive DCT, Huffman coding",
       "YCbCr4:2:2 (2 1)"},
      {"low_quality_baseline",
       {1, 2, 0, 5},
       {"-quality", "5", "-baseline"},
       "Baseline DCT, Huffman coding",
       "YCbCr4:2:0 (2 2)"},
  };
  // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
  // covered and their padding is compared too.
  auto picture = writers_test::make_picture(173, 97);
  auto ppm = output_path("in.ppm");
  writers_test::write_ppm(ppm, picture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ours = output_path(std::string(c.name) + ".ours.jpg");
    auto theirs = output_path(std::string(c.name) + ".cjpeg.jpg");
    ASSERT_EQ(WriteJpeg(ours, c.options, picture), 1);
    std::vector<std::string> argv{"cjpeg"};
    argv.insert(argv.end(), c.cjpeg.begin(), c.cjpeg.end());
    // The input name must come last, after all the switches.
    argv.insert(argv.end(), {"-outfile", theirs.string(), ppm.string()});
    ASSERT_EQ(run(argv).status, 0);
    // Equality of whole files covers headers and tables as well as the coded picture.
    EXPECT_EQ(writers_test::read_file(ours), writers_test::read_file(theirs));
    EXPECT_EQ(exif(ours, "EncodingProcess"), c.encoding);
    EXPECT_EQ(exif(ours, "YCbCrSubSampling"), c.sampling);
  }
}

TEST(JpegExternal, DecodeEqualsDjpeg) {
  struct Source {
    const char* name;
    std::vector<std::string> cjpeg;
  };
  auto ppm = output_path("in.ppm");
  writers_test::write_ppm(ppm, writers_test::make_picture(97, 61, 24, 7));
  // The names give the chroma reduction: h2v2 halves it both ways, h2v1 only across, h1v1 not at
  // all. Grey has no chroma.
  for (const Source& s : {Source{"h2v2", {"-quality", "70"}}, Source{"h1v1", {"-sample", "1x1", "-progressive"}},
                          Source{"h2v1", {"-sample", "2x1"}}, Source{"grey", {"-grayscale"}}}) {
    SCOPED_TRACE(s.name);
    auto jpg = output_path(std::string(s.name) + ".jpg");
    std::vector<std::string> argv{"cjpeg"};
    argv.insert(argv.end(), s.cjpeg.begin(), s.cjpeg.end());
    argv.insert(argv.end(), {"-outfile", jpg.string(), ppm.string()});
    ASSERT_EQ(run(argv).status, 0);
    auto decoded = output_path(std::string(s.name) + ".ppm");
    ASSERT_EQ(run({"djpeg", "-ppm", "-outfile", decoded.string(), jpg.string()}).status, 0);
    auto djpeg = writers_test::read_file(decoded);
    title::ImageBuffer image;
    ASSERT_EQ(ReadJpeg(jpg, image), 1);
    EXPECT_EQ(image.bitsPerPixel, 24);
    // Rows are padded to a multiple of 4: 97 * 3 = 291 becomes 292.
    EXPECT_EQ(image.stride, (97 * 3 + 3) / 4 * 4);
    auto rgb = writers_test::to_rgb(image);
    if (std::string(s.name) == "grey") {  // djpeg writes a PGM: one byte per pixel
      ASSERT_GT(djpeg.size(), rgb.size() / 3);
      // The raster is the last part of the file, so counting 97 * 61 = 5917 bytes back from the
      // end skips the header without parsing it.
      std::vector<std::uint8_t> grey(djpeg.end() - std::ptrdiff_t(rgb.size() / 3), djpeg.end());
      for (std::size_t i = 0; i < grey.size(); ++i) {
        ASSERT_EQ(rgb[3 * i], grey[i]);
        ASSERT_EQ(rgb[3 * i + 1], grey[i]);
        ASSERT_EQ(rgb[3 * i + 2], grey[i]);
      }
    } else {
      // Guards the subtraction below, which must not reach before the start of the file.
      ASSERT_GE(djpeg.size(), rgb.size());
      EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), djpeg.end() - std::ptrdiff_t(rgb.size())));
    }
  }
}

TEST(JpegExternal, GreyWidthFiveGivesStride16GreyTriples) {
  auto ppm = output_path("in.ppm");
  writers_test::write_ppm(ppm, writers_test::make_picture(5, 3));
  auto jpg = output_path("grey.jpg");
  ASSERT_EQ(run({"cjpeg", "-grayscale", "-outfile", jpg.string(), ppm.string()}).status, 0);
  title::ImageBuffer image;
  ASSERT_EQ(ReadJpeg(jpg, image), 1);
  // 5 * 3 = 15 bytes, rounded up to 16.
  EXPECT_EQ(image.stride, 16);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // The row has one padding byte, so each line is reached through row(), not by counting on
      // from the last.
      const std::uint8_t* p = image.row(y) + 3 * x;
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
    }
}

TEST(JpegExternal, CmykFileIsRefusedAndTheRecordKeepsItsPixels) {
  auto ppm = output_path("in.ppm");
  writers_test::write_ppm(ppm, writers_test::make_picture(20, 10));
  auto jpg = output_path("cmyk.jpg");
  ASSERT_EQ(run({"convert", ppm.string(), "-colorspace", "CMYK", jpg.string()}).status, 0);
  // Makes sure the conversion really gave a CMYK file; a refusal for some other reason would prove
  // nothing.
  ASSERT_NE(run({"identify", "-format", "%[colorspace]", jpg.string()}).output.find("CMYK"), std::string::npos);
  auto old = writers_test::make_picture(3, 3);
  // The copy shares old's pixels, which lets the last check tell whether the failed read replaced
  // them.
  title::ImageBuffer image = old;
  EXPECT_EQ(ReadJpeg(jpg, image), 0);
  EXPECT_TRUE(image.shares_pixels_with(old));
}
