// The attribute pages of the PresetShelf bar and their controls, by name. The page builder, the view's
// page refresh and its page commands use these; the numbers are the pages' own and stay as they are.
// Ids that name a frame command are defined with their command: the mouse modes in frame_controls.h, the
// image file buttons (kIdLoadTexture, kIdLoadBackground) in editor/export/image_loading.h, the pastes in
// clipboard_commands.h, "Add to PresetShelf" (kCmdAddToPresetShelf) in editor/document/preset_commands.h.
#pragma once

namespace editor {

constexpr int kPageInfo = 131;
constexpr int kPageShape = 132;
constexpr int kPageColour = 133;
constexpr int kPageLight = 134;
constexpr int kPageCamera = 135;
constexpr int kPageBackground = 136;
constexpr int kPageTexture = 137;

// Several pages.
constexpr int kIdAdjustLabel = 1120;
constexpr int kIdAdjustCombo = 1121;
constexpr int kIdColourLabel = 1074;
constexpr int kIdColourButton = 1122;
constexpr int kIdBrightnessLabel = 1071;
constexpr int kIdSaturationLabel = 1072;
constexpr int kIdHueLabel = 1073;
constexpr int kIdNoteLabel = 1083;  // "is current" on the light page, "Drag:" on the texture page
// Info page.
constexpr int kIdInfoText = 1092;
// Shape page.
constexpr int kIdEdgeLabel = 1086;
constexpr int kIdEdgeCombo = 1025;
constexpr int kIdExtrusionLabel = 1084;
constexpr int kIdExtrusionEdit = 1011;
constexpr int kIdExtrusionSpin = 1012;
constexpr int kIdBevelBorderLabel = 1087;
constexpr int kIdBevelBorderEdit = 1014;
constexpr int kIdBevelBorderSpin = 1015;
constexpr int kIdBevelDepthLabel = 1088;
constexpr int kIdBevelDepthEdit = 1026;
constexpr int kIdBevelDepthSpin = 1027;
constexpr int kIdBevelIntensityLabel = 1085;
constexpr int kIdBevelIntensityEdit = 1016;
constexpr int kIdBevelIntensitySpin = 1017;
// Colour page: brightness, saturation and hue in this order.
constexpr int kIdSurfaceBrightness = 1032;
constexpr int kIdSurfaceSaturation = 1033;
constexpr int kIdSurfaceHue = 1034;
constexpr int kIdShininessSlider = 1037;
constexpr int kIdShininessLabel = 1075;
constexpr int kIdShininessValue = 1076;
// Light page: one switch and one "current" radio per light, in light order.
constexpr int kIdLightSwitchFirst = 1093;
constexpr int kIdLightSwitchLast = 1096;
constexpr int kIdLightModeLabel = 1077;
constexpr int kIdLightTypeCombo = 1053;
constexpr int kIdCurrentLightFirst = 1101;
constexpr int kIdCurrentLightLast = 1104;
constexpr int kIdLightBrightness = 1054;
constexpr int kIdLightSaturation = 1055;
constexpr int kIdLightHue = 1056;
// Camera page.
constexpr int kIdFieldOfViewLabel = 1061;
constexpr int kIdFieldOfViewSlider = 1060;
constexpr int kIdDistanceLabel = 1066;
constexpr int kIdDistanceSlider = 1067;
// Background page.
constexpr int kIdUseBackground = 1065;
constexpr int kIdBackgroundBrightness = 1068;
constexpr int kIdBackgroundSaturation = 1069;
constexpr int kIdBackgroundHue = 1070;
// Texture page.
constexpr int kIdUseTexture = 1064;
constexpr int kIdMappingLabel = 1089;
constexpr int kIdMappingCombo = 1049;
constexpr int kIdClearTint = 1109;

}  // namespace editor
