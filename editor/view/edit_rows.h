// The title view's edit rows (edit_row.h): every control of the attribute pages, the Location tool bar's
// edits by mouse mode, and the tool-bar commands that step or toggle a field. The pages build their
// controls from the page rows, the view refreshes them from the rows and applies every change through one
// road (CTitleForgeView::apply). A new control of a page is one row here and its ids in
// attribute_page_ids.h.
#pragma once

#include <cstdint>
#include <span>

#include "editor/export/image_loading.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/edit_row.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/frame_controls.h"
#include "editor/view/location_bar_ids.h"

namespace editor {
namespace edit_rows {

using title::HsbColor;
using title::SceneUpdate;
using title::TitleLight;
using R = title::TitleRecord;

inline constexpr const char* kEdgeEntries[] = {"None", "Flat", "Round"};
inline constexpr const char* kLightTypeEntries[] = {"Directional", "Point"};
inline constexpr const char* kMappingEntries[] = {"Flat", "Cylindrical", "Spherical", "Reflection"};

// The shape page's numbers, in hundredths.
template <auto M, typename Group>
constexpr EditRow shape_edit(int label, const char* text, int edit, int spin, const Group& group) {
  return number_row<path::Field<M>, unit::Hundredths>(edit, Control::Edit, group)
      .on(kPageShape)
      .in(0, 32767)
      .labelled(label, text)
      .spun_by(spin);
}

// A colour slider of brightness, saturation or hue.
template <typename P, typename Group>
constexpr EditRow colour_slider(int page, int id, const Group& group, std::uint32_t status) {
  const bool hue = id == kIdSurfaceHue || id == kIdLightHue || id == kIdBackgroundHue;
  const bool brightness = id == kIdSurfaceBrightness || id == kIdLightBrightness || id == kIdBackgroundBrightness;
  return number_row<P, unit::Whole>(id, Control::Slider, group)
      .on(page)
      .in(0, hue ? 359 : 255)
      .ticked(hue ? 60 : 64)
      .labelled(hue          ? kIdHueLabel
                : brightness ? kIdBrightnessLabel
                             : kIdSaturationLabel,
                hue          ? "Hue"
                : brightness ? "Brightness"
                             : "Saturation")
      .showing(status);
}
template <auto M, int Id, typename Group>
constexpr EditRow surface_slider(int item, const Group& group, std::uint32_t status) {
  constexpr auto part = Id == kIdSurfaceBrightness   ? &HsbColor::brightness
                        : Id == kIdSurfaceSaturation ? &HsbColor::saturation
                                                     : &HsbColor::hue;
  return colour_slider<path::ColourPart<M, part>>(kPageColour, Id, group, status).item(item);
}
template <int Id>
constexpr EditRow light_slider() {
  constexpr auto part = Id == kIdLightBrightness   ? &HsbColor::brightness
                        : Id == kIdLightSaturation ? &HsbColor::saturation
                                                   : &HsbColor::hue;
  return colour_slider<path::LightColourPart<part>>(kPageLight, Id, title::kLightFields, kIdsLightColourStatus)
      .updating_light(SceneUpdate::LightColour);
}
template <int Id>
constexpr EditRow background_slider() {
  constexpr auto part = Id == kIdBackgroundBrightness   ? &HsbColor::brightness
                        : Id == kIdBackgroundSaturation ? &HsbColor::saturation
                                                        : &HsbColor::hue;
  return colour_slider<path::ColourPart<&R::backgroundColor, part>>(kPageBackground, Id, title::kBackgroundColourFields,
                                                                    kIdsBackgroundColourStatus)
      .acting(When::ImageOff);
}
// The colour button: the colour dialog's target on its page, shown by the button's swatch.
template <typename P, typename Group>
constexpr EditRow swatch(int page, const Group& group) {
  return number_row<P, unit::Rgb>(kIdColourButton, Control::Swatch, group).on(page).in(0, 0xFFFFFF).then(kFollowPage);
}
template <int I>
constexpr EditRow light_switch(const char* text) {
  return number_row<path::LightField<&TitleLight::on>, unit::Switch>(kIdLightSwitchFirst + I, Control::Check,
                                                                     title::kLightFields)
      .on(kPageLight)
      .of(I)
      .in(0, 1)
      .updating_light(SceneUpdate::EnableLight, SceneUpdate::DisableLight)
      .titled(text);
}
template <int I>
constexpr EditRow current_light(const char* text) {
  return number_row<path::Field<&R::currentLight>, unit::Choice<I>>(kIdCurrentLightFirst + I, Control::Radio,
                                                                    title::kCurrentLightFields)
      .on(kPageLight)
      .in(0, 1)
      .taking(Road::Select)
      .then(kFollowPage | kFollowLocationBar)
      .titled(text);
}

inline constexpr EditRow kPageRows[] = {
    // Shape: the edge combo, then the extrusion and the bevel's three numbers in the page's order.
    number_row<path::Field<&R::edgeStyle>, unit::EdgeChoice>(kIdEdgeCombo, Control::Combo, title::kEdgeStyleFields)
        .on(kPageShape)
        .labelled(kIdEdgeLabel, "Edge:")
        .choosing(kEdgeEntries)
        .then(kFollowPage),
    shape_edit<&R::extrusion>(kIdExtrusionLabel, "Extrusion depth:", kIdExtrusionEdit, kIdExtrusionSpin,
                              title::kExtrusionFields),
    shape_edit<&R::bevelBorder>(kIdBevelBorderLabel, "Bevel border:", kIdBevelBorderEdit, kIdBevelBorderSpin,
                                title::kBevelFields)
        .edged(),
    shape_edit<&R::bevelDepth>(kIdBevelDepthLabel, "Bevel depth:", kIdBevelDepthEdit, kIdBevelDepthSpin,
                               title::kBevelFields)
        .edged(),
    shape_edit<&R::bevelIntensity>(kIdBevelIntensityLabel, "Bevel intensity:", kIdBevelIntensityEdit,
                                   kIdBevelIntensitySpin, title::kBevelFields),

    // Colour: the sliders and the swatch edit the surface, specular or ambient colour as "Adjust:" says;
    // shininess belongs to the specular colour.
    surface_slider<&R::surfaceColor, kIdSurfaceBrightness>(kAdjustSurface, title::kSurfaceColourFields,
                                                           kIdsSurfaceColourStatus),
    surface_slider<&R::surfaceColor, kIdSurfaceSaturation>(kAdjustSurface, title::kSurfaceColourFields,
                                                           kIdsSurfaceColourStatus),
    surface_slider<&R::surfaceColor, kIdSurfaceHue>(kAdjustSurface, title::kSurfaceColourFields,
                                                    kIdsSurfaceColourStatus),
    surface_slider<&R::specularColor, kIdSurfaceBrightness>(kAdjustSpecular, title::kSpecularFields,
                                                            kIdsSpecularColourStatus),
    surface_slider<&R::specularColor, kIdSurfaceSaturation>(kAdjustSpecular, title::kSpecularFields,
                                                            kIdsSpecularColourStatus),
    surface_slider<&R::specularColor, kIdSurfaceHue>(kAdjustSpecular, title::kSpecularFields, kIdsSpecularColourStatus),
    surface_slider<&R::ambientColor, kIdSurfaceBrightness>(kAdjustAmbient, title::kAmbientFields,
                                                           kIdsAmbientColourStatus),
    surface_slider<&R::ambientColor, kIdSurfaceSaturation>(kAdjustAmbient, title::kAmbientFields,
                                                           kIdsAmbientColourStatus),
    surface_slider<&R::ambientColor, kIdSurfaceHue>(kAdjustAmbient, title::kAmbientFields, kIdsAmbientColourStatus),
    number_row<path::Field<&R::shininess>, unit::OneMore>(kIdShininessSlider, Control::Slider, title::kShininessFields)
        .on(kPageColour)
        .item(kAdjustSpecular)
        .in(0, 100)
        .ticked(25)
        .labelled(kIdShininessLabel, "Shininess")
        .showing(kIdsShininessStatus),
    swatch<path::Field<&R::surfaceColor>>(kPageColour, title::kSurfaceColourFields).item(kAdjustSurface),
    swatch<path::Field<&R::specularColor>>(kPageColour, title::kSpecularFields).item(kAdjustSpecular),
    swatch<path::Field<&R::ambientColor>>(kPageColour, title::kAmbientFields).item(kAdjustAmbient),

    // Lights: a switch and a "current" radio per light; the rest edits the current light.
    light_switch<0>("Light 1"),
    light_switch<1>("Light 2"),
    light_switch<2>("Light 3"),
    light_switch<3>("Light 4"),
    number_row<path::LightField<&TitleLight::type>, unit::LightTypeChoice>(kIdLightTypeCombo, Control::Combo,
                                                                           title::kLightFields)
        .on(kPageLight)
        .labelled(kIdLightModeLabel, "Mode:")
        .choosing(kLightTypeEntries)
        .updating_light(SceneUpdate::LightType)
        .then(kFollowLocationBar),
    swatch<path::LightField<&TitleLight::color>>(kPageLight, title::kLightFields)
        .updating_light(SceneUpdate::LightColour)
        .acting(When::LightOn),
    current_light<0>("1"),
    current_light<1>("2"),
    current_light<2>("3"),
    current_light<3>("4"),
    light_slider<kIdLightBrightness>(),
    light_slider<kIdLightSaturation>(),
    light_slider<kIdLightHue>(),

    // Camera.
    number_row<path::Field<&R::fieldOfView>, unit::FifthsOfADegree>(kIdFieldOfViewSlider, Control::Slider,
                                                                    title::kFieldOfViewFields)
        .on(kPageCamera)
        .in(1, 600)
        .ticked(75)
        .labelled(kIdFieldOfViewLabel, "Field of view")
        .showing(kIdsFocalLengthStatus),
    number_row<path::Field<&R::cameraZ>, unit::CameraDistance>(kIdDistanceSlider, Control::Slider,
                                                               title::kCameraZFields)
        .on(kPageCamera)
        .in(1, 400)
        .ticked(50)
        .labelled(kIdDistanceLabel, "Distance")
        .showing(kIdsCameraDistanceStatus),

    // Background: the picture's switch, and the colour while no picture shows.
    number_row<path::Field<&R::backgroundImageOn>, unit::Switch>(kIdUseBackground, Control::Check,
                                                                 title::kBackgroundSwitchFields)
        .on(kPageBackground)
        .in(0, 1)
        .loading(&R::backgroundImage, exporting::kIdLoadBackground)
        .titled("Use Image")
        .then(kFollowPage),
    swatch<path::Field<&R::backgroundColor>>(kPageBackground, title::kBackgroundColourFields).acting(When::ImageOff),
    background_slider<kIdBackgroundBrightness>(),
    background_slider<kIdBackgroundSaturation>(),
    background_slider<kIdBackgroundHue>(),

    // Texture: whether the picture shows (the renderer writes it as it shows it) and the wrap's kind.
    number_row<path::TextureShown, unit::Switch>(kIdUseTexture, Control::Check, title::kTextureStateFields)
        .on(kPageTexture)
        .in(0, 1)
        .updating(title::update(SceneUpdate::ShowTexture), title::update(SceneUpdate::HideTexture))
        .loading(&R::texture, exporting::kIdLoadTexture)
        .titled("Use Image")
        .then(kFollowPage),
    number_row<path::WrapKind, unit::Whole>(kIdMappingCombo, Control::Combo, title::kTextureStateFields)
        .on(kPageTexture)
        .labelled(kIdMappingLabel, "Mapping:")
        .choosing(kMappingEntries),
};

// The Location tool bar's edits X, Y, Z take these numbers in every mode.
inline constexpr std::int32_t kLocationLow = -32767;
inline constexpr std::int32_t kLocationHigh = 32767;

template <typename P, typename U, typename Group>
constexpr EditRow location(int mode, int axis, const Group& group) {
  return number_row<P, U>(kIdLocationEditX + axis, Control::Edit, group)
      .on(mode)
      .in(kLocationLow, kLocationHigh)
      .then(kFollowLocationNumbers);
}
using Minus = unit::Degrees<-1>;
using Plus = unit::Degrees<1>;
using Length = unit::RoundedHundredths;

// By mouse mode: what X, Y and Z place. The angles show X as minus the turn about y, Y as minus the turn
// about x and Z as the turn about z. Any other mode shows the title's orientation.
inline constexpr EditRow kLocationRows[] = {
    location<path::Element<&R::position, 0>, Length>(kModeMoveObject, 0, title::kPositionFields),
    location<path::Element<&R::position, 1>, Length>(kModeMoveObject, 1, title::kPositionFields),
    location<path::Element<&R::position, 2>, Length>(kModeMoveObject, 2, title::kPositionFields),
    location<path::Element<&R::orientation, 1>, Minus>(kModeRotateObject, 0, title::kOrientationFields),
    location<path::Element<&R::orientation, 0>, Minus>(kModeRotateObject, 1, title::kOrientationFields),
    location<path::Element<&R::orientation, 2>, Plus>(kModeRotateObject, 2, title::kOrientationFields),
    // The current light, while it is on: a point light's position, a directional light's direction.
    location<path::LightElement<&TitleLight::position, 0>, Length>(kModeLight, 0, title::kLightFields)
        .updating_light(SceneUpdate::LightPosition)
        .acting(When::PointLightOn),
    location<path::LightElement<&TitleLight::position, 1>, Length>(kModeLight, 1, title::kLightFields)
        .updating_light(SceneUpdate::LightPosition)
        .acting(When::PointLightOn),
    location<path::LightElement<&TitleLight::position, 2>, Length>(kModeLight, 2, title::kLightFields)
        .updating_light(SceneUpdate::LightPosition)
        .acting(When::PointLightOn),
    location<path::LightElement<&TitleLight::angles, 1>, Minus>(kModeLight, 0, title::kLightFields)
        .updating_light(SceneUpdate::LightPlacement)
        .acting(When::DirectionalLightOn),
    location<path::LightElement<&TitleLight::angles, 0>, Minus>(kModeLight, 1, title::kLightFields)
        .updating_light(SceneUpdate::LightPlacement)
        .acting(When::DirectionalLightOn),
    // The texture wrap, while a texture is applied.
    location<path::Element<&R::wrapOrigin, 0>, Length>(kModeTexturePosition, 0, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::wrapOrigin, 1>, Length>(kModeTexturePosition, 1, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::wrapOrigin, 2>, Length>(kModeTexturePosition, 2, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::wrapAngles, 1>, Minus>(kModeTextureRotation, 0, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::wrapAngles, 0>, Minus>(kModeTextureRotation, 1, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::wrapAngles, 2>, Plus>(kModeTextureRotation, 2, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::textureScale, 0>, Length>(kModeTextureSize, 0, title::kTextureWrapFields)
        .acting(When::TextureApplied),
    location<path::Element<&R::textureScale, 1>, Length>(kModeTextureSize, 1, title::kTextureWrapFields)
        .acting(When::TextureApplied),
};

// The picture that names what the numbers mean, by mouse mode.
struct LocationContext {
  int mode;
  int context;
};
inline constexpr LocationContext kLocationContexts[] = {
    {kModeMoveObject, kIdLocationTitlePosition},
    {kModeRotateObject, kIdLocationTitleOrientation},
    {kModeLight, kIdLocationLightPosition},
    {kModeTexturePosition, kIdLocationTexturePosition},
    {kModeTextureRotation, kIdLocationTextureOrientation},
    {kModeTextureSize, kIdLocationTextureSize},
};

// The tool bars' commands that step or toggle a field (the command names the row). The size and spacing
// steps go down to the row's least number.
inline constexpr EditRow kStyle =
    number_row<path::Field<&R::style>, unit::Whole>(0, Control::Command, title::kFontFields);
inline constexpr EditRow kCharacterSize =
    number_row<path::Every<&R::scale>, unit::Twentieths>(0, Control::Command, title::kScaleFields).in(1, INT32_MAX);
inline constexpr EditRow kCharacterSpacing =
    number_row<path::Field<&R::spacing>, unit::Twentieths>(0, Control::Command, title::kSpacingFields).in(0, INT32_MAX);
inline constexpr EditRow kTextureFilter =
    number_row<path::Field<&R::renderFlags>, unit::Whole>(0, Control::Command, title::kBuildFields)
        .updating(title::update(SceneUpdate::RenderState))
        .taking(Road::Setting);
// The cursor keys step the character of a one-character title; its glyph is read again.
inline constexpr EditRow kFirstCharacter =
    number_row<path::Element<&R::chars, 0>, unit::Whole>(0, Control::Command, title::kCharacterFields)
        .updating(title::rebuild(title::kBuildGlyphs))
        .then(kFollowTitleControls);

}  // namespace edit_rows

// Every row of the attribute pages.
std::span<const EditRow> PageRows();
// The row of control `control` on page `page` for the "Adjust:" item `adjustedItem` (kAdjustLight shows
// the ambient colour on the colour page), or null; with -1 the first row of the control.
const EditRow* FindPageRow(int control, int page, int adjustedItem = -1);
// The row of the Location tool bar's axis (0 X, 1 Y, 2 Z) in mouse mode `mode` that acts on the record
// now, or null (the edit is disabled).
const EditRow* FindLocationRow(int mode, int axis, const title::TitleRecord& record);
// The picture of mode `mode`.
int LocationContextOf(int mode);

}  // namespace editor
