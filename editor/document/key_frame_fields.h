// The key-frame attributes that differ and blend field by field: one row per difference bit with the
// record fields it covers and how they blend, read by the difference mask and by each frame's
// interpolation; and the field sets an Animation preset copies, by their difference bits.
#pragma once

#include <cstdint>
#include <tuple>

#include "editor/document/key_frame_interpolator.h"
#include "title/title_field_groups.h"

namespace editor {

enum class Blend {
  Linear,       // every number on its own, colours component by component
  ThroughRgb,   // colours through their red, green and blue
  FocalLength,  // the field of view through the focal length of a 35 mm frame
};

template <typename Group>
struct KeyFrameRow {
  std::uint32_t bit;
  Group fields;
  Blend blend = Blend::Linear;
};
template <typename Group>
KeyFrameRow(std::uint32_t, Group, Blend) -> KeyFrameRow<Group>;
template <typename Group>
KeyFrameRow(std::uint32_t, Group) -> KeyFrameRow<Group>;

// The lights, the texture wrap and the background colour differ only under conditions of their own; the
// difference mask and the interpolation handle them beside these rows.
inline constexpr std::tuple kKeyFrameRows{
    KeyFrameRow{kDiffExtrusion, title::field_group(&title::TitleRecord::extrusion)},
    KeyFrameRow{kDiffBevel, title::kBevelFields},
    KeyFrameRow{kDiffSurface, title::field_group(&title::TitleRecord::surfaceColor, &title::TitleRecord::transparency),
                Blend::ThroughRgb},
    KeyFrameRow{kDiffShininess, title::field_group(&title::TitleRecord::shininess)},
    KeyFrameRow{kDiffSpecular, title::field_group(&title::TitleRecord::specularColor), Blend::ThroughRgb},
    KeyFrameRow{kDiffOrientation, title::field_group(&title::TitleRecord::orientation)},
    KeyFrameRow{kDiffPosition, title::field_group(&title::TitleRecord::position)},
    KeyFrameRow{kDiffCameraZ, title::field_group(&title::TitleRecord::cameraZ)},
    KeyFrameRow{kDiffFieldOfView, title::field_group(&title::TitleRecord::fieldOfView), Blend::FocalLength},
    KeyFrameRow{kDiffAmbient, title::field_group(&title::TitleRecord::ambientColor)},
};

// Differences that make the two ends distinct by themselves; the others only when they are more than
// whole turns, or for lights and texture origins as found.
constexpr std::uint32_t kDiffDistinctOnChange = kDiffExtrusion | kDiffBevel | kDiffSurface | kDiffShininess |
                                                kDiffPosition | kDiffCameraZ | kDiffFieldOfView | kDiffAmbient |
                                                kDiffBackgroundColour;

constexpr std::uint32_t kDiffEveryLight = 0xFu;
// The difference bits for which an Animation preset copies each field set.
constexpr std::uint32_t kDiffShapeBits = kDiffExtrusion | kDiffBevel;
constexpr std::uint32_t kDiffLitSurfaceBits = kDiffSurface | kDiffShininess | kDiffSpecular |
                                              kDiffEveryLight * kDiffLightPlacement |
                                              kDiffEveryLight * kDiffLightColour | kDiffAmbient;
constexpr std::uint32_t kDiffLocationBits = kDiffOrientation | kDiffPosition | kDiffCameraZ | kDiffFieldOfView;

}  // namespace editor
