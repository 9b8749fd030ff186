/*
 * Looks up the editor's texts by number. A request goes to the editor's own table first and, when
 * the number is not there, to the engine's built-in strings, so callers need only one table for
 * both. Texts come back as stored, with placeholders unfilled and line breaks in place; formatting
 * and splitting are left to the caller. Both the map and the table object are created on first use
 * and are not changed afterwards.
 */
#include "editor/app/editor_strings.h"

#include <map>

namespace editor {
namespace {

// The map is built on the first call and kept until the program ends. It is ordered by number, so
// the entries below may stand in any order, but a number may appear only once: of two entries with
// the same key, one is dropped without an error. The values are string literals, which live as
// long as the program, so storing bare pointers is enough. The %d placeholders are part of the
// contract with the code that fills them: 9109 needs four integers, the light's number and then
// three coordinates, while 9116 needs two. Change their count or order only together with that
// code.
const std::map<std::uint32_t, const char*>& texts() {
  static const std::map<std::uint32_t, const char*> table = {
      {8040, "The character \"%1\" cannot be used in a title with this font."},
      {9000, "Style"},
      {9001, "Light & Color"},
      {9002, "Texture"},
      {9003, "Camera"},
      {9004, "Background"},
      {9005, "Gallery"},
      {9006, "Animation"},
      {9007, "More"},
      {9106, "MMMMMMMMMMMM"},
      {9107, "Title Position (X, Y, Z) = (%d, %d, %d)"},
      {9108, "Title Orientation (X, Y, Z) = (%d, %d, %d) degree"},
      {9109, "Light %d Position (X, Y, Z) = (%d, %d, %d)"},
      {9110, "Light %d Direction (X, Y) = (%d, %d) degree"},
      {9111, "Light %d Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {9112, "Ambient Light Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {9113, "Texture Image Position (X, Y, Z) = (%d, %d, %d)"},
      {9114, "Texture Image Orientation (X, Y, Z) = (%d, %d, %d) degree"},
      {9115, "Texture Image Mapping Scale (X, Y) = (%d, %d)"},
      {9116, "Camera Focal Length: %d mm (%d degree)"},
      {9117, "Camera Distance: %d"},
      {9118, "Surface Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {9119, "Specular Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {9120, "Shininess %d"},
      {9121, "Background Color (Brightness = %d, Saturation = %d, Hue = %d)"},
      {9122, "Texture Image Origin (X, Y) = (%d, %d)"},
      {9123, "Standard Toolbar"},
      {9125, "PresetShelf"},
      {9126, "Animation Toolbar"},
      {9127, "Location Toolbar"},
      {9128, "ABCabc"},
      {9129, "Frames"},
      {9136, "9999 x 9999"},
      {9137,
       "The following attributes are preset in this Style folder: Font Face and Style, Character Spacing, 3D Shape, "
       "Light and Colors, and Textures."},
      {9138, "To apply a preset, double-click its thumbnail or drag-and-drop it onto the title."},
      // Status-bar hint, line break, tool tip.
      {57600, "Create a new title\nNew"},
      {57601, "Open an existing title\nOpen"},
      {57603, "Save the active title\nSave"},
      {57643, "Undo the last action\nUndo"},
      {57644, "Redo the previously undone action\nRedo"},
      {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
      {57670, "List Help topics\nHelp Topics"},
      {32854, "Make the characters larger\nLarger Characters"},
      {32855, "Make the characters smaller\nSmaller Characters"},
      {32856, "Put more space between the characters\nMore Spacing"},
      {32857, "Put less space between the characters\nLess Spacing"},
      {32822, "Make the title bold\nBold (toggle)"},
      {32823, "Make the title italic\nItalic (toggle)"},
      {32777, "Drag the title to move it; the right button moves it nearer or farther\nMove Object"},
      {32779, "Drag the title to turn it; the right button turns it in its plane\nRotate Object"},
      {32787, "Render the title once at the output quality\nOutput Preview"},
      {32771, "Show or hide the attribute page\nAttribute Page"},
      {32812, "Show or hide the PresetShelf\nPresetShelf"},
      {32850, "Show or hide the Animation Toolbar\nAnimation Toolbar"},
      {32852, "Show or hide the Location Toolbar\nLocation Toolbar"},
      {32786, "Smooth the texture image (toggle)\nTexture Filter (toggle)"},
      {32843, "Move the active title to the position where you want the animation to begin\nFirst Frame"},
      {32846, "Move the active title to the position where the animation ends\nLast Frame"},
      {32847, "Play the animation forward and then backward (toggle)\nPing Mode On/Off"},
      {32848, "Play animation\nPlay"},
      {32849, "Stop animation\nStop"},
      {1210, "The text of the title\nTitle Text"},
      {1211, "The font of the title\nFont"},
      {1305, "The number of frames of the animation\nFrames"},
      {1115, "Drag in the title to place the light\nPosition Light"},
      {1110, "Drag in the title to move the texture image\nPosition Texture"},
      {1111, "Drag in the title to turn the texture image\nRotate Texture"},
      {1112, "Drag in the title to scale the texture image; the right button moves its origin\nResize Texture"},
      {1122, "Choose the colour from the colour dialog\nColor"},
      {1047, "Load a texture image from a file\nLoad Texture Image File"},
      {1048, "Load a background image from a file\nLoad Background Image File"},
      {1109, "Take the tint out of the surface, specular and light colours\nClear Tint"},
      {1130, "Add the current settings to the PresetShelf\nAdd to PresetShelf"},
      {32813, "Insert a thumbnail before the selected thumbnail with the active title's settings\nInsert"},
      {32817, "Save the PresetShelf files\nSave"},
      {32818, "Get the current setting from the PresetShelf\nGet"},
      {32825, "Apply the selected thumbnail's attribute to the active title\nApply to active title"},
      {1138, "Paste the image on the Clipboard as the texture\nPaste Texture"},
      {1139, "Paste the image on the Clipboard as the background\nPaste Background"},
      {1140, "Resize the window to the background image's dimensions\nResize Window to Background Image Size"},
      {1142, "What the numbers mean\nText Position"},
      {1143, "What the numbers mean\nText Orientation"},
      {1144, "What the numbers mean\nLight Source Position"},
      {1146, "What the numbers mean\nTexture Position"},
      {1147, "What the numbers mean\nTexture Orientation"},
      {1148, "What the numbers mean\nTexture Size"},
      {9142, "Display Resolution: %d x %d, %d dpi"},
      {32836, "Fastest rendering speed with poor quality"},
      {32837, "Fast rendering speed with fair quality"},
      {32838, "Good rendering speed with good quality"},
      {32839, "Slow rendering speed with better quality"},
      {32840, "Slower rendering speed with best quality"},
      {32841, "Slowest rendering speed with the best possible quality"},
      {32861, "Fastest rendering speed with poor quality"},
      {32863, "Fast rendering speed with fair quality"},
      {32864, "Good rendering speed with good quality"},
      {32865, "Slow rendering speed with better quality"},
      {32866, "Slowest rendering speed with the best possible quality"},
  };
  return table;
}

// Makes the map available through the engine's string table interface, so that code written
// against AppStringTable can use the editor's texts. It has no data members; the texts stay in the
// static map.
class Table : public engine::AppStringTable {
 public:
  // Gives a fresh std::string, so the caller may change or keep the result without touching the
  // table. For example, 9120 gives "Shininess %d" with the placeholder still in it.
  std::optional<std::string> Load(std::uint32_t id) const override {
    const auto& t = texts();
    // An entry here hides an engine string of the same number. Adding a number to the map can
    // therefore replace a text that used to come from the engine.
    if (auto it = t.find(id); it != t.end()) return std::string(it->second);
    // Reached for numbers missing above, such as 9124. Whether the result is a text or nullopt is
    // then the engine table's decision, so an unknown number is not turned into an empty string
    // here.
    return engine::BuiltInAppStrings().Load(id);
  }
};

}  // namespace

// Hands out one shared object by reference. It is created on the first call and stays valid until
// static objects are destroyed at program exit, so callers may hold the reference but must not
// delete it.
const engine::AppStringTable& EditorStrings() {
  static const Table table;
  return table;
}

}  // namespace editor
