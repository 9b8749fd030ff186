// One control of the title view's pages, tool bars and commands as data (an edit row): the record field it
// edits, through a path that may pass the current light or one part of a colour; the unit that turns the
// control's number into the field's value and back; the numbers the control takes; and, from the field's
// row of title/title_field_groups.h, the undo group that records a change and what the renderer takes again.
// The view runs every row down one road (CTitleForgeView::apply); the pages and bars build and refresh their
// controls from the same rows. The rows themselves are in edit_rows.h.
//
//   constexpr EditRow kExtrusion = number_row<path::Field<&TitleRecord::extrusion>, unit::Hundredths>(
//       kIdExtrusionEdit, Control::Edit, title::kExtrusionFields).on(kPageShape).in(0, 32767);
//   view.apply(kExtrusion, 150);   // extrusion 1.5, one undo step of the shape group, rebuilt from level 4
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/support/colour.h"
#include "title/title_field_groups.h"

namespace editor {

using title::TitleRecord;

// An RGB colour as one number (0x00BBGGRR), for the colour dialog's row.
constexpr std::int32_t packed_rgb(const engine::RgbColour& c) {
  return (c.red & 0xFF) | ((c.green & 0xFF) << 8) | ((c.blue & 0xFF) << 16);
}
constexpr engine::RgbColour unpacked_rgb(std::int32_t n) { return {n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF}; }

// How a control's number n reads as a field's value, and which number a value shows.
namespace unit {

constexpr double kPi = 3.14159265358979323846;

struct Whole {
  static constexpr std::int32_t value(std::int32_t n) { return n; }
  static constexpr std::int32_t shown(std::int32_t v) { return v; }
};
// Hundredths as the pages show them: trunc(v * 100 + 0.5).
struct Hundredths {
  static double value(std::int32_t n) { return n * 0.01; }
  static std::int32_t shown(double v) { return static_cast<std::int32_t>(std::trunc(v * 100.0 + 0.5)); }
};
// Hundredths as the Location tool bar and the status texts show them, rounded from a half down:
// floor(v * 100 + 0.5), which differs from the pages' for negative numbers.
struct RoundedHundredths {
  static double value(std::int32_t n) { return n * 0.01; }
  static std::int32_t shown(double v) { return static_cast<std::int32_t>(std::floor(v * 100.0 + 0.5)); }
};
// Whole degrees of an angle in radians, with the sign the Location tool bar shows it with.
template <int Sign>
struct Degrees {
  static double value(std::int32_t n) { return Sign * n * kPi / 180.0; }
  static std::int32_t shown(double a) { return static_cast<std::int32_t>(std::floor(Sign * a * 180.0 / kPi + 0.5)); }
};
// Twentieths: the character size and spacing commands' steps.
struct Twentieths {
  static double value(std::int32_t n) { return n * 0.05; }
  static std::int32_t shown(double v) { return static_cast<std::int32_t>(std::trunc(v * 20.0 + 0.5)); }
};
// The field of view's slider, in fifths of a degree.
struct FifthsOfADegree {
  static double value(std::int32_t n) { return n * 0.2; }
  static std::int32_t shown(double v) { return static_cast<std::int32_t>(std::trunc(v * 5.0 + 0.5)); }
};
// The camera distance's slider, in tenths of the camera's distance (the camera looks from negative z).
struct CameraDistance {
  static double value(std::int32_t n) { return -n * 0.1; }
  static std::int32_t shown(double v) { return static_cast<std::int32_t>(std::trunc(v * -10.0 + 0.5)); }
};
// Shininess 1 and up on a slider from 0.
struct OneMore {
  static constexpr std::int32_t value(std::int32_t n) { return n + 1; }
  static constexpr std::int32_t shown(std::int32_t v) { return v - 1; }
};
// The edge combo's entry: none, or the style of entry n.
struct EdgeChoice {
  static constexpr std::int32_t value(std::int32_t n) { return n == 0 ? title::kEdgeNone : n + 0x100; }
  static constexpr std::int32_t shown(std::int32_t v) { return v & 0xFF; }
};
// The light mode combo's entry: 0 directional, 1 point (any type but 0 is a point light).
struct LightTypeChoice {
  static constexpr std::int32_t value(std::int32_t n) { return n; }
  static constexpr std::int32_t shown(std::int32_t v) { return v != 0 ? 1 : 0; }
};
// A check box: 1 checked.
struct Switch {
  static constexpr std::int32_t value(std::int32_t n) { return n != 0 ? 1 : 0; }
  static constexpr std::int32_t shown(std::int32_t v) { return v != 0 ? 1 : 0; }
};
// A radio button of a group: choosing it gives the field its number I.
template <int I>
struct Choice {
  static constexpr std::int32_t value(std::int32_t) { return I; }
  static constexpr std::int32_t shown(std::int32_t v) { return (v & 3) == I ? 1 : 0; }
};
// A colour picked as red, green and blue (packed_rgb).
struct Rgb {
  static title::HsbColor value(std::int32_t n) { return engine::RGBToHSB(unpacked_rgb(n)); }
  static std::int32_t shown(const title::HsbColor& c) { return packed_rgb(engine::HSBToRGB(c)); }
};

}  // namespace unit

// Where in the record a row's number goes: at(record, light) names the field (light is the light the row
// acts on), `member` the record's member the field belongs to (checked against the row's group).
namespace path {

// get, holds and set of a path that names its field by reference.
template <typename Self>
struct Plain {
  static auto get(const TitleRecord& r, int light) { return Self::at(r, light); }
  template <typename T>
  static bool holds(const TitleRecord& r, int light, const T& v) {
    return Self::at(r, light) == v;
  }
  template <typename T>
  static void set(TitleRecord& r, int light, const T& v) {
    Self::at(r, light) = v;
  }
};

template <auto M>
struct Field : Plain<Field<M>> {
  static constexpr auto member = M;
  template <typename R>
  static auto& at(R& r, int) {
    return r.*M;
  }
};
template <auto M, int I>
struct Element : Plain<Element<M, I>> {
  static constexpr auto member = M;
  template <typename R>
  static auto& at(R& r, int) {
    return (r.*M)[I];
  }
};
// One part (brightness, saturation or hue) of a colour of the record.
template <auto M, auto Part>
struct ColourPart : Plain<ColourPart<M, Part>> {
  static constexpr auto member = M;
  template <typename R>
  static auto& at(R& r, int) {
    return (r.*M).*Part;
  }
  static const title::HsbColor* colour(const TitleRecord& r, int) { return &(r.*M); }
};
template <auto M>
struct LightField : Plain<LightField<M>> {
  static constexpr auto member = &TitleRecord::lights;
  template <typename R>
  static auto& at(R& r, int light) {
    return r.lights[static_cast<std::size_t>(light & 3)].*M;
  }
};
template <auto M, int I>
struct LightElement : Plain<LightElement<M, I>> {
  static constexpr auto member = &TitleRecord::lights;
  template <typename R>
  static auto& at(R& r, int light) {
    return (r.lights[static_cast<std::size_t>(light & 3)].*M)[I];
  }
};
template <auto Part>
struct LightColourPart : Plain<LightColourPart<Part>> {
  static constexpr auto member = &TitleRecord::lights;
  template <typename R>
  static auto& at(R& r, int light) {
    return r.lights[static_cast<std::size_t>(light & 3)].color.*Part;
  }
  static const title::HsbColor* colour(const TitleRecord& r, int light) {
    return &r.lights[static_cast<std::size_t>(light & 3)].color;
  }
};
// Every element of an array field at once (the character size's three scale components).
template <auto M>
struct Every {
  static constexpr auto member = M;
  static auto get(const TitleRecord& r, int) { return (r.*M)[0]; }
  template <typename T>
  static bool holds(const TitleRecord& r, int, const T& v) {
    for (const auto& e : r.*M)
      if (e != v) return false;
    return true;
  }
  template <typename T>
  static void set(TitleRecord& r, int, const T& v) {
    for (auto& e : r.*M) e = v;
  }
};
// The texture state's low word: the wrap's kind (its high bits stay).
struct WrapKind {
  static constexpr auto member = &TitleRecord::textureState;
  static std::int32_t get(const TitleRecord& r, int) { return static_cast<std::int32_t>(r.texture_wrap()); }
  static bool holds(const TitleRecord& r, int light, std::int32_t v) { return get(r, light) == v; }
  static void set(TitleRecord& r, int, std::int32_t v) {
    r.textureState =
        (r.textureState & ~title::kTextureWrapMask) | (static_cast<std::uint32_t>(v) & title::kTextureWrapMask);
  }
};
// Whether the texture shows (the texture state's bit 31 clear); the renderer writes it again as it shows it.
struct TextureShown {
  static constexpr auto member = &TitleRecord::textureState;
  static std::int32_t get(const TitleRecord& r, int) { return r.texture_applied() ? 1 : 0; }
  static bool holds(const TitleRecord& r, int light, std::int32_t v) { return get(r, light) == v; }
  static void set(TitleRecord& r, int, std::int32_t v) {
    if (v != 0) r.textureState &= ~title::kTextureNotApplied;
    else r.textureState |= title::kTextureNotApplied;
  }
};

}  // namespace path

// A path and a unit as four functions of the record; `light` is the light the row acts on.
struct FieldBinding {
  bool (*differs)(const TitleRecord& r, int light, std::int32_t n) = nullptr;  // n would change the field
  void (*write)(TitleRecord& r, int light, std::int32_t n) = nullptr;
  std::int32_t (*shown)(const TitleRecord& r, int light) = nullptr;  // the number the control shows
  // The colour the field is or is a part of (the page's swatch), null for other fields.
  const title::HsbColor* (*colour)(const TitleRecord& r, int light) = nullptr;
};

template <typename P, typename U>
struct Bind {
  using Field = std::remove_cvref_t<decltype(P::get(std::declval<const TitleRecord&>(), 0))>;
  static Field value(std::int32_t n) { return static_cast<Field>(U::value(n)); }
  static bool differs(const TitleRecord& r, int light, std::int32_t n) { return !P::holds(r, light, value(n)); }
  static void write(TitleRecord& r, int light, std::int32_t n) { P::set(r, light, value(n)); }
  static std::int32_t shown(const TitleRecord& r, int light) { return U::shown(P::get(r, light)); }
  static const title::HsbColor* whole_colour(const TitleRecord& r, int light) { return &P::at(r, light); }
  static constexpr FieldBinding binding() {
    FieldBinding b{&differs, &write, &shown, nullptr};
    if constexpr (requires { P::colour(std::declval<const TitleRecord&>(), 0); }) b.colour = &P::colour;
    else if constexpr (std::is_same_v<Field, title::HsbColor>) b.colour = &whole_colour;
    return b;
  }
};

// What kind of control a row is.
enum class Control { Edit, Slider, Combo, Check, Radio, Swatch, Command };

// When a row acts (a page refresh shows its control whatever this says).
enum class When { AnyTime, ImageOff, LightOn, PointLightOn, DirectionalLightOn, TextureApplied };

// Which steps of the road a row takes: an edit takes them all; a choice that only selects what the other
// controls show (the current light) records nothing, draws nothing and leaves the document unmodified; a
// drawing setting (the texture filter) draws but records nothing and leaves it unmodified.
enum class Road { Edit, Select, Setting };

// What the view shows again after a change, besides the picture.
enum Follow : unsigned {
  kFollowPage = 1,             // the attribute page
  kFollowLocationNumbers = 2,  // the Location tool bar's numbers
  kFollowLocationBar = 4,      // the Location tool bar with its picture and enabling
  kFollowTitleControls = 8,    // the title edit, font combo and frame count
};

// The light a row acts on when it names none of its own.
constexpr int kCurrentLight = -1;

struct EditRow {
  int control = 0;
  Control kind = Control::Command;
  int place = 0;      // the page (kPageShape ...), the mouse mode of a Location edit, 0 for a command
  int adjusted = -1;  // the "Adjust:" item of the colour page the row serves, -1 every item
  int light = kCurrentLight;
  When when = When::AnyTime;
  FieldBinding field;
  std::int32_t undo = 0;
  title::SceneUpdates scene = 0;     // after a change; for a row of one light, the parts of light 0
  title::SceneUpdates sceneOff = 0;  // after a switch was turned off
  bool ofLight = false;              // the scene parts are of the row's light
  std::int32_t min = INT32_MIN, max = INT32_MAX;
  std::uint32_t status = 0;  // the status text shown after a change
  unsigned follow = 0;
  Road road = Road::Edit;
  // A switch checked while its picture has no pixels starts the picture's file command instead.
  title::ImageBuffer TitleRecord::*picture = nullptr;
  int loads = 0;
  // How the page shows it: its label and the label's text (a check box's or radio's own text), the spin
  // of an edit, a slider's tick interval, a combo's entries, and whether it is enabled only with an edge.
  int label = 0;
  const char* text = nullptr;
  int spin = 0;
  int tick = 0;
  std::span<const char* const> entries;
  bool needsEdge = false;

