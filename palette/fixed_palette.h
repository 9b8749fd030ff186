// The three fixed uniform palettes (type 0: 8x8x4 levels, 1: 6x6x6, 2: 6x7x6) and their level arithmetic,
// used by pal_GetCommPal and pal_GetDiffusionData.
#pragma once

#include <array>
#include <cstdint>

namespace pal {

struct FixedPaletteType {
  int red_levels, green_levels, blue_levels;
  int red_step, green_step, blue_step;  // index = red_step * r + green_step * g + b
  int entries;
};

// Types other than 1 and 2 are type 0.
const FixedPaletteType& fixed_palette_type(int type);
// The value of each level of a channel with n levels (the remainder of 255 / (n - 1) spread evenly).
std::array<std::uint8_t, 8> level_values(int levels);
// The nearest level of an 8-bit value; a value half-way goes to the upper level.
int level_of(int value, int levels);

}  // namespace pal
