/*
 * Loads palette files made by other programs, so the readers are not judged only against the
 * fixture's own writers. ImageMagick turns generated pictures into bitmaps of different depths,
 * and a Python script packs a RIFF palette. The colours that come out of pal_GetPal are compared
 * with those put in, or the refusal code is checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "palette/pal_api.h"
#include "platform/testing/test_support.h"

namespace {

using Colour = std::tuple<int, int, int>;

// A set drops order and repeats, as the converter may arrange its table as it likes.
std::set<Colour> table(const BITMAPINFO& bi) {
  std::set<Colour> s;
  for (DWORD i = 0; i < bi.bmiHeader.biClrUsed; ++i)
    s.insert({bi.bmiColors[i].rgbRed, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbBlue});
  return s;
}

// A picture of `n` known colours in a text format both writers understand.
std::string ppm_of(int n, std::set<Colour>& colours) {
  std::string ppm = "P3\n" + std::to_string(n) + " 1\n255\n";
  for (int i = 0; i < n; ++i) {
    // For i = 3 this is (111, 24, 240). Since 37 is odd, the reds differ for i below 256, so 40
    // pixels give 40 colours, too many for a 4-bit file. The last channel stays non-negative only
    // up to i = 51.
    Colour c{(i * 37) % 256, (i * 91 + 7) % 256, (255 - i * 5) % 256};
    colours.insert(c);
    ppm += std::to_string(std::get<0>(c)) + " " + std::to_string(std::get<1>(c)) + " " +
           std::to_string(std::get<2>(c)) + "\n";
  }
  return ppm;
}

TEST(PaletteFilesExternal, ImageMagickBitmapsLoadOrGiveTheirCodes) {
  ASSERT_TRUE(kx::testing::have_program("convert")) << "ImageMagick missing: run scripts/install-deps.sh";
  std::set<Colour> colours;
  std::string ppm = kx::testing::output_path("in.ppm").string();
  {
    std::string text = ppm_of(40, colours);
    FILE* f = fopen(ppm.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    // Closed before convert runs, as buffered text could otherwise be missing from the file.
    fclose(f);
  }
  std::string bmp8 = kx::testing::output_path("8bit.bmp").string();
  auto r = kx::testing::run({"convert", ppm, "-type", "Palette", "BMP3:" + bmp8});
  ASSERT_EQ(r.status, 0) << r.output;
  BITMAPINFO out{};
  ASSERT_EQ(pal_GetPal(&out, bmp8.c_str()), 1);
  std::set<Colour> got = table(out);
  // Only checks that each input colour is present; extra table entries do not fail the test.
  for (const Colour& c : colours) EXPECT_TRUE(got.count(c)) << std::get<0>(c) << "," << std::get<1>(c);

  // Few colours make a 4-bit file: not an 8-bit bitmap. A true-colour file likewise.
  std::string bmp4 = kx::testing::output_path("4bit.bmp").string();
  r = kx::testing::run({"convert", "-size", "4x4", "xc:red", "-type", "Palette", "BMP3:" + bmp4});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(pal_GetPal(&out, bmp4.c_str()), -992);
  std::string bmp24 = kx::testing::output_path("24bit.bmp").string();
  r = kx::testing::run({"convert", ppm, "-type", "TrueColor", "BMP3:" + bmp24});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(pal_GetPal(&out, bmp24.c_str()), -992);
}

TEST(PaletteFilesExternal, PythonRiffPalettesLoad) {
  ASSERT_TRUE(kx::testing::have_program("python3")) << "python3 missing: run scripts/install-deps.sh";
  std::string path = kx::testing::output_path("py.pal").string();
  // An independent writer of the RIFF palette layout, with a chunk ahead of "data".
  const char* script =
      "import struct, sys\n"
      "ents = [(i, 255 - i, (i * 3) % 256, 0) for i in range(100)]\n"
      "data = struct.pack('<HH', 0x300, len(ents)) + b''.join(struct.pack('4B', *e) for e in ents)\n"
      "info = b'LIST' + struct.pack('<I', 3) + b'abc\\0'\n"
      "body = b'PAL ' + info + b'data' + struct.pack('<I', len(data)) + data\n"
      "open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)\n";
  auto r = kx::testing::run({"python3", "-c", script, path});
  ASSERT_EQ(r.status, 0) << r.output;
  BITMAPINFO out{};
  ASSERT_EQ(pal_GetPal(&out, path.c_str()), 1);
  EXPECT_EQ(out.bmiHeader.biClrUsed, 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(out.bmiColors[i].rgbRed, i);
    EXPECT_EQ(out.bmiColors[i].rgbGreen, 255 - i);
    EXPECT_EQ(out.bmiColors[i].rgbBlue, (i * 3) % 256);
  }
}

}  // namespace
