// The key-frame attributes that differ and blend field by field are the rows of title::kKeyFrameRows (each
// with its difference bit and its blend); here the differences that make the two ends distinct, and the
// field sets an Animation preset copies, each with the difference bits that carry it.
#pragma once

#include <cstdint>
#include <tuple>

#include "editor/document/key_frame_interpolator.h"
#include "title/title_field_groups.h"

namespace editor {

// Differences that make the two ends distinct by themselves; the others only when they are more than
// whole turns, or for lights and texture origins as found.
constexpr std::uint32_t kDiffDistinctOnChange = kDiffExtrusion | kDiffBevel | kDiffSurface | kDiffShininess |
                                                kDiffPosition | kDiffCameraZ | kDiffFieldOfView | kDiffAmbient |
                                                kDiffBackgroundColour;

// Where the title stands and how the camera sees it, as an Animation preset carries them.
inline constexpr auto kAnimatedLocationFields = join(title::kLocationFields, title::kLensFields);
// The field sets an Animation preset copies, each for any of its difference bits.
inline constexpr std::tuple kAnimatedSets{title::kShapeFields, title::kLitSurfaceFields, kAnimatedLocationFields,
                                          title::kTextureWrapFields, title::kBackgroundColourFields};

}  // namespace editor
