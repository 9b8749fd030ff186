// Conversion between the hue/saturation/brightness triples that a TitleRecord stores and the red, green and
// blue the scene uses. Called by the renderer, the key-frame interpolation and the colour controls.
// Integer arithmetic with truncating division, so results match titles made before exactly.
#pragma once

#include <cstdint>

#include "title/title_record.h"

namespace engine {

// Each channel 0..255.
struct RgbColour {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// Hue title::kNoHue or saturation 0 give a grey of the brightness; any other hue is taken modulo 360.
RgbColour HSBToRGB(const title::HsbColor& hsb);

// A grey gives hue 0 and saturation 0; hue is kept within 0..359.
title::HsbColor RGBToHSB(const RgbColour& rgb);

}  // namespace engine
