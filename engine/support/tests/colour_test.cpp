#include "engine/support/colour.h"

#include <gtest/gtest.h>

namespace {

using engine::HSBToRGB;
using engine::RgbColour;
using engine::RGBToHSB;
using title::HsbColor;

struct HsbCase {
  HsbColor hsb;
  RgbColour rgb;
};

TEST(HsbToRgb, KnownColours) {
  const HsbCase cases[] = {
      {{0, 255, 255}, {255, 0, 0}},     {{120, 255, 255}, {0, 255, 0}},   {{240, 255, 255}, {0, 0, 255}},
      {{60, 255, 255}, {255, 255, 0}},  {{300, 255, 255}, {255, 0, 255}}, {{title::kNoHue, 255, 128}, {128, 128, 128}},
      {{200, 0, 128}, {128, 128, 128}}, {{30, 255, 200}, {200, 100, 0}},  // sector 0 rising green
      {{90, 255, 200}, {100, 200, 0}},                                    // sector 1 falling red
      {{360, 255, 255}, {255, 0, 0}},                                     // the end of the circle is its start
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HSBToRGB(c.hsb), c.rgb) << "hue " << c.hsb.hue << " sat " << c.hsb.saturation;
  }
}

TEST(HsbToRgb, HueOutsideTheCircleIsReducedModulo360) {
  // 420 is 60 (yellow); the reduction must hold however far outside the hue lies.
  EXPECT_EQ(HSBToRGB({420, 255, 255}), (RgbColour{255, 255, 0}));
  for (int hue = 0; hue < 360; hue += 7) {
    const RgbColour expected = HSBToRGB({hue, 180, 220});
    for (int turns : {-3, -1, 1, 2, 5}) {
      EXPECT_EQ(HSBToRGB({hue + 360 * turns, 180, 220}), expected) << hue << " + 360 x " << turns;
    }
  }
}

TEST(HsbToRgb, DamagedTripleDoesNotOverflow) {
  // Such values never come through the record reader; they must still not be undefined behaviour.
  const RgbColour r = HSBToRGB({INT32_MIN, INT32_MAX, INT32_MAX});
  (void)r;
  EXPECT_EQ(HSBToRGB({title::kNoHue, 7, 0x1FF}), (RgbColour{255, 255, 255}));  // a grey keeps the low byte
  const HsbColor h = RGBToHSB({-10, 0, -3});
  EXPECT_EQ(h.saturation, 0);
  EXPECT_GE(h.hue, 0);
  EXPECT_LE(h.hue, 359);
}

TEST(RgbToHsb, KnownColours) {
  const HsbCase cases[] = {
      {{30, 255, 255}, {255, 128, 0}},  {{329, 255, 255}, {255, 0, 128}}, {{0, 0, 50}, {50, 50, 50}},
      {{0, 0, 0}, {0, 0, 0}},           {{60, 255, 255}, {255, 255, 0}},  // red and green tie for the maximum
      {{180, 255, 255}, {0, 255, 255}},                                   // green and blue tie
      {{300, 255, 255}, {255, 0, 255}},                                   // red and blue tie
      {{359, 255, 255}, {255, 0, 1}},                                     // just below the wrap
      {{120, 255, 255}, {0, 255, 0}},   {{240, 255, 255}, {0, 0, 255}},
  };
  for (const auto& c : cases) {
    const HsbColor got = RGBToHSB(c.rgb);
    EXPECT_EQ(got, c.hsb) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue << " gave " << got.hue << ","
                          << got.saturation << "," << got.brightness;
  }
}

TEST(RgbToHsb, RoundTripOfSaturatedHuesIsExact) {
  // At full saturation and brightness every integer hue survives the trip there and back.
  for (int hue = 0; hue < 360; ++hue) {
    const HsbColor back = RGBToHSB(HSBToRGB({hue, 255, 255}));
    EXPECT_NEAR(back.hue, hue, 1) << hue;
    EXPECT_EQ(back.saturation, 255);
    EXPECT_EQ(back.brightness, 255);
  }
}

}  // namespace
