// The scene changes a renderer is asked for after preset fields were written into a title: the thumbnail
// renderer of a folder and the title view's renderer both take them, in the order of the bits below.
#pragma once

#include <cstdint>

namespace editor::presets {

enum SceneUpdate : std::uint32_t {
  kRebuildFontStyle = 0x0001,  // rebuild the mesh at level 1 (font or style)
  kRebuildBevel = 0x0002,      // rebuild the mesh at level 3 (bevel or edge)
  kUpdateColours = 0x0004,     // title colour, shininess, specular colour
  kUpdateLights = 0x0008,      // each light switched from its `on`; colour, type and placement of those on
  kUpdateAmbient = 0x0010,
  kUpdateTextureWrap = 0x0020,
  kReloadTexture = 0x0040,  // the title's texture picture changed
  kHideTexture = 0x0080,    // the texture is switched off
  kUpdateCamera = 0x0100,   // camera hook, camera group, camera position
  kUpdateBackgroundColour = 0x0200,
  kReloadBackground = 0x0400,      // the background picture changed and is shown
  kShowBackgroundSwitch = 0x0800,  // the background-image switch changed (shown or hidden)
};

}  // namespace editor::presets
