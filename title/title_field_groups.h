// The title record's attribute groups (shape, light and colour, texture, camera, background, text,
// placement), each stated once as a row: its fields as member pointers, the undo group that records them,
// the key-frame difference bits that say they differ (and how they blend from one key frame to the
// other), and what the renderer takes again after they changed. Undo, key-frame copies and interpolation,
// pastes, presets and the default title loop over these rows, so a new field of a group is one row here.
// A holder that keeps its own copy of a group's values (a preset item, a gallery style) pairs its members
// with the record's, and that list is checked against the group when compiling.
#pragma once

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "title/key_frame_difference.h"
#include "title/scene_update.h"
#include "title/title_record.h"
#include "title/undo_groups.h"

namespace title {

// How a field passes from one key frame to the other.
enum class Blend {
  Linear,       // every number on its own, colours component by component
  ThroughRgb,   // colours through their red, green and blue
  FocalLength,  // the field of view through the focal length of a 35 mm frame
};

template <typename... T>
struct FieldGroup {
  std::tuple<T TitleRecord::*...> fields;
  std::int32_t undo = 0;        // UndoGroup bits
  std::uint32_t keyFrame = 0;   // key-frame difference bits
  Blend blend = Blend::Linear;  // of a row with one key-frame bit
  SceneUpdates scene = 0;

  constexpr FieldGroup recorded_by(std::int32_t groups) const {
    FieldGroup g = *this;
    g.undo = groups;
    return g;
  }
  constexpr FieldGroup keyed(std::uint32_t bits, Blend how = Blend::Linear) const {
    FieldGroup g = *this;
    g.keyFrame = bits;
    g.blend = how;
    return g;
  }
  constexpr FieldGroup shown_by(SceneUpdates updates) const {
    FieldGroup g = *this;
    g.scene = updates;
    return g;
  }
  // The level a rebuild of the row's fields starts from; a row that rebuilds nothing does not compile
  // where the level is asked for in a constant expression.
  constexpr BuildLevel rebuilds_from() const {
    const std::optional<BuildLevel> level = rebuild_level(scene);
    if (!level) throw "the row rebuilds nothing";
    return *level;
  }

  // Calls f with each member pointer of the group, in order.
  template <typename F>
  constexpr void each(F&& f) const {
    std::apply([&](auto... m) { (f(m), ...); }, fields);
  }
  template <typename M>
  constexpr bool has_field(M TitleRecord::*m) const {
    bool found = false;
    each([&](auto f) {
      if constexpr (std::is_same_v<decltype(f), M TitleRecord::*>) found = found || f == m;
    });
    return found;
  }
  void copy(TitleRecord& to, const TitleRecord& from) const {
    each([&](auto m) { to.*m = from.*m; });
  }
  bool same(const TitleRecord& a, const TitleRecord& b) const {
    bool equal = true;
    each([&](auto m) { equal = equal && a.*m == b.*m; });
    return equal;
  }
  // Every field value-initialised: zeros, and images empty.
  void clear(TitleRecord& r) const {
    each([&](auto m) { r.*m = {}; });
  }
};

template <typename... T>
constexpr FieldGroup<T...> field_group(T TitleRecord::*... m) {
  return {{m...}};
}

// The fields of every group in order; the undo groups, key-frame bits and scene updates of them all.
template <typename... A, typename... B>
constexpr FieldGroup<A..., B...> join(const FieldGroup<A...>& a, const FieldGroup<B...>& b) {
  return {std::tuple_cat(a.fields, b.fields), a.undo | b.undo, a.keyFrame | b.keyFrame, Blend::Linear,
          a.scene | b.scene};
}
template <typename A, typename B, typename... More>
constexpr auto join(const A& a, const B& b, const More&... more) {
  return join(join(a, b), more...);
}

// One member of a holder and the record member it copies.
template <typename Holder, typename T>
using MirrorRow = std::pair<T Holder::*, T TitleRecord::*>;

template <typename Holder, typename T>
constexpr MirrorRow<Holder, T> mirror_row(T Holder::*own, T TitleRecord::*record) {
  return {own, record};
}

template <typename Holder, typename... T>
struct FieldMirror {
  std::tuple<MirrorRow<Holder, T>...> rows;

