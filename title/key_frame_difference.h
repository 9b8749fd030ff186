// The key-frame difference mask: which attributes differ between a title's two key frames. The editor's
// key-frame code computes it and interpolates by it; the renderer applies the same bits to its scene.
#pragma once

#include <cstdint>

namespace title::key_frame {

// Key-frame difference bits.
enum KeyFrameDifference : std::uint32_t {
  kDiffExtrusion = 0x1,
  kDiffBevel = 0x2,
  kDiffSurface = 0x4,
  kDiffShininess = 0x8,
  kDiffSpecular = 0x10,
  kDiffOrientation = 0x20,
  kDiffPosition = 0x40,
  kDiffCameraZ = 0x80,
  kDiffFieldOfView = 0x100,
  kDiffLightPlacement = 0x200,  // << light index
  kDiffLightColour = 0x2000,    // << light index
  kDiffAmbient = 0x20000,
  kDiffTextureWrap = 0x40000,
  kDiffBackgroundColour = 0x80000,
  kDiffDistinctEnds = 0x80000000u,
};
// The four lights, as a factor of kDiffLightPlacement or kDiffLightColour.
constexpr std::uint32_t kDiffEveryLight = 0xFu;

}  // namespace title::key_frame