 private:
  // Defined before the setters that call it: clang evaluates the constant tables before it would
  // instantiate a template defined after its first use in the class.
  template <typename F>
  constexpr EditRow with(F&& change) const {
    EditRow r = *this;
    change(r);
    return r;
  }

 public:
  constexpr EditRow on(int page) const {
    return with([&](EditRow& r) { r.place = page; });
  }
  constexpr EditRow item(int adjustedItem) const {
    return with([&](EditRow& r) { r.adjusted = adjustedItem; });
  }
  constexpr EditRow of(int ownLight) const {
    return with([&](EditRow& r) { r.light = ownLight; });
  }
  constexpr EditRow acting(When w) const {
    return with([&](EditRow& r) { r.when = w; });
  }
  constexpr EditRow in(std::int32_t low, std::int32_t high) const {
    return with([&](EditRow& r) { r.min = low, r.max = high; });
  }
  constexpr EditRow showing(std::uint32_t statusText) const {
    return with([&](EditRow& r) { r.status = statusText; });
  }
  constexpr EditRow then(unsigned what) const {
    return with([&](EditRow& r) { r.follow = what; });
  }
  constexpr EditRow taking(Road steps) const {
    return with([&](EditRow& r) { r.road = steps; });
  }
  // The scene parts instead of the group's: one for either state, or one on and one off.
  constexpr EditRow updating(title::SceneUpdates u) const { return updating(u, u); }
  constexpr EditRow updating(title::SceneUpdates on, title::SceneUpdates off) const {
    return with([&](EditRow& r) { r.scene = on, r.sceneOff = off; });
  }
  // Parts of one light (update(part) of light 0), moved to the light the row acts on.
  constexpr EditRow updating_light(title::SceneUpdate on, title::SceneUpdate off) const {
    return with([&](EditRow& r) { r.scene = title::update(on), r.sceneOff = title::update(off), r.ofLight = true; });
  }
  constexpr EditRow updating_light(title::SceneUpdate part) const { return updating_light(part, part); }
  constexpr EditRow loading(title::ImageBuffer TitleRecord::*image, int command) const {
    return with([&](EditRow& r) { r.picture = image, r.loads = command; });
  }
  constexpr EditRow labelled(int labelId, const char* labelText) const {
    return with([&](EditRow& r) { r.label = labelId, r.text = labelText; });
  }
  constexpr EditRow titled(const char* ownText) const {
    return with([&](EditRow& r) { r.text = ownText; });
  }
  constexpr EditRow spun_by(int spinId) const {
    return with([&](EditRow& r) { r.spin = spinId; });
  }
  constexpr EditRow ticked(int every) const {
    return with([&](EditRow& r) { r.tick = every; });
  }
  // A combo's entries; the entry index is the control's number.
  constexpr EditRow choosing(std::span<const char* const> items) const {
    return with([&](EditRow& r) { r.entries = items, r.min = 0, r.max = static_cast<std::int32_t>(items.size()) - 1; });
  }
  constexpr EditRow edged() const {
    return with([](EditRow& r) { r.needsEdge = true; });
  }

