// The title record's attribute groups (shape, light and colour, texture, camera, background, text,
// placement), each stated once as a list of member pointers. Undo groups, key-frame copies and
// interpolation, preset items, pastes and the default title loop over these lists, so a new field of a
// group is one row here. A holder that keeps its own copy of a group's values (a preset item, a gallery
// style) pairs its members with the record's, and that list is checked against the group when compiling.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "title/title_record.h"

namespace title {

template <typename... T>
struct FieldGroup {
  std::tuple<T TitleRecord::*...> fields;

  // Calls f with each member pointer of the group, in order.
  template <typename F>
  constexpr void each(F&& f) const {
    std::apply([&](auto... m) { (f(m), ...); }, fields);
  }
  void copy(TitleRecord& to, const TitleRecord& from) const {
    each([&](auto m) { to.*m = from.*m; });
  }
  bool same(const TitleRecord& a, const TitleRecord& b) const {
    bool equal = true;
    each([&](auto m) { equal = equal && a.*m == b.*m; });
    return equal;
  }
};

template <typename... T>
constexpr FieldGroup<T...> field_group(T TitleRecord::*... m) {
  return {{m...}};
}

template <typename... A, typename... B>
constexpr FieldGroup<A..., B...> join(const FieldGroup<A...>& a, const FieldGroup<B...>& b) {
  return {std::tuple_cat(a.fields, b.fields)};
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

inline constexpr auto kBevelFields =
    field_group(&TitleRecord::bevelBorder, &TitleRecord::bevelDepth, &TitleRecord::bevelIntensity);
inline constexpr auto kShapeFields = join(field_group(&TitleRecord::extrusion, &TitleRecord::edgeStyle), kBevelFields);

// Surface and lights as a Gallery style gives them; key frames add the current light, undo and the Light &
// Color preset the legacy ambient word, which is not animated.
inline constexpr auto kSurfaceFields =
    field_group(&TitleRecord::shininess, &TitleRecord::surfaceColor, &TitleRecord::transparency,
                &TitleRecord::specularColor, &TitleRecord::ambientColor, &TitleRecord::lights);
inline constexpr auto kLitSurfaceFields = join(kSurfaceFields, field_group(&TitleRecord::currentLight));
inline constexpr auto kLightColourFields = join(kLitSurfaceFields, field_group(&TitleRecord::legacyAmbient));

inline constexpr auto kTextureWrapFields = field_group(&TitleRecord::wrapOrigin, &TitleRecord::wrapAngles,
                                                       &TitleRecord::textureOrigin, &TitleRecord::textureScale);
inline constexpr auto kTextureFields = join(field_group(&TitleRecord::textureState), kTextureWrapFields);

inline constexpr auto kLensFields = field_group(&TitleRecord::cameraZ, &TitleRecord::fieldOfView);
inline constexpr auto kCameraFields =
    join(field_group(&TitleRecord::cameraParamA, &TitleRecord::cameraParamB), kLensFields);

inline constexpr auto kBackgroundColourFields = field_group(&TitleRecord::backgroundColor);
inline constexpr auto kBackgroundFields = join(field_group(&TitleRecord::backgroundImageOn), kBackgroundColourFields);

inline constexpr auto kTextFields =
    field_group(&TitleRecord::charCount, &TitleRecord::chars, &TitleRecord::faceName, &TitleRecord::style);
inline constexpr auto kSpacingFields = field_group(&TitleRecord::spacing);

// Where the title stands and which way it faces; placement adds its scale.
inline constexpr auto kLocationFields = field_group(&TitleRecord::position, &TitleRecord::orientation);
inline constexpr auto kPlacementFields = join(kLocationFields, field_group(&TitleRecord::scale));

}  // namespace title
