// HSB conversion against Python's colorsys as an independent reference.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/support/colour.h"
#include "platform/testing/test_support.h"

namespace {

// Prints one line per case: the integer inputs, then the reference scaled to 0..255 (hue to degrees).
constexpr const char* kHsvToRgb = R"(
import colorsys
for h in range(0, 360):
    for s in (1, 17, 64, 128, 191, 230, 255):
        for v in (0, 1, 33, 100, 128, 200, 254, 255):
            r, g, b = colorsys.hsv_to_rgb(h / 360.0, s / 255.0, v / 255.0)
            print(h, s, v, repr(r * 255), repr(g * 255), repr(b * 255))
)";

constexpr const char* kRgbToHsv = R"(
import colorsys
levels = list(range(0, 256, 9)) + [1, 254, 255]
for r in levels:
    for g in levels:
        for b in levels:
            h, s, v = colorsys.rgb_to_hsv(r / 255.0, g / 255.0, b / 255.0)
            print(r, g, b, repr(h * 360), repr(s * 255), repr(v * 255))
)";

std::string RunPython(const char* script) {
  const auto result = kx::testing::run({"python3", "-c", script});
  EXPECT_EQ(result.status, 0) << result.output;
  return result.output;
}

TEST(ColourAgainstColorsys, HsbToRgbSweep) {
  std::istringstream in(RunPython(kHsvToRgb));
  int h, s, v;
  double ref[3];
  int lines = 0;
  while (in >> h >> s >> v >> ref[0] >> ref[1] >> ref[2]) {
    ++lines;
    const engine::RgbColour rgb = engine::HSBToRGB({h, s, v});
    const int got[3] = {rgb.red, rgb.green, rgb.blue};
    // Within each 60-degree sector one channel falls (red in 60..119, green in 180..239, blue in 300..359).
    // It is the brightness minus a twice-truncated product, so it may lie up to (but not) 2 above the exact
    // value; the other channels stay within 1.
    const int sector = h / 60;
    const int falling = sector == 1 ? 0 : sector == 3 ? 1 : sector == 5 ? 2 : -1;
    for (int c = 0; c < 3; ++c) {
      const double diff = got[c] - ref[c];
      if (c == falling) {
        EXPECT_GT(diff, -1e-9) << h << " " << s << " " << v << " channel " << c;
        EXPECT_LT(diff, 2.0) << h << " " << s << " " << v << " channel " << c;
      } else {
        EXPECT_LE(std::fabs(diff), 1.0 + 1e-9) << h << " " << s << " " << v << " channel " << c;
      }
    }
  }
  EXPECT_EQ(lines, 360 * 7 * 8);
}

TEST(ColourAgainstColorsys, RgbToHsbSweep) {
  std::istringstream in(RunPython(kRgbToHsv));
  int r, g, b;
  double ref[3];
  int lines = 0;
  while (in >> r >> g >> b >> ref[0] >> ref[1] >> ref[2]) {
    ++lines;
    const title::HsbColor hsb = engine::RGBToHSB({r, g, b});
    // Hue is circular: 359 and 0.4 are close.
    double dh = std::fabs(hsb.hue - ref[0]);
    dh = std::min(dh, 360.0 - dh);
    EXPECT_LE(dh, 1.0 + 1e-9) << r << " " << g << " " << b << " hue " << hsb.hue;
    EXPECT_LE(std::fabs(hsb.saturation - ref[1]), 1.0 + 1e-9) << r << " " << g << " " << b;
    EXPECT_LE(std::fabs(hsb.brightness - ref[2]), 1e-9) << r << " " << g << " " << b;
    EXPECT_GE(hsb.hue, 0);
    EXPECT_LE(hsb.hue, 359);
  }
  EXPECT_EQ(lines, 32 * 32 * 32);
}

}  // namespace
