#include "engine/support/colour.h"

namespace engine {

RgbColour HSBToRGB(const title::HsbColor& hsb) {
  // 64-bit intermediates: a damaged triple must not overflow; valid triples give the 32-bit results.
  const std::int64_t b = hsb.brightness;
  const std::int64_t s = hsb.saturation;
  if (hsb.hue == title::kNoHue || s == 0) {
    const std::int32_t grey = hsb.brightness & 0xFF;
    return {grey, grey, grey};
  }
  std::int64_t hue = hsb.hue % 360;
  if (hue < 0) hue += 360;
  const std::int64_t sector = hue / 60;
  const std::int64_t f = hue % 60;
  const std::int64_t bs = b * s / 255;
  const auto p = static_cast<std::int32_t>(b - bs);
  const std::int64_t m = bs * f / 60;
  const auto q = static_cast<std::int32_t>(b - m);
  const auto t = static_cast<std::int32_t>(p + m);
  const auto v = static_cast<std::int32_t>(b);
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

title::HsbColor RGBToHSB(const RgbColour& rgb) {
  enum Channel { kRed, kGreen, kBlue };
  struct Ranked {
    Channel channel;
    std::int32_t value;
  };
  // Red wins a tie with blue; green joins as maximum only when strictly above.
  Ranked hi = rgb.red >= rgb.blue ? Ranked{kRed, rgb.red} : Ranked{kBlue, rgb.blue};
  Ranked lo = rgb.red >= rgb.blue ? Ranked{kBlue, rgb.blue} : Ranked{kRed, rgb.red};
  Ranked max, mid, min;
  if (rgb.green >= lo.value) {
    if (rgb.green > hi.value) {
      max = {kGreen, rgb.green};
      mid = hi;
    } else {
      max = hi;
      mid = {kGreen, rgb.green};
    }
    min = lo;
  } else {
    max = hi;
    mid = lo;
    min = {kGreen, rgb.green};
  }

  title::HsbColor out;
  out.brightness = max.value;
  if (max.value == min.value) return out;  // a grey: hue 0, saturation 0

  const std::int64_t d = std::int64_t{max.value} - min.value;
  const std::int64_t up = (std::int64_t{mid.value} - min.value) * 60 / d;
  const std::int64_t down = (std::int64_t{max.value} - mid.value) * 60 / d;
  // Channels are 0..255, so max is above 0 here; a damaged colour must still not divide by zero.
  out.saturation = max.value > 0 ? static_cast<std::int32_t>(d * 255 / max.value) : 0;
  std::int64_t hue;
  switch (max.channel) {
    case kRed: hue = mid.channel == kBlue ? 300 + down : up; break;
    case kGreen: hue = mid.channel == kBlue ? 120 + up : 60 + down; break;
    default: hue = mid.channel == kGreen ? 180 + down : 240 + up; break;
  }
  if (hue < 0) hue = 0;
  if (hue >= 360) hue = 359;
  out.hue = static_cast<std::int32_t>(hue);
  return out;
}

}  // namespace engine