  // The light the row acts on in `r`: its own, or the current light.
  constexpr int light_in(const TitleRecord& r) const { return light != kCurrentLight ? light : r.currentLight & 3; }

  // The scene parts a change to `n` asks for, for the light `light`.
  constexpr title::SceneUpdates scene_for(std::int32_t n, int onLight) const {
    const title::SceneUpdates u = n != 0 ? scene : sceneOff;
    return ofLight ? title::of_light(u, onLight) : u;
  }
};

// A row of control `control` that writes the field P names through unit U, recorded and shown as `group`
// says. A field that is not one of its group's does not compile.
template <typename P, typename U, typename Group>
constexpr EditRow number_row(int control, Control kind, const Group& group) {
  if (!group.has_field(P::member)) throw "the field is not one of its group's";
  EditRow r;
  r.control = control;
  r.kind = kind;
  r.field = Bind<P, U>::binding();
  r.undo = group.undo;
  r.scene = r.sceneOff = group.scene;
  return r;
}

// Whether `when` holds for the record and the light the row acts on.
inline bool acts_now(When when, const TitleRecord& r, int light) {
  const title::TitleLight& l = r.lights[static_cast<std::size_t>(light & 3)];
  switch (when) {
    case When::AnyTime: return true;
    case When::ImageOff: return r.backgroundImageOn == 0;
    case When::LightOn: return l.on != 0;
    case When::PointLightOn: return l.on != 0 && l.type != 0;
    case When::DirectionalLightOn: return l.on != 0 && l.type == 0;
    case When::TextureApplied: return r.texture_applied();
  }
  return false;
}

}  // namespace editor
