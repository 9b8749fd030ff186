/*
 * Answers a numeric id with its text by asking three sources in turn: the hints of the view
 * commands, the map in this file, and the engine's built-in messages. The first source that knows
 * the id wins, so their order decides which text is seen. EditorStrings hands out one shared table
 * object, whose Load does the search. That object and the map are built on first use and are
 * constant afterwards, so a lookup changes nothing.
 */
#include "editor/app/strings/editor_strings.h"

#include <map>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/document/framework_commands.h"
#include "editor/document/preset_commands.h"
#include "editor/export/image_loading.h"
#include "editor/presets/thumb_wnd.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/frame_controls.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/quality_levels.h"
#include "editor/view/title_view.h"
#include "editor/view/view_commands.h"
#include "engine/support/app_message_ids.h"

namespace editor {
namespace {

// Ids of several kinds share this one map: captions and status formats, framework and view
// commands, controls of the attribute page and the tool bars, and commands from other namespaces.
// Their numbers must therefore all differ. A std::map filled from a list keeps just one entry per
// key, so a clash would drop a text without any error. The values point to string literals, which
// live as long as the program, so the map owns no text.
const std::map<std::uint32_t, const char*>& texts() {
  // The form of a text is part of its meaning. Each %d takes one integer, so their number and
  // order must agree with the code that fills them in: the light position takes four, the light's
  // number and then X, Y and Z. In a two-part text the line break divides the hint from the tool
  // tip: "Create a new title\nNew" gives the tip "New". The display and output quality texts have
  // no break and so no tip. Where a long text is written as two literals, the compiler joins them,
  // and the space at the end of the first keeps the words apart.
  static const std::map<std::uint32_t, const char*> table = {
      {kMsgCharacterNotInCodePage, "The character \"%1\" cannot be used in a title with this font."},
      {kIdsFolderStyle, "Style"},
      {kIdsFolderLightColour, "Light & Color"},
      {kIdsFolderTexture, "Texture"},
      {kIdsFolderCamera, "Camera"},
      {kIdsFolderBackground, "Background"},
      {kIdsFolderGallery, "Gallery"},
      {kIdsFolderAnimation, "Animation"},
      {kIdsFolderMore, "More"},
      {kIdsProgressPaneSample, "MMMMMMMMMMMM"},
      {kIdsTitlePositionStatus, "Title Position (X, Y, Z) = (%d, %d, %d)"},
      {kIdsTitleOrientationStatus, "Title Orientation (X, Y, Z) = (%d, %d, %d) degree"},
      {kIdsLightPositionStatus, "Light %d Position (X, Y, Z) = (%d, %d, %d)"},
      {kIdsLightDirectionStatus, "Light %d Direction (X, Y) = (%d, %d) degree"},
      {kIdsLightColourStatus, "Light %d Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {kIdsAmbientColourStatus, "Ambient Light Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {kIdsTexturePositionStatus, "Texture Image Position (X, Y, Z) = (%d, %d, %d)"},
      {kIdsTextureOrientationStatus, "Texture Image Orientation (X, Y, Z) = (%d, %d, %d) degree"},
      {kIdsTextureScaleStatus, "Texture Image Mapping Scale (X, Y) = (%d, %d)"},
      {kIdsFocalLengthStatus, "Camera Focal Length: %d mm (%d degree)"},
      {kIdsCameraDistanceStatus, "Camera Distance: %d"},
      {kIdsSurfaceColourStatus, "Surface Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {kIdsSpecularColourStatus, "Specular Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {kIdsShininessStatus, "Shininess %d"},
      {kIdsBackgroundColourStatus, "Background Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {kIdsTextureOriginStatus, "Texture Image Origin (X, Y) = (%d, %d)"},
      {kIdsStandardBarCaption, "Standard Toolbar"},
      {kIdsPresetShelfCaption, "PresetShelf"},
      {kIdsAnimationBarCaption, "Animation Toolbar"},
      {kIdsLocationBarCaption, "Location Toolbar"},
      {kIdsFontPreviewSample, "ABCabc"},
      {kIdsFramesLabel, "Frames"},
      {kIdsSizePaneSample, "9999 x 9999"},
      {kIdsPresetAttributesInfo,
       "The following attributes are preset in this Style folder: Font Face and Style, Character Spacing, 3D Shape, "
       "Light and Colors, and Textures."},
      {kIdsApplyPresetInfo, "To apply a preset, double-click its thumbnail or drag-and-drop it onto the title."},
      // Status-bar hint, line break, tool tip.
      {kFrameworkNew, "Create a new title\nNew"},
      {kFrameworkOpen, "Open an existing title\nOpen"},
      {kFrameworkSave, "Save the active title\nSave"},
      {kFrameworkContextHelp, "Display help for clicked on buttons, menus and windows\nHelp"},
      {kFrameworkHelp, "List Help topics\nHelp Topics"},
      {kModeMoveObject, "Drag the title to move it; the right button moves it nearer or farther\nMove Object"},
      {kModeRotateObject, "Drag the title to turn it; the right button turns it in its plane\nRotate Object"},
      {kCmdAttributePage, "Show or hide the attribute page\nAttribute Page"},
      {kCmdPresetShelf, "Show or hide the PresetShelf\nPresetShelf"},
      {kCmdAnimationBar, "Show or hide the Animation Toolbar\nAnimation Toolbar"},
      {kCmdLocationBar, "Show or hide the Location Toolbar\nLocation Toolbar"},
      {kIdTitleEdit, "The text of the title\nTitle Text"},
      {kIdFontCombo, "The font of the title\nFont"},
      {kIdFrameCountEdit, "The number of frames of the animation\nFrames"},
      {kIdPositionLight, "Drag in the title to place the light\nPosition Light"},
      {kIdPositionTexture, "Drag in the title to move the texture image\nPosition Texture"},
      {kIdRotateTexture, "Drag in the title to turn the texture image\nRotate Texture"},
      {kIdResizeTexture,
       "Drag in the title to scale the texture image; the right button moves its origin\nResize Texture"},
      {kIdColourButton, "Choose the colour from the colour dialog\nColor"},
      {exporting::kIdLoadTexture, "Load a texture image from a file\nLoad Texture Image File"},
      {exporting::kIdLoadBackground, "Load a background image from a file\nLoad Background Image File"},
      {kIdClearTint, "Take the tint out of the surface, specular and light colours\nClear Tint"},
      {kCmdAddToPresetShelf, "Add the current settings to the PresetShelf\nAdd to PresetShelf"},
      {kCmdInsertPreset, "Insert a thumbnail before the selected thumbnail with the active title's settings\nInsert"},
      {kCmdSavePresetShelf, "Save the PresetShelf files\nSave"},
      {presets::kCmdGetFromPresetShelf, "Get the current setting from the PresetShelf\nGet"},
      {presets::kCmdApplyPreset, "Apply the selected thumbnail's attribute to the active title\nApply to active title"},
      {kIdPasteTextureButton, "Paste the image on the Clipboard as the texture\nPaste Texture"},
      {kIdPasteBackgroundButton, "Paste the image on the Clipboard as the background\nPaste Background"},
      {kIdLocationTitlePosition, "What the numbers mean\nText Position"},
      {kIdLocationTitleOrientation, "What the numbers mean\nText Orientation"},
      {kIdLocationLightPosition, "What the numbers mean\nLight Source Position"},
      {kIdLocationTexturePosition, "What the numbers mean\nTexture Position"},
      {kIdLocationTextureOrientation, "What the numbers mean\nTexture Orientation"},
      {kIdLocationTextureSize, "What the numbers mean\nTexture Size"},
      {kIdsDisplayResolution, "Display Resolution: %d x %d, %d dpi"},
      {kCmdDisplayQualityPoor, "Fastest rendering speed with poor quality"},
      {kCmdDisplayQualityFair, "Fast rendering speed with fair quality"},
      {kCmdDisplayQualityGood, "Good rendering speed with good quality"},
      {kCmdDisplayQualityBetter, "Slow rendering speed with better quality"},
      {kCmdDisplayQualityBest, "Slower rendering speed with best quality"},
      {kCmdDisplayQualityBestPossible, "Slowest rendering speed with the best possible quality"},
      {kCmdOutputQualityPoor, "Fastest rendering speed with poor quality"},
      {kCmdOutputQualityFair, "Fast rendering speed with fair quality"},
      {kCmdOutputQualityGood, "Good rendering speed with good quality"},
      {kCmdOutputQualityBetter, "Slow rendering speed with better quality"},
      {kCmdOutputQualityBestPossible, "Slowest rendering speed with the best possible quality"},
  };
  // The reference stays valid after the return because the map is static; it is not built again on
  // later calls.
  return table;
}

// Has no data of its own, so one shared instance can serve every caller.
class Table : public engine::AppStringTable {
 public:
  std::optional<std::string> Load(std::uint32_t id) const override {
    // The command rows come first: for an id that has a row, an entry in the map above would never
    // be reached. To change such a command's hint, change its row. The cast is there because
    // commands are looked up as int while string ids are unsigned.
    if (const ViewCommandRow* row = FindViewCommand(static_cast<int>(id))) return std::string(row->hint);
    const auto& t = texts();
    // Uses find rather than an index, since the map is const and an unknown id must fall through
    // to the engine. The text is copied into a std::string, so the caller's result does not depend
    // on the table.
    if (auto it = t.find(id); it != t.end()) return std::string(it->second);
    // Whatever the engine answers is passed on, including an empty optional. The built-in table is
    // asked by name and not through the installed one, because once the application has installed
    // this table, that would lead back here without end.
    return engine::BuiltInAppStrings().Load(id);
  }
};

}  // namespace

// Each call returns the same object, which lives until the program exits, so the reference may be
// kept by whoever installs it.
const engine::AppStringTable& EditorStrings() {
  static const Table table;
  return table;
}

}  // namespace editor
