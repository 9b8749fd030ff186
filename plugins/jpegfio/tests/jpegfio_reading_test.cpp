// Reading through jpegfio.fio: the file data of each colour space, density unit and marker, the preview
// limit, row-by-row reads with their flags and stops, reads at a target size, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/test_support.h"
#include "platform/testing/trace_capture.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"
#include "plugins/jpegfio/tests/jpegfio_fixture.h"

namespace jpegfio::testing {
namespace {

// Writes the shape to a file and returns its file data by value, with the block already freed.
fio::FioFileData data_of(const JpegShape& shape, const char* name) {
  auto path = kx::testing::output_path(name);
  write_file(path, make_jpeg(shape));
  fio::Handle32 block = file_data_of(path);
  EXPECT_NE(block, 0u);
  fio::FioFileData d = copy_file_data(block);
  platform::win::GlobalFree(block);
  return d;
}

// The expected space numbers are libjpeg's J_COLOR_SPACE values, 1 grey to 5 YCCK. They describe
// how the file stores its colours, while the type describes the pixels: stored RGB and YCbCr share
// type 2, CMYK and YCCK share type 1.
TEST(JpegfioFileData, ColourSpacesAndMarkers) {
  struct Case {
    const char* name;
    JpegShape shape;
    std::uint32_t type, bits, space;
    std::int32_t cmyk_marker;
    std::uint8_t flags;
  };
  JpegShape grey, ycc, rgb, cmyk, ycck, progressive;
  grey.components = 1;
  rgb.rgb_stored = true;
  // With a JFIF marker libjpeg would take three components for YCbCr; without it, the Adobe marker
  // tells the reader that they are RGB.
  rgb.jfif = false;
  cmyk.components = 4;
  cmyk.jfif = false;
  ycck.components = 4;
  ycck.jfif = false;
  ycck.ycck = true;
  progressive.progressive = true;
  const Case cases[] = {
      {"grey", grey, 32, 8, 1, -1, fio::kMarkerJfif},
      {"ycc", ycc, 2, 24, 3, -1, fio::kMarkerJfif},
      {"rgb", rgb, 2, 24, 2, -1, fio::kMarkerAdobe},
      {"cmyk", cmyk, 1, 32, 4, -2, fio::kMarkerAdobe},
      {"ycck", ycck, 1, 32, 5, -2, fio::kMarkerAdobe},
      {"progressive", progressive, 2, 24, 3, -1, fio::kMarkerJfif | fio::kMarkerProgressive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fio::FioFileData d = data_of(c.shape, (std::string(c.name) + ".jpg").c_str());
    EXPECT_EQ(d.image_type, c.type);
    EXPECT_EQ(d.bits_per_pixel, c.bits);
    EXPECT_EQ(d.jpeg_color_space, c.space);
    EXPECT_EQ(d.cmyk_marker, c.cmyk_marker);
    EXPECT_EQ(d.marker_flags, c.flags);
    EXPECT_EQ(d.width, 64u);
    EXPECT_EQ(d.height, 48u);
  }
}

// Resolutions are in 1/10000 dot per inch. Unit 1 is per inch, so 300 gives 3000000. Unit 2 is per
// centimetre: 40 * 2.54 = 101.6, whose fraction is dropped before scaling, giving 1010000. Units 0
// and 3 fall back to the screen's 72, and so does a zero density, for its own axis alone.
TEST(JpegfioFileData, ResolutionByDensityUnit) {
  struct Case {
    int unit, x, y;
    std::int32_t want_x, want_y;
  };
  // No display in unit tests: the screen resolution is 72 by 72.
  const Case cases[] = {
      {0, 1, 1, 720000, 720000},      {1, 300, 150, 3000000, 1500000}, {1, 0, 200, 720000, 2000000},
      {2, 100, 40, 2540000, 1010000}, {3, 300, 300, 720000, 720000},
  };
  for (const Case& c : cases) {
    // Packs unit and x density into one number: 2100 is unit 2 with density 100.
    SCOPED_TRACE(c.unit * 1000 + c.x);
    JpegShape s;
    s.density_unit = c.unit;
    s.x_density = c.x;
    s.y_density = c.y;
    fio::FioFileData d = data_of(s, "density.jpg");
    EXPECT_EQ(d.x_resolution, c.want_x);
    EXPECT_EQ(d.y_resolution, c.want_y);
  }
}

TEST(JpegfioFileData, PreviewOnlyBelowTheLimit) {
  JpegShape big;
  big.width = 3000;
  big.height = 2000;
  // Low quality keeps the file small, yet the decoded picture still takes 3000 * 2000 * 3 =
  // 18,000,000 bytes.
  big.quality = 10;
  fio::FioFileData d = data_of(big, "big.jpg");
  EXPECT_EQ(d.preview_valid, 0u);
  EXPECT_EQ(d.preview_bits, 0u);
  // 800 x 640 grey is 512,000 bytes: below the limit.
  JpegShape grey;
  grey.components = 1;
  grey.width = 800;
  grey.height = 640;
  d = data_of(grey, "grey.jpg");
  EXPECT_EQ(d.preview_valid, 1u);
  EXPECT_EQ(d.preview_bits, 8u);
  EXPECT_EQ(d.preview_type, 32u);
}

// Compares the rows delivered for grey, RGB and CMYK with a direct full-size decode, byte for
// byte, and checks the arguments that come with each row.
TEST(JpegfioRead, RowByRowEqualsTheLibrary) {
  for (int components : {1, 3, 4}) {
    SCOPED_TRACE(components);
    JpegShape s;
    s.components = components;
    s.width = 40;
    s.height = 9;
    auto bytes = make_jpeg(s);
    auto path = kx::testing::output_path("rows.jpg");
    write_file(path, bytes);
    int w, h, n;
    auto want = decode_direct(bytes, 1, &w, &h, &n);
    HostRead host;
    host.bytes_per_row = static_cast<std::size_t>(w) * n;
    // The read must leave the process's working directory as it found it.
    auto cwd = std::filesystem::current_path();
    ASSERT_EQ(run_read(path, host), 1);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    ASSERT_EQ(host.calls.size(), 9u);
    std::vector<std::uint8_t> got;
    for (std::size_t i = 0; i < host.calls.size(); ++i) {
      const ReadCall& c = host.calls[i];
      EXPECT_EQ(c.row, static_cast<std::int32_t>(i));
      EXPECT_EQ(c.width, 40);
      EXPECT_EQ(c.count, 1);
      // The flags add up from 1 on every row, 4 more on the first and 2 more on the last: 5, then
      // 1 seven times, then 3 for these nine rows.
      EXPECT_EQ(c.flags, i == 0 ? 5u : i == 8 ? 3u : 1u);
      // The mask equals the cmyk_marker in the file data for the same kind of picture.
      EXPECT_EQ(c.mask, components == 4 ? -2 : -1);
      EXPECT_EQ(c.mode, components == 4 ? 15 : 7);
      EXPECT_EQ(c.type, components == 1 ? 32u : components == 4 ? 1u : 2u);
      got.insert(got.end(), c.pixels.begin(), c.pixels.end());
    }
    EXPECT_EQ(got, want);
  }
}

// An answer other than 1 ends the read and becomes the entry point's result unchanged. Stopping at
// row 3 leaves four calls, rows 0 to 3.
TEST(JpegfioRead, CallbackStopsTheRead) {
  JpegShape s;
  auto path = kx::testing::output_path("stop.jpg");
  write_file(path, make_jpeg(s));
  for (std::int32_t answer : {0, -5}) {
    HostRead host;
    host.answer = [&](const ReadCall& c) { return c.row == 3 ? answer : 1; };
    EXPECT_EQ(run_read(path, host), answer);
    EXPECT_EQ(host.calls.size(), 4u);
  }
}

// The scale is the largest of 1, 2, 4 and 8 that keeps the decoded picture at least as large as
// the target. For 300 to 100, 1/2 gives 150 but 1/4 would give 75, so 2 is chosen; 1600 to 100
// would allow 16 and stops at 8. A target larger than the picture decodes at full size.
TEST(JpegfioRead, TargetSizeChoosesTheScale) {
  struct Case {
    int width, height, tw, th, denominator;
  };
  const Case cases[] = {{1600, 1200, 100, 100, 8}, {300, 300, 100, 100, 2}, {64, 48, 32, 24, 2},
                        {64, 48, 16, 12, 4},       {64, 48, 50, 40, 1},     {64, 48, 100, 60, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "->" + std::to_string(c.tw));
    JpegShape s;
    s.width = c.width;
    s.height = c.height;
    auto bytes = make_jpeg(s);
    auto path = kx::testing::output_path("target.jpg");
    write_file(path, bytes);
    int w, h, n;
    auto decoded = decode_direct(bytes, c.denominator, &w, &h, &n);
    HostRead host;
    host.request.target_flag = 1;
    host.request.target_width = static_cast<std::uint32_t>(c.tw);
    host.request.target_height = static_cast<std::uint32_t>(c.th);
    host.bytes_per_row = static_cast<std::size_t>(c.tw) * 3;
    ASSERT_EQ(run_read(path, host), 1);
    // A target-size read delivers the whole picture in one call, with as many rows as the target
    // is high and with flags, mask and mode all 0.
    ASSERT_EQ(host.calls.size(), 1u);
    const ReadCall& call = host.calls[0];
    EXPECT_EQ(call.width, c.tw);
    EXPECT_EQ(call.count, c.th);
    EXPECT_EQ(call.flags, 0u);
    EXPECT_EQ(call.mask, 0);
    EXPECT_EQ(call.mode, 0);
    // Nearest neighbour from the decoded picture; columns past its right edge stay zero.
    double sx = static_cast<double>(w) / c.tw, sy = static_cast<double>(h) / c.th;
    for (int j = 0; j < c.th; ++j)
      for (int i = 0; i < c.tw; ++i) {
        // Columns are rounded and rows are cut off, so the two axes differ. From 150 to 100 the
        // step is 1.5: target column 1 takes source column 2, while target row 1 takes source row
        // 1.
        int si = static_cast<int>(i * sx + 0.5), sj = static_cast<int>(j * sy);
        for (int k = 0; k < 3; ++k) {
          std::uint8_t want = si < w ? decoded[(static_cast<std::size_t>(sj) * w + si) * 3 + k] : 0;
          ASSERT_EQ(call.pixels[(static_cast<std::size_t>(j) * c.tw + i) * 3 + k], want) << i << "," << j;
        }
      }
  }
}

// The first side is still positive as a signed 32-bit number and the second would be -1. Both must
// end with result 0 and a recorded error, before any row reaches the host.
TEST(JpegfioRead, TargetTooLargeForMemory) {
  JpegShape s;
  auto path = kx::testing::output_path("target.jpg");
  write_file(path, make_jpeg(s));
  for (std::uint32_t side : {0x40000000u, 0xFFFFFFFFu}) {
    HostRead host;
    host.request.target_flag = 1;
    host.request.target_width = side;
    host.request.target_height = side;
    // Clears the record, so that the error checked below cannot be left over from an earlier call.
    c32ResetDLLErrInfo();
    EXPECT_EQ(run_read(path, host), 0);
    EXPECT_TRUE(host.calls.empty());
    auto e = c32GetDLLErrInfo();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->error, 1004);
    EXPECT_EQ(e->step, 871);
    EXPECT_EQ(e->point, 319);
  }
}

TEST(JpegfioRead, RowsHaveTheDecodedWidthWhateverTheFileDataSays) {
  // The host hands over the file data of a wider picture: the rows still say the width they hold.
  JpegShape wide, narrow;
  wide.width = 300;
  narrow.width = 20;
  auto wide_path = kx::testing::output_path("wide.jpg"), narrow_path = kx::testing::output_path("narrow.jpg");
  write_file(wide_path, make_jpeg(wide));
  write_file(narrow_path, make_jpeg(narrow));
  HostRead host;
  // Must match the narrow picture's real rows: read_proc copies this many bytes from each row, and
  // a value taken from the wide picture would run past the end.
  host.bytes_per_row = 20 * 3;
  ASSERT_EQ(run_read(narrow_path, host, wide_path), 1);
  ASSERT_EQ(host.calls.size(), 48u);
  EXPECT_EQ(host.calls[0].width, 20);
}

// The single callback of a target-size read also decides the result, here a negative one.
TEST(JpegfioRead, TargetSizeCallbackResult) {
  JpegShape s;
  auto path = kx::testing::output_path("target.jpg");
  write_file(path, make_jpeg(s));
  HostRead host;
  host.request.target_flag = 1;
  host.request.target_width = 10;
  host.request.target_height = 10;
  host.answer = [](const ReadCall&) { return -3; };
  EXPECT_EQ(run_read(path, host), -3);
}

TEST(JpegfioRead, TruncatedFileReadsToTheEndWithAWarning) {
  JpegShape s;
  s.width = 64;
  s.height = 64;
  auto bytes = make_jpeg(s);
  // When the data runs out, libjpeg warns, supplies an end marker itself and fills the remaining
  // rows. So all 64 rows arrive and the result is 1, although an error record is left behind.
  bytes.resize(bytes.size() / 2);
  auto path = kx::testing::output_path("cut.jpg");
  write_file(path, bytes);
  HostRead host;
  host.bytes_per_row = 64 * 3;
  c32ResetDLLErrInfo();
  EXPECT_EQ(run_read(path, host), 1);
  EXPECT_EQ(host.calls.size(), 64u);
  auto e = c32GetDLLErrInfo();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->error, 871);
  EXPECT_EQ(e->step, 877);
  EXPECT_NE(e->text.find("Premature end of JPEG file"), std::string::npos) << e->text;
}

TEST(JpegfioRead, DamagedFilesFailWithTheRecordedError) {
  JpegShape s;
  auto good = make_jpeg(s);
  std::vector<std::vector<std::uint8_t>> damaged;
  // libjpeg's JFIF header puts the start marker and JFIF segment in 20 bytes, two quantisation
  // tables up to 158 and the frame header up to 177; the first Huffman table ends at 210, so 200
  // falls inside it.
  damaged.push_back({good.begin(), good.begin() + 200});  // header cut inside a table
  auto sof = good;
  // After the two marker bytes come length (2), precision (1) and height (2), which puts the width
  // at offsets 7 and 8. The loop bound keeps both inside the file.
  for (std::size_t i = 0; i + 8 < sof.size(); ++i)
    if (sof[i] == 0xFF && sof[i + 1] == 0xC0) {
      sof[i + 7] = 0;  // width 0
      sof[i + 8] = 0;
      break;
    }
  damaged.push_back(sof);
  for (std::size_t k = 0; k < damaged.size(); ++k) {
    SCOPED_TRACE(k);
    auto path = kx::testing::output_path("damaged.jpg");
    write_file(path, damaged[k]);
    c32ResetDLLErrInfo();
    // Both files are refused when their file data is requested, so no read is started.
    EXPECT_EQ(file_data_of(path), 0u);
    auto e = c32GetDLLErrInfo();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->step, 877);
  }
}

// A file the library refuses says the library's reason in the jpegfio area.
TEST(JpegfioRead, RefusalsSayTheLibrarysReason) {
  auto path = kx::testing::output_path("text.jpg");
  const std::string text = "hello, world";
  write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  kx::testing::TraceCapture traces("jpegfio");
  EXPECT_EQ(file_data_of(path), 0u);
  // The bytes 0x68 0x65 are the text's first two letters, "he". The whole capture is compared, so
  // any further trace in this area would fail the test.
  EXPECT_EQ(traces.said(), "kx-trace jpegfio: the library ended the call: Not a JPEG file: starts with 0x68 0x65\n");
}

}  // namespace
}  // namespace jpegfio::testing