  void take(Holder& h, const TitleRecord& r) const {
    std::apply([&](auto... p) { ((h.*p.first = r.*p.second), ...); }, rows);
  }
  void put(TitleRecord& r, const Holder& h) const {
    std::apply([&](auto... p) { ((r.*p.second = h.*p.first), ...); }, rows);
  }
  // True when the record side lists exactly the group's fields, in the group's order.
  template <typename... G>
  constexpr bool mirrors(const FieldGroup<G...>& group) const {
    if constexpr (!std::is_same_v<std::tuple<T...>, std::tuple<G...>>) {
      return false;
    } else {
      return std::apply([](auto... p) { return std::tuple{p.second...}; }, rows) == group.fields;
    }
  }
};

template <typename Holder, typename... T>
constexpr FieldMirror<Holder, T...> field_mirror(MirrorRow<Holder, T>... rows) {
  return {{rows...}};
}

// Shape: a new extrusion rebuilds from the extrusion stage, the rest from the bevel.
inline constexpr auto kExtrusionFields = field_group(&TitleRecord::extrusion)
                                             .recorded_by(kGroupShape)
                                             .keyed(key_frame::kDiffExtrusion)
                                             .shown_by(rebuild(kBuildFromExtrusion));
inline constexpr auto kEdgeStyleFields =
    field_group(&TitleRecord::edgeStyle).recorded_by(kGroupShape).shown_by(rebuild(kBuildFromBevel));
inline constexpr auto kBevelFields =
    field_group(&TitleRecord::bevelBorder, &TitleRecord::bevelDepth, &TitleRecord::bevelIntensity)
        .recorded_by(kGroupShape)
        .keyed(key_frame::kDiffBevel)
        .shown_by(rebuild(kBuildFromBevel));
inline constexpr auto kShapeFields = join(kExtrusionFields, kEdgeStyleFields, kBevelFields);

// Surface and lights.
inline constexpr auto kShininessFields = field_group(&TitleRecord::shininess)
                                             .recorded_by(kGroupLightColour)
                                             .keyed(key_frame::kDiffShininess)
                                             .shown_by(update(SceneUpdate::Shininess));
inline constexpr auto kSurfaceColourFields = field_group(&TitleRecord::surfaceColor, &TitleRecord::transparency)
                                                 .recorded_by(kGroupLightColour)
                                                 .keyed(key_frame::kDiffSurface, Blend::ThroughRgb)
                                                 .shown_by(update(SceneUpdate::TitleColour));
inline constexpr auto kSpecularFields = field_group(&TitleRecord::specularColor)
                                            .recorded_by(kGroupLightColour)
                                            .keyed(key_frame::kDiffSpecular, Blend::ThroughRgb)
                                            .shown_by(update(SceneUpdate::SpecularColour));
inline constexpr auto kAmbientFields = field_group(&TitleRecord::ambientColor)
                                           .recorded_by(kGroupLightColour)
                                           .keyed(key_frame::kDiffAmbient)
                                           .shown_by(update(SceneUpdate::AmbientLight));
inline constexpr auto kLightFields = field_group(&TitleRecord::lights)
                                         .recorded_by(kGroupLightColour)
                                         .keyed(key_frame::kDiffEveryLight * key_frame::kDiffLightPlacement |
                                                key_frame::kDiffEveryLight * key_frame::kDiffLightColour)
                                         .shown_by(update(SceneUpdate::Lights));
inline constexpr auto kCurrentLightFields = field_group(&TitleRecord::currentLight).recorded_by(kGroupLightColour);
inline constexpr auto kLegacyAmbientFields = field_group(&TitleRecord::legacyAmbient).recorded_by(kGroupLightColour);

// Surface and lights as a Gallery style gives them; key frames add the current light, undo and the Light &
// Color preset the legacy ambient word, which is not animated.
inline constexpr auto kSurfaceFields =
    join(kShininessFields, kSurfaceColourFields, kSpecularFields, kAmbientFields, kLightFields);
inline constexpr auto kLitSurfaceFields = join(kSurfaceFields, kCurrentLightFields);
inline constexpr auto kLightColourFields = join(kLitSurfaceFields, kLegacyAmbientFields);

// Texture: the state's low word is the wrap's kind; whether the texture shows is the caller's to say.
inline constexpr auto kTextureStateFields =
    field_group(&TitleRecord::textureState).recorded_by(kGroupTexture).shown_by(update(SceneUpdate::TextureWrap));
inline constexpr auto kTextureWrapFields = field_group(&TitleRecord::wrapOrigin, &TitleRecord::wrapAngles,
                                                       &TitleRecord::textureOrigin, &TitleRecord::textureScale)
                                               .recorded_by(kGroupTexture)
                                               .keyed(key_frame::kDiffTextureWrap)
                                               .shown_by(update(SceneUpdate::TextureWrap));
inline constexpr auto kTextureFields = join(kTextureStateFields, kTextureWrapFields);
inline constexpr auto kTextureImageFields =
    field_group(&TitleRecord::texture).recorded_by(kGroupTextureImage).shown_by(update(SceneUpdate::Texture));

// Camera.
inline constexpr auto kCameraHookFields = field_group(&TitleRecord::cameraParamA, &TitleRecord::cameraParamB)
                                              .recorded_by(kGroupCamera)
                                              .shown_by(update(SceneUpdate::Camera));
inline constexpr auto kCameraZFields = field_group(&TitleRecord::cameraZ)
                                           .recorded_by(kGroupCamera)
                                           .keyed(key_frame::kDiffCameraZ)
                                           .shown_by(update(SceneUpdate::CameraPosition));
inline constexpr auto kFieldOfViewFields = field_group(&TitleRecord::fieldOfView)
                                               .recorded_by(kGroupCamera)
                                               .keyed(key_frame::kDiffFieldOfView, Blend::FocalLength)
                                               .shown_by(update(SceneUpdate::CameraAngle));
inline constexpr auto kLensFields = join(kCameraZFields, kFieldOfViewFields);
inline constexpr auto kCameraFields = join(kCameraHookFields, kLensFields);

// Background.
inline constexpr auto kBackgroundSwitchFields = field_group(&TitleRecord::backgroundImageOn)
                                                    .recorded_by(kGroupBackgroundColour)
                                                    .shown_by(update(SceneUpdate::BackgroundSwitch));
inline constexpr auto kBackgroundColourFields = field_group(&TitleRecord::backgroundColor)
                                                    .recorded_by(kGroupBackgroundColour)
                                                    .keyed(key_frame::kDiffBackgroundColour)
                                                    .shown_by(update(SceneUpdate::BackgroundColour));
inline constexpr auto kBackgroundFields = join(kBackgroundSwitchFields, kBackgroundColourFields);
inline constexpr auto kBackgroundImageFields = field_group(&TitleRecord::backgroundImage)
                                                   .recorded_by(kGroupBackgroundImage)
                                                   .shown_by(update(SceneUpdate::BackgroundImage));

// Text: new characters make the cells again, a new face or style reads the glyphs again.
inline constexpr auto kCharacterFields =
    field_group(&TitleRecord::charCount, &TitleRecord::chars).recorded_by(kGroupText).shown_by(rebuild(kBuildNewCells));
inline constexpr auto kFontFields =
    field_group(&TitleRecord::faceName, &TitleRecord::style).recorded_by(kGroupText).shown_by(rebuild(kBuildGlyphs));
inline constexpr auto kTextFields = join(kCharacterFields, kFontFields);
inline constexpr auto kSpacingFields =
    field_group(&TitleRecord::spacing).recorded_by(kGroupSpacing).shown_by(rebuild(kBuildFromExtrusion));

// Where the title stands and which way it faces; placement adds its scale.
inline constexpr auto kPositionFields = field_group(&TitleRecord::position)
                                            .recorded_by(kGroupPlacement)
                                            .keyed(key_frame::kDiffPosition)
                                            .shown_by(update(SceneUpdate::TitlePosition));
inline constexpr auto kOrientationFields = field_group(&TitleRecord::orientation)
                                               .recorded_by(kGroupPlacement)
                                               .keyed(key_frame::kDiffOrientation)
                                               .shown_by(update(SceneUpdate::TitleOrientation));
inline constexpr auto kScaleFields =
    field_group(&TitleRecord::scale).recorded_by(kGroupPlacement).shown_by(update(SceneUpdate::TitleOrientation));
inline constexpr auto kLocationFields = join(kPositionFields, kOrientationFields);
inline constexpr auto kPlacementFields = join(kLocationFields, kScaleFields);

// The picture's extent (HIMETRIC), which sizes the view.
inline constexpr auto kExtentFields =
    field_group(&TitleRecord::extentX, &TitleRecord::extentY).recorded_by(kGroupDimensions);

// How the mesh is built and drawn; no command of the editor changes these but the texture filter flag.
inline constexpr auto kTitleSizeFields = field_group(&TitleRecord::titleSize);
inline constexpr auto kBuildFields =
    join(kTitleSizeFields, field_group(&TitleRecord::curveSteps, &TitleRecord::lineSteps, &TitleRecord::roundSteps,
                                       &TitleRecord::insetFraction, &TitleRecord::renderFlags,
                                       &TitleRecord::creaseSharp, &TitleRecord::creaseSmooth));

// Every field of the record, in the order of its declaration (checked below by the record's size).
inline constexpr auto kRecordFields = field_group(
    &TitleRecord::recordSize, &TitleRecord::charCount, &TitleRecord::chars, &TitleRecord::faceName, &TitleRecord::style,
    &TitleRecord::titleSize, &TitleRecord::spacing, &TitleRecord::curveSteps, &TitleRecord::lineSteps,
    &TitleRecord::extrusion, &TitleRecord::bevelBorder, &TitleRecord::bevelDepth, &TitleRecord::roundSteps,
    &TitleRecord::insetFraction, &TitleRecord::renderFlags, &TitleRecord::creaseSharp, &TitleRecord::creaseSmooth,
    &TitleRecord::edgeStyle, &TitleRecord::shininess, &TitleRecord::surfaceColor, &TitleRecord::transparency,
    &TitleRecord::specularColor, &TitleRecord::position, &TitleRecord::orientation, &TitleRecord::backgroundColor,
    &TitleRecord::backgroundImageOn, &TitleRecord::lights, &TitleRecord::currentLight, &TitleRecord::legacyAmbient,
    &TitleRecord::cameraParamA, &TitleRecord::cameraParamB, &TitleRecord::cameraZ, &TitleRecord::fieldOfView,
    &TitleRecord::textureState, &TitleRecord::texture, &TitleRecord::scale, &TitleRecord::bevelIntensity,
    &TitleRecord::ambientColor, &TitleRecord::backgroundImage, &TitleRecord::extentX, &TitleRecord::extentY,
    &TitleRecord::wrapOrigin, &TitleRecord::wrapAngles, &TitleRecord::textureOrigin, &TitleRecord::textureScale);

// Where the group's fields end when laid out in order with their alignment: a field left out of
// kRecordFields makes them end before the record does. (The record has no tail padding; a field that gave
// it some would have to be matched here.)
template <typename... T>
constexpr std::size_t laid_out_end(const FieldGroup<T...>&) {
  std::size_t end = 0;
  ((end = (end + alignof(T) - 1) / alignof(T) * alignof(T) + sizeof(T)), ...);
  return end;
}
static_assert(laid_out_end(kRecordFields) == sizeof(TitleRecord), "kRecordFields lists every field of TitleRecord");

// The groups an undo step copies field by field (rows of a snapshot); images, extent and the animation
// settings it keeps its own way.
inline constexpr std::tuple kUndoRows{kShapeFields,      kLightColourFields, kTextureFields, kCameraFields,
                                      kBackgroundFields, kTextFields,        kSpacingFields, kPlacementFields};

// What the renderer takes again after the rows of the undo groups `groups` were restored.
constexpr SceneUpdates undo_updates(std::int32_t groups) {
  SceneUpdates u = 0;
  std::apply([&](const auto&... row) { ((u |= (groups & row.undo) ? row.scene : 0), ...); }, kUndoRows);
  return u;
}

// The attributes both key frames share (with each light's switch and type, which are parts of a light).
inline constexpr auto kSharedFields =
    join(kTextFields, kTitleSizeFields, kSpacingFields, kEdgeStyleFields, kCurrentLightFields, kScaleFields,
         kExtentFields, kBackgroundSwitchFields, kTextureStateFields);

// The attributes that differ and blend field by field, one row per difference bit. The lights, the texture
// wrap and the background colour differ only under conditions of their own; the difference mask and the
// interpolation handle them beside these rows.
inline constexpr std::tuple kKeyFrameRows{
    kExtrusionFields,   kBevelFields,    kSurfaceColourFields, kShininessFields,   kSpecularFields,
    kOrientationFields, kPositionFields, kCameraZFields,       kFieldOfViewFields, kAmbientFields};

// What the renderer takes again for the difference bits of `mask` (a key frame shown or a frame blended).
constexpr SceneUpdates key_frame_updates(std::uint32_t mask) {
  SceneUpdates u = 0;
  std::apply([&](const auto&... row) { ((u |= (mask & row.keyFrame) ? row.scene : 0), ...); }, kKeyFrameRows);
  for (int i = 0; i < 4; ++i) {
    if (mask & (key_frame::kDiffLightPlacement << i)) u |= update(SceneUpdate::LightPlacement, i);
    if (mask & (key_frame::kDiffLightColour << i)) u |= update(SceneUpdate::LightColour, i);
  }
  if (mask & key_frame::kDiffTextureWrap) u |= kTextureWrapFields.scene;
  if (mask & key_frame::kDiffBackgroundColour) u |= kBackgroundColourFields.scene;
  return u;
}

}  // namespace title
