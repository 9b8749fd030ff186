/*
 * Exercises the splash picture from file bytes to screen: reading a BMP, refusing damaged ones,
 * placing the window and timing its end. Pictures are built in memory by make_bmp, whose colours
 * and row bytes reveal which stored row and which table entry a result came from. The refusal
 * tests overwrite header fields of such a picture at fixed file offsets. Placement and timer tests
 * pass in screen sizes and clock values, so they need neither a display nor any waiting.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/byte_codec.h"
#include "platform/testing/trace_capture.h"
#include "shell/shellcfg/core/splash_bitmap.h"
#include "shell/shellcfg/core/splash_logic.h"

namespace shellcfg {
namespace {

// A BMP of w x h pixels; rows hold their row number in every byte so that row order is visible.
std::vector<std::uint8_t> make_bmp(int w, int h, int bits, std::uint32_t colours, std::uint32_t gap = 0) {
  BITMAPINFOHEADER ih;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biBitCount = static_cast<WORD>(bits);
  ih.biClrUsed = colours;
  // Four bytes per colour; a count of 0 means the full table for the depth, so 8 bits gives 256
  // colours and 1024 bytes, while 24 bits gives no table.
  const std::uint32_t table = 4 * (colours ? colours : (bits <= 8 ? 1u << bits : 0u));
  const std::uint64_t stride = platform::win::dib_stride(w, bits);
  // A negative height marks a top-down file; the number of stored rows is its absolute value.
  const int rows = h < 0 ? -h : h;
  BITMAPFILEHEADER fh;
  // 54 is the 14-byte file header plus the 40-byte info header.
  fh.bfOffBits = 54 + table + gap;
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + stride * rows);
  std::vector<std::uint8_t> out;
  platform::win::encode(out, fh);
  platform::win::encode(out, ih);
  // Entry i is stored as blue i, green 0, red 200, so a decoded pixel's blue value tells which
  // colour index it had.
  for (std::uint32_t i = 0; i < table / 4; ++i) out.insert(out.end(), {static_cast<std::uint8_t>(i), 0, 200, 0});
  // The filler differs from the row numbers used here, so reading pixels from the wrong offset
  // shows.
  out.insert(out.end(), gap, 0xEE);
  for (int r = 0; r < rows; ++r) out.insert(out.end(), stride, static_cast<std::uint8_t>(r));
  return out;
}

TEST(SplashBitmap, AcceptsDepthsAndRowOrders) {
  const auto f8 = make_bmp(5, 3, 8, 0);
  auto b8 = read_splash_bitmap(f8);
  ASSERT_TRUE(b8);
  EXPECT_TRUE(b8->wants_palette);
  EXPECT_FALSE(b8->top_down);
  auto rgb = splash_rgb(*b8);
  EXPECT_EQ(rgb[0], 200);  // red of colour 2: the bottom-up file's last stored row is the top row
  EXPECT_EQ(rgb[2], 2);
  EXPECT_EQ(splash_palette(*b8)[7].peRed, 200);
  EXPECT_EQ(splash_palette(*b8)[7].peBlue, 7);

  const auto f24 = make_bmp(3, -2, 24, 0);
  auto b24 = read_splash_bitmap(f24);
  ASSERT_TRUE(b24);
  EXPECT_FALSE(b24->wants_palette);  // no palette for 24 bits
  EXPECT_TRUE(b24->top_down);
  EXPECT_EQ(splash_rgb(*b24)[0], 0);  // top row is stored first
  // Output rows are packed: 3 pixels of 3 bytes put the second row at index 9, although the stored
  // stride is 12.
  EXPECT_EQ(splash_rgb(*b24)[9], 1);

  const auto f4 = make_bmp(480, 288, 4, 0);
  auto b4 = read_splash_bitmap(f4);
  ASSERT_TRUE(b4);
  EXPECT_EQ(b4->colours.size(), 16u);
  EXPECT_FALSE(b4->wants_palette);

  // Pixels start at the offset the header gives, past a gap.
  const auto fgap = make_bmp(4, 1, 8, 16, 12);
  auto gap = read_splash_bitmap(fgap);
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->pixels[0], 0);
  // Eight bits with a table of 16 colours asks for no palette, unlike the full table of 256 above.
  EXPECT_FALSE(gap->wants_palette);
}

TEST(SplashBitmap, RefusesWhatDoesNotMatchTheFile) {
  // The table ends at 54 + 1024 = 1078 and 64 pixel bytes follow, so the file has 1142 bytes; the
  // offsets 100 and 5000 below fall on either side of the valid place.
  const auto good = make_bmp(8, 8, 8, 0);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;
  };
  const Case cases[] = {
      {"not BM", 0, 0x4141, 2},
      {"file size past the file", 2, 999999, 4},
      {"pixel offset inside the table", 10, 100, 4},
      {"pixel offset past the file", 10, 5000, 4},
      {"info header of 12 bytes", 14, 12, 4},
      {"zero width", 18, 0, 4},
      {"huge width", 18, 0x7FFFFFFF, 4},
      {"zero height", 22, 0, 4},
      {"two planes", 26, 2, 2},
      {"7 bits", 28, 7, 2},
      {"RLE", 30, BI_RLE8, 4},
      {"300 colours", 46, 300, 4},
  };
  // Every case starts from a fresh copy with one field changed, so a refusal can only come from
  // that field.
  for (const auto& c : cases) {
    auto bad = good;
    if (c.width == 2) platform::core::store_le16(bad.data() + c.at, static_cast<std::uint16_t>(c.value));
    else platform::core::store_le32(bad.data() + c.at, c.value);
    EXPECT_FALSE(read_splash_bitmap(bad)) << c.what;
  }
  auto cut = good;
  cut.resize(cut.size() - 1);
  platform::core::store_le32(cut.data() + 2, 0);  // even without a file size, the rows must fit
  EXPECT_FALSE(read_splash_bitmap(cut));
  // 40 bytes end inside the info header, before any field past it could be read.
  EXPECT_FALSE(read_splash_bitmap(std::span(good).first(40)));
}

// A refused picture is named with its reason in the shell area.
TEST(SplashBitmap, RefusalsSayWhichPictureAndWhy) {
  auto not_bmp = make_bmp(8, 8, 8, 0);
  not_bmp[0] = 'A';
  auto many = make_bmp(8, 8, 8, 0);
  platform::core::store_le32(many.data() + 46, 300);
  kx::testing::TraceCapture traces("shell");
  EXPECT_FALSE(read_splash_bitmap(not_bmp, "/opt/host/initscrn.bmp"));
  // Without a name argument the trace speaks of the picture "of the library".
  EXPECT_FALSE(read_splash_bitmap(many));
  EXPECT_EQ(traces.said(),
            "kx-trace shell: splash picture /opt/host/initscrn.bmp refused: no bitmap file header\n"
            "kx-trace shell: splash picture of the library refused: more colours than its depth\n");
}

TEST(SplashBitmap, LibraryPicturesAreValid) {
  for (const char* name : {"logo_4bit.bmp", "logo_8bit.bmp"}) {
    std::ifstream in(std::string(KX_SOURCE_DIR "/shell/shellcfg/res/") + name, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives no bytes and fails the assertion below.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto b = read_splash_bitmap(bytes);
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->width, 480);
    EXPECT_EQ(b->height, 288);
  }
}

TEST(SplashLogic, PlacementClampsToTheScreen) {
  struct Case {
    RECT area;
    RECT expect;
  };
  // The window is 482 x 290, one pixel more than the picture on each side. Centred: (1280 - 482) /
  // 2 = 399 and (1024 - 290) / 2 = 367. In the last case the right edge is held at 1280, so left
  // is 1280 - 482 = 798.
  const Case cases[] = {
      {{0, 0, 1280, 1024}, {399, 367, 881, 657}},         // centred
      {{-600, -500, 100, 100}, {0, 0, 482, 290}},         // starts left of and above the screen
      {{1000, 900, 1600, 1200}, {798, 734, 1280, 1024}},  // ends past the screen
  };
  for (const auto& c : cases) {
    const RECT r = place_splash(c.area, 480, 288, 1280, 1024);
    EXPECT_EQ(r.left, c.expect.left);
    EXPECT_EQ(r.top, c.expect.top);
    EXPECT_EQ(r.right, c.expect.right);
    EXPECT_EQ(r.bottom, c.expect.bottom);
  }
}

TEST(SplashLogic, ClosesAfterFiveSecondsAndAllowsOneAtATime) {
  SplashTimer t;
  EXPECT_TRUE(t.start(1000));
  EXPECT_FALSE(t.start(1200));  // refused while one shows
  EXPECT_FALSE(t.due(5999));
  // Due at 1000 + 5000; had the refused start at 1200 moved the clock, this would still be false.
  EXPECT_TRUE(t.due(6000));
  t.closed();
  EXPECT_FALSE(t.due(7000));
  EXPECT_TRUE(t.start(7000));  // a later splash is fine once the first is gone
  EXPECT_TRUE(is_screen_saver_command(0xF140));
  // Windows uses the low four bits of a system command itself, so 0xF14F still counts as 0xF140,
  // the screen saver; 0xF060 is the close command.
  EXPECT_TRUE(is_screen_saver_command(0xF14F));
  EXPECT_FALSE(is_screen_saver_command(0xF060));
}

}  // namespace
}  // namespace shellcfg
