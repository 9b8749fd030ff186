/*
 * Checks loading palettes from bitmap and RIFF files, and mapping 24-bit pixels to palette
 * indices. Files are built in memory by the fixture, damaged where needed, written out and passed
 * to pal_GetPal. The result code is then compared together with the step and point of the last
 * recorded failure. The bitmap reader goes first; some of its refusals are final, while others
 * hand the file to the RIFF reader, whose failure is then the one recorded last.
 */
#include "palette/palette_file.h"

#include <gtest/gtest.h>

#include "palette/pal_api.h"
#include "palette_fixture.h"
#include "platform/testing/trace_capture.h"
#include "platform/win/k32comm/k32comm.h"

using namespace pal;

namespace {

// RGBQUAD starts with blue, so entry 5 is blue 5, green 250, red 15. Red wraps at 256: entry 100
// has 300 - 256 = 44.
std::vector<RGBQUAD> ramp(int n) {
  std::vector<RGBQUAD> v;
  for (int i = 0; i < n; ++i)
    v.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0});
  return v;
}
std::vector<PALETTEENTRY> entries(int n) {
  std::vector<PALETTEENTRY> v;
  for (int i = 0; i < n; ++i) v.push_back(PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 7, 0});
  return v;
}

// place packs two numbers as step * 100 + point: 608 is step 6, point 8.
struct Expect {
  LONG code;
  LONG place;  // of the last recorded failure; 0 for success
};

// The output starts with a marker of 77 in biClrUsed, so a refusal that touches the count shows
// up. Failure records are reset first, so the one read afterwards comes from this call. Its error
// is 20000 plus the negative code: -992 is recorded as 19008.
void check(const std::string& name, const std::vector<std::uint8_t>& bytes, Expect e, DWORD clr_used = 0) {
  std::string path = paltest::write_file(name, bytes);
  BITMAPINFO out{};
  out.bmiHeader.biClrUsed = 77;
  c32ResetDLLErrInfo();
  EXPECT_EQ(pal_GetPal(&out, path.c_str()), e.code) << name;
  auto info = c32GetDLLErrInfo();
  if (e.code == 1) {
    EXPECT_EQ(out.bmiHeader.biClrUsed, clr_used) << name;
    return;
  }
  EXPECT_EQ(out.bmiHeader.biClrUsed, 77u) << name;  // the table stays as it was
  ASSERT_TRUE(info.has_value()) << name;
  EXPECT_EQ(info->module, 16902) << name;
  EXPECT_EQ(info->error, 20000 + e.code) << name;
  EXPECT_EQ(info->step * 100 + info->point, e.place) << name;
}

TEST(PaletteFile, BitmapColourTables) {
  check("256.bmp", paltest::bmp_file(ramp(256)), {1, 0}, 256);
  check("16.bmp", paltest::bmp_file(ramp(16), 8, 16), {1, 0}, 16);
  check("v5.bmp", paltest::bmp_file(ramp(16), 8, 16, 124), {1, 0}, 16);  // larger header skipped
  check("24bit.bmp", paltest::bmp_file({}, 24), {-992, 608});            // final: not tried as RIFF
  check("4bit.bmp", paltest::bmp_file(ramp(16), 4, 16), {-992, 608});
  check("core.bmp", paltest::bmp_file(ramp(256), 8, 0, 12), {-997, 504});  // 606, then the RIFF reader
  check("planes.bmp", paltest::bmp_file(ramp(256), 8, 0, 40, 2), {-997, 504});
  check("many.bmp", paltest::bmp_file(ramp(256), 8, 300), {-991, 609});
  // The cut leaves the 14-byte file header, the 40-byte info header and 100 bytes of table, which
  // is 25 of the 256 entries.
  auto cut = paltest::bmp_file(ramp(256));
  cut.resize(14 + 40 + 100);
  check("cut.bmp", cut, {-991, 609});

  // The entries come out as (blue, green, red) again, in order.
  std::string path = paltest::write_file("order.bmp", paltest::bmp_file(ramp(16), 8, 16));
  BITMAPINFO out{};
  ASSERT_EQ(pal_GetPal(&out, path.c_str()), 1);
  EXPECT_EQ(out.bmiColors[5].rgbBlue, 5);
  EXPECT_EQ(out.bmiColors[5].rgbGreen, 250);
  EXPECT_EQ(out.bmiColors[5].rgbRed, 15);
}

// Each reader's refusal says its place and reason in the palette area; a bitmap file that is no bitmap is
// then tried as a RIFF file.
TEST(PaletteFile, RefusalsSayTheirPlaceAndReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* said;
  };
  const Case cases[] = {
      {"24bit.bmp", paltest::bmp_file({}, 24), "refused at place 608: not 8 bits per pixel\n"},
      {"many.bmp", paltest::bmp_file(ramp(256), 8, 300), "refused at place 609: more than 256 colours\n"},
      {"257.pal", paltest::riff_file(entries(257)),
       "refused at place 604: not a bitmap file\nkx-trace palette: palette file refused at place 509: not a "
       "palette of version 0x300 with 1 to 256 entries in the chunk\n"},
  };
  for (const Case& c : cases) {
    const std::string path = paltest::write_file(c.name, c.bytes);
    kx::testing::TraceCapture traces("palette");
    BITMAPINFO out{};
    EXPECT_NE(pal_GetPal(&out, path.c_str()), 1) << c.name;
    // The prefix is added once, so the 257.pal text spells it out again for its second line, which
    // comes from the RIFF reader.
    EXPECT_EQ(traces.said(), std::string("kx-trace palette: palette file ") + c.said) << c.name;
  }
}

