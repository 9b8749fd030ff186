// The title editor's string ids (9000..9142) by name: what each text of editor_strings.cpp is. The numbers
// are the string table's own and stay as they are. The ids that a lower folder uses are defined there and
// named here: the PresetShelf's folder tree items (editor/presets/preset_bar_layout.h) and the Dimensions
// dialog's resolution line (editor/export/dimensions_values.h); the progress texts 9105 and 9141 and the
// idle prompt are the engine's (engine/support/app_strings.h). Command hints are keyed by their command id.
#pragma once

#include <cstdint>

#include "editor/export/dimensions_values.h"
#include "editor/presets/preset_bar_layout.h"
#include "engine/support/app_strings.h"

namespace editor {

// The PresetShelf's folder tree: "Style", "Light & Color", "Texture", "Camera", "Background", "Gallery",
// "Animation", "More".
using presets::kIdsFolderAnimation;
using presets::kIdsFolderBackground;
using presets::kIdsFolderCamera;
using presets::kIdsFolderGallery;
using presets::kIdsFolderLightColour;
using presets::kIdsFolderMore;
using presets::kIdsFolderStyle;
using presets::kIdsFolderTexture;

// Sample texts that size the status bar's panes: the progress pane (the message pane twice as wide while
// an operation runs) and the title size pane.
constexpr std::uint32_t kIdsProgressPaneSample = 9106;  // "MMMMMMMMMMMM"
constexpr std::uint32_t kIdsSizePaneSample = 9136;      // "9999 x 9999"

// Status texts of the mouse modes' placement fields (PlacementStatusText). 9107..9110 and 9113..9115 are
// the placements the Location tool bar shows, each range in a row.
constexpr std::uint32_t kIdsTitlePositionStatus = 9107;       // "Title Position (X, Y, Z) = ..."
constexpr std::uint32_t kIdsTitleOrientationStatus = 9108;    // "Title Orientation (X, Y, Z) = ... degree"
constexpr std::uint32_t kIdsLightPositionStatus = 9109;       // "Light %d Position (X, Y, Z) = ..."
constexpr std::uint32_t kIdsLightDirectionStatus = 9110;      // "Light %d Direction (X, Y) = ... degree"
constexpr std::uint32_t kIdsTexturePositionStatus = 9113;     // "Texture Image Position (X, Y, Z) = ..."
constexpr std::uint32_t kIdsTextureOrientationStatus = 9114;  // "Texture Image Orientation (X, Y, Z) = ..."
constexpr std::uint32_t kIdsTextureScaleStatus = 9115;        // "Texture Image Mapping Scale (X, Y) = ..."
constexpr std::uint32_t kIdsTextureOriginStatus = 9122;       // "Texture Image Origin (X, Y) = ..."
// Status texts of the attribute pages' sliders.
constexpr std::uint32_t kIdsLightColourStatus = 9111;       // "Light %d Color (Brightness = ...)"
constexpr std::uint32_t kIdsAmbientColourStatus = 9112;     // "Ambient Light Color (Brightness = ...)"
constexpr std::uint32_t kIdsFocalLengthStatus = 9116;       // "Camera Focal Length: %d mm (%d degree)"
constexpr std::uint32_t kIdsCameraDistanceStatus = 9117;    // "Camera Distance: %d"
constexpr std::uint32_t kIdsSurfaceColourStatus = 9118;     // "Surface Color (Brightness = ...)"
constexpr std::uint32_t kIdsSpecularColourStatus = 9119;    // "Specular Color (Brightness = ...)"
constexpr std::uint32_t kIdsShininessStatus = 9120;         // "Shininess %d"
constexpr std::uint32_t kIdsBackgroundColourStatus = 9121;  // "Background Color (Brightness = ...)"

// Captions of the bars.
constexpr std::uint32_t kIdsStandardBarCaption = 9123;   // "Standard Toolbar"
constexpr std::uint32_t kIdsPresetShelfCaption = 9125;   // "PresetShelf"
constexpr std::uint32_t kIdsAnimationBarCaption = 9126;  // "Animation Toolbar"
constexpr std::uint32_t kIdsLocationBarCaption = 9127;   // "Location Toolbar"

// Texts of the tool bars: the font preview's sample while the title is empty, the Animation bar's label.
constexpr std::uint32_t kIdsFontPreviewSample = 9128;  // "ABCabc"
constexpr std::uint32_t kIdsFramesLabel = 9129;        // "Frames"

// The info page's texts of the Gallery and Animation folders.
constexpr std::uint32_t kIdsPresetAttributesInfo = 9137;  // "The following attributes are preset in ..."
constexpr std::uint32_t kIdsApplyPresetInfo = 9138;       // "To apply a preset, double-click its ..."

// The Dimensions dialog's "Display Resolution: %d x %d, %d dpi".
using exporting::kIdsDisplayResolution;

}  // namespace editor
