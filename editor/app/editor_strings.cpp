#include "editor/app/editor_strings.h"

#include <map>

namespace editor {
namespace {

const std::map<std::uint32_t, const char*>& texts() {
  static const std::map<std::uint32_t, const char*> table = {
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

class Table : public engine::AppStringTable {
 public:
  std::optional<std::string> Load(std::uint32_t id) const override {
    const auto& t = texts();
    if (auto it = t.find(id); it != t.end()) return std::string(it->second);
    return engine::BuiltInAppStrings().Load(id);
  }
};

}  // namespace

const engine::AppStringTable& EditorStrings() {
  static const Table table;
  return table;
}

}  // namespace editor