TEST(PaletteFile, RiffPalettes) {
  check("ok.pal", paltest::riff_file(entries(20)), {1, 0}, 20);
  check("chunk.pal", paltest::riff_file(entries(3), 0x300, -1, true), {1, 0}, 3);  // another chunk first
  // The data chunk holds 4 bytes plus 4 per entry. With 257 entries that is 1032 bytes, which gets
  // past the check at 507 and fails on the count; 258 entries are stopped earlier.
  check("257.pal", paltest::riff_file(entries(257)), {-996, 509});
  check("big.pal", paltest::riff_file(entries(258)), {-996, 507});  // a data chunk of 1036 bytes
  check("count257.pal", paltest::riff_file(entries(200), 0x300, 257), {-996, 509});
  check("count0.pal", paltest::riff_file(entries(4), 0x300, 0), {-996, 509});
  check("overrun.pal", paltest::riff_file(entries(4), 0x300, 9), {-996, 509});  // count beyond the chunk
  check("version.pal", paltest::riff_file(entries(4), 0x200), {-996, 509});
  auto nodata = paltest::riff_file(entries(4));
  // Offset 12 follows "RIFF", the size and "PAL ", so this spoils the first letter of the data
  // chunk's id.
  nodata[12] = 'x';
  check("nodata.pal", nodata, {-996, 506});
  auto shortdata = paltest::riff_file(entries(4));
  shortdata.resize(shortdata.size() - 3);
  check("short.pal", shortdata, {-996, 508});
  std::string text = "this is not a palette\n";
  check("text.pal", std::vector<std::uint8_t>(text.begin(), text.end()), {-997, 504});
  check("tiny.pal", {'R', 'I'}, {-997, 503});
  c32ResetDLLErrInfo();
  BITMAPINFO out{};
  EXPECT_EQ(pal_GetPal(&out, "/nonexistent/x.pal"), -993);
  EXPECT_EQ(c32GetDLLErrInfo()->step * 100 + c32GetDLLErrInfo()->point, 502);
}

TEST(PaletteFile, FileNamesIgnoreCase) {
  std::string path = paltest::write_file("Mixed.PAL", paltest::riff_file(entries(2)));
  std::string lower = path;
  // Only the part after the last slash is lowered; the folders keep their case.
  for (std::size_t i = lower.rfind('/') + 1; i < lower.size(); ++i)
    lower[i] = static_cast<char>(std::tolower(lower[i]));
  BITMAPINFO out{};
  EXPECT_EQ(pal_GetPal(&out, lower.c_str()), 1);
}

TEST(NearestColour, MapsToTheClosestEntry) {
  BITMAPINFO pal{};
  pal.bmiHeader.biClrUsed = 4;
  pal.bmiColors[0] = RGBQUAD{0, 0, 255, 0};  // red
  pal.bmiColors[1] = RGBQUAD{0, 255, 0, 0};  // green
  pal.bmiColors[2] = RGBQUAD{255, 0, 0, 0};  // blue
  pal.bmiColors[3] = RGBQUAD{255, 0, 0, 0};  // blue again: the first of equal sums wins
  paltest::Frame f = paltest::solid(3, 2, 255, 0, 0);
  // Pixels are blue, green, red, and distance is the sum of absolute differences. This one is 10 +
  // 55 + 30 = 95 from green, 435 from red and 475 from blue.
  f.pixel(1, 0)[0] = 10;
  f.pixel(1, 0)[1] = 200;
  f.pixel(1, 0)[2] = 30;  // nearest green
  f.pixel(2, 1)[0] = 127;
  f.pixel(2, 1)[1] = 0;
  f.pixel(2, 1)[2] = 128;  // nearer red (254) than blue (256)
  std::vector<std::uint8_t> out(paltest::dest_bytes(f), 0xEE);
  ASSERT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), &pal), 1);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[3], 0xEE);  // row padding untouched
  // Output rows are padded to 4 bytes, so a row of 3 pixels takes 4 and the second row starts at
  // index 4.
  EXPECT_EQ(out[4 + 2], 0);

  // No entries, or not 24 bits: refused at 801. More than 256 entries: the table's 256.
  pal.bmiHeader.biClrUsed = 0;
  c32ResetDLLErrInfo();
  EXPECT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), &pal), -995);
  EXPECT_EQ(c32GetDLLErrInfo()->step, 8);
  pal.bmiHeader.biClrUsed = 100000;
  EXPECT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), &pal), 1);
  f.header.biBitCount = 8;
  EXPECT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), &pal), -995);
  EXPECT_EQ(pal_GetCTDiffusionData(f.bits.data(), &f.header, out.data(), nullptr), -995);
}

}  // namespace
