// What a renderer takes again from a title's record after fields of it changed. Whoever changes a title (an
// edit, undo, a paste, a preset, a thumbnail, a key frame) names the parts of the scene that follow the
// changed fields as one set, and the renderer applies the set in one fixed order
// (CD3DRender::ApplySceneUpdates). The rows of title_field_groups.h give each group of fields its set.
//
//   SceneUpdates u = title::kShapeFields.scene | update(SceneUpdate::LightColour, light);
//   renderer.ApplySceneUpdates(u);
#pragma once

#include <cstdint>
#include <optional>

namespace title {

// How much of a title's mesh a rebuild redoes, from everything to the extrusion alone.
enum BuildLevel : int {
  kBuildNewCells = 0,      // new text: the character cells are made again
  kBuildGlyphs = 1,        // new face or style: every glyph is read again
  kBuildFromFlatten = 2,   // same outlines, new curve steps
  kBuildFromBevel = 3,     // same outlines, new bevel
  kBuildFromExtrusion = 4  // same bevel, new depth
};

// One part of the scene that follows the record. The light parts name one light each (update() takes its
// index); a part that covers another makes it redundant (orientation covers position, placement covers a
// light's position, a rebuild covers the title colour).
enum class SceneUpdate : int {
  TitlePosition,
  LightPosition,
  TitleOrientation,  // scale, rotation and position
  TitleColour,
  SpecularColour,
  Shininess,
  AmbientLight,
  LightColour,
  LightType,
  LightPlacement,  // turned, then placed
  EnableLight,
  DisableLight,
  CameraPosition,
  CameraAngle,  // the field of view: applies at every render by itself
  Camera,       // the camera group's two hooks
  BackgroundColour,
  BackgroundSwitch,  // shown as the switch says; with BackgroundImage, as it said before the picture loaded
  BackgroundImage,   // the picture loaded again, and shown when it loads
  TextureWrap,
  Texture,      // the picture loaded again, and shown when it loads
  ShowTexture,  // with Texture: after the picture loaded
  HideTexture,
  RenderState,
  AllSettings,  // the whole record again; no other part is looked at
  Lights,       // each light switched from its `on`; colour, type and placement of those that are on
};
constexpr int kSceneUpdateCount = static_cast<int>(SceneUpdate::Lights) + 1;

// A set of parts and at most one rebuild, as bits: one per part, four for each light part, and five rebuild
// bits where a level sets its own and those of the levels above it, so that joining two sets keeps the
// larger rebuild.
using SceneUpdates = std::uint64_t;

constexpr bool is_light_part(SceneUpdate part) {
  switch (part) {
    case SceneUpdate::LightPosition:
    case SceneUpdate::LightColour:
    case SceneUpdate::LightType:
    case SceneUpdate::LightPlacement:
    case SceneUpdate::EnableLight:
    case SceneUpdate::DisableLight: return true;
    default: return false;
  }
}

namespace detail {
constexpr int kRebuildShift = kSceneUpdateCount - 6;  // after the title parts
constexpr int kLightShift = 32;
constexpr int title_bit(SceneUpdate part) {
  int bit = 0;
  for (int p = 0; p < static_cast<int>(part); ++p) bit += is_light_part(static_cast<SceneUpdate>(p)) ? 0 : 1;
  return bit;
}
constexpr int light_bit(SceneUpdate part) {
  int bit = 0;
  for (int p = 0; p < static_cast<int>(part); ++p) bit += is_light_part(static_cast<SceneUpdate>(p)) ? 4 : 0;
  return kLightShift + bit;
}
}  // namespace detail

// The set of one part (of light `light` for a light part).
constexpr SceneUpdates update(SceneUpdate part, int light = 0) {
  return is_light_part(part) ? SceneUpdates{1} << (detail::light_bit(part) + (light & 3))
                             : SceneUpdates{1} << detail::title_bit(part);
}

constexpr bool has(SceneUpdates set, SceneUpdate part, int light = 0) { return (set & update(part, light)) != 0; }

// A set of parts of light 0 (light parts only) as the same parts of light `light`.
constexpr SceneUpdates of_light(SceneUpdates lightZeroParts, int light) { return lightZeroParts << (light & 3); }

// The set of a rebuild from `level`.
constexpr SceneUpdates rebuild(BuildLevel level) {
  return ((SceneUpdates{1} << (kBuildFromExtrusion - level + 1)) - 1) << detail::kRebuildShift;
}

// The level a set rebuilds from, if it rebuilds.
constexpr std::optional<BuildLevel> rebuild_level(SceneUpdates set) {
  for (int level = kBuildNewCells; level <= kBuildFromExtrusion; ++level)
    if (set & (SceneUpdates{1} << (detail::kRebuildShift + kBuildFromExtrusion - level)))
      return static_cast<BuildLevel>(level);
  return std::nullopt;
}

static_assert(detail::title_bit(SceneUpdate::Lights) + 1 == detail::kRebuildShift);
static_assert(detail::kRebuildShift + 5 <= detail::kLightShift);
static_assert(detail::light_bit(SceneUpdate::DisableLight) + 4 <= 64);
static_assert(rebuild_level(rebuild(kBuildFromBevel) | rebuild(kBuildFromExtrusion)) == kBuildFromBevel);
static_assert(rebuild_level(update(SceneUpdate::Lights)) == std::nullopt);
static_assert(of_light(update(SceneUpdate::LightColour) | update(SceneUpdate::EnableLight), 3) ==
              (update(SceneUpdate::LightColour, 3) | update(SceneUpdate::EnableLight, 3)));

}  // namespace title
