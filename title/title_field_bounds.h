// The range of every number of a TitleRecord, stated once: check_title_record() refuses a record with a number
// outside, and every reader of outside records (title files, the clipboard, preset folders and their items)
// goes through it, so nothing past these bounds reaches the engine or the editor's controls.
//
// A range holds every value the program itself makes (its edits, sliders, drags, commands and presets), with
// room to spare, and stays within what follows the reader can use: a scene of at most about 1e6 world units,
// where the view volume keeps its precision in single floats, and the hundredths and degrees that the status
// texts and the Location tool bar show as 32-bit integers. Where the renderer repairs a value itself when it
// is created (a scale outside (0, 40), a bevel intensity outside 0 to 20) the range keeps the values it
// repairs. Fields that nothing computes with take any finite value (floats) or any value (integers); the
// colours are left to HSBToRGB, which takes any triple.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <tuple>

#include "title/title_record.h"

namespace title {

struct FieldRange {
  double min, max;
};

// One field's range: a number, or each component of a vector, lies in [range.min, range.max].
template <typename Owner, typename T>
struct FieldBound {
  const char* name;
  T Owner::*member;
  FieldRange range;
  TitleRecordCheck fault;  // what an integer outside gives; a float outside gives OutOfRange
};

template <typename Owner, typename T>
constexpr FieldBound<Owner, T> bound(const char* name, T Owner::*member, FieldRange range,
                                     TitleRecordCheck fault = TitleRecordCheck::OutOfRange) {
  return {name, member, range, fault};
}

// Any finite value (non-finite numbers are refused before any range).
inline constexpr FieldRange kAnyFinite{-std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::infinity()};
inline constexpr FieldRange kAnyInt{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
// Positions, origins and the camera distance in world units (the program's drags and edits make a few hundred),
// and angles in radians (a drag turns 25 radians at most): shown as hundredths and degrees in 32 bits.
inline constexpr FieldRange kPlacement{-1e6, 1e6};
// Scale: the size commands step by 0.05 from 0.05 on; the renderer makes a value outside (0, 40) 1.0.
inline constexpr FieldRange kScale{-1e4, 1e4};
// Extrusion and bevel in tenths of the cell height: the shape page's edits take 0 to 327.67.
inline constexpr FieldRange kShapeDepth{0, 1000};

inline constexpr auto kRecordFieldBounds = std::tuple{
    bound("charCount", &TitleRecord::charCount, {0, kMaxTitleChars}, TitleRecordCheck::BadCharCount),
    bound("style", &TitleRecord::style, kAnyInt),
    bound("titleSize", &TitleRecord::titleSize, {0.01, 100}),
    bound("spacing", &TitleRecord::spacing, {0, 1e4}),  // the spacing commands step by 0.05 from 0 on
    bound("curveSteps", &TitleRecord::curveSteps, {0, kMaxSubdivisionSteps}, TitleRecordCheck::BadSteps),
    bound("lineSteps", &TitleRecord::lineSteps, {0, kMaxSubdivisionSteps}, TitleRecordCheck::BadSteps),
    bound("extrusion", &TitleRecord::extrusion, kShapeDepth),
    bound("bevelBorder", &TitleRecord::bevelBorder, kShapeDepth),
    bound("bevelDepth", &TitleRecord::bevelDepth, kShapeDepth),
    bound("roundSteps", &TitleRecord::roundSteps, {0, kMaxSubdivisionSteps}, TitleRecordCheck::BadSteps),
    bound("insetFraction", &TitleRecord::insetFraction, {0, 1}),  // a fraction of the distance to the next edge
    bound("creaseSharp", &TitleRecord::creaseSharp, kAnyFinite),  // the mesh uses fixed cosines
    bound("creaseSmooth", &TitleRecord::creaseSmooth, kAnyFinite),
    bound("edgeStyle", &TitleRecord::edgeStyle, kAnyInt),           // only the low byte counts
    bound("shininess", &TitleRecord::shininess, {0, kAnyInt.max}),  // a negative power has no highlight
    bound("transparency", &TitleRecord::transparency, {0, 255}),
    bound("position", &TitleRecord::position, kPlacement),
    bound("orientation", &TitleRecord::orientation, kPlacement),
    bound("backgroundImageOn", &TitleRecord::backgroundImageOn, kAnyInt),
    bound("currentLight", &TitleRecord::currentLight, {0, 3}, TitleRecordCheck::BadCurrentLight),
    bound("legacyAmbient", &TitleRecord::legacyAmbient, {-1, 1}),   // -1, or an intensity of the older form
    bound("cameraParamA", &TitleRecord::cameraParamA, kAnyFinite),  // kept with the camera, never read
    bound("cameraParamB", &TitleRecord::cameraParamB, kAnyFinite),
    bound("cameraZ", &TitleRecord::cameraZ, kPlacement),
    bound("fieldOfView", &TitleRecord::fieldOfView, {0.01, 179}),  // degrees; the slider takes 0.2 to 120
    bound("scale", &TitleRecord::scale, kScale),
    bound("bevelIntensity", &TitleRecord::bevelIntensity, {-kShapeDepth.max, kShapeDepth.max}),
    bound("extentX", &TitleRecord::extentX, {-1e8, 1e8}),  // HIMETRIC, taken as absolute values
    bound("extentY", &TitleRecord::extentY, {-1e8, 1e8}),
    bound("wrapOrigin", &TitleRecord::wrapOrigin, kPlacement),
    bound("wrapAngles", &TitleRecord::wrapAngles, kPlacement),
    bound("textureOrigin", &TitleRecord::textureOrigin, kPlacement),
    bound("textureScale", &TitleRecord::textureScale, kPlacement),
};

inline constexpr auto kLightFieldBounds = std::tuple{
    bound("light on", &TitleLight::on, kAnyInt),
    bound("light type", &TitleLight::type, kAnyInt),  // 0 directional, any other a point light
    bound("light position", &TitleLight::position, kPlacement),
    bound("light angles", &TitleLight::angles, kPlacement),
};

}  // namespace title
