// The scene changes a renderer is asked for after preset fields were written into a title: the thumbnail
// renderer of a folder and the title view's renderer both take them, as the set of scene updates of the
// rows the preset wrote (scene_updates).
#pragma once

#include <cstdint>

#include "title/title_field_groups.h"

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

// The scene updates of the preset's bits, from the rows of the fields each bit stands for. A picture that
// loads again shows as its field says, so neither a hidden texture nor the background switch is named
// beside it.
constexpr title::SceneUpdates scene_updates(std::uint32_t bits) {
  using title::SceneUpdate;
  using title::update;
  title::SceneUpdates u = 0;
  if (bits & kRebuildFontStyle) u |= title::kFontFields.scene;
  if (bits & kRebuildBevel) u |= title::kShapeFields.scene;
  if (bits & kUpdateColours)
    u |= title::kSurfaceColourFields.scene | title::kShininessFields.scene | title::kSpecularFields.scene;
  if (bits & kUpdateLights) u |= title::kLightFields.scene;
  if (bits & kUpdateAmbient) u |= title::kAmbientFields.scene;
  if (bits & kUpdateTextureWrap) u |= title::kTextureWrapFields.scene;
  if (bits & kReloadTexture) u |= title::kTextureImageFields.scene;
  else if (bits & kHideTexture) u |= update(SceneUpdate::HideTexture);
  if (bits & kUpdateCamera) u |= title::kCameraHookFields.scene | title::kCameraZFields.scene;
  if (bits & kUpdateBackgroundColour) u |= title::kBackgroundColourFields.scene;
  if (bits & kReloadBackground) u |= title::kBackgroundImageFields.scene;
  else if (bits & kShowBackgroundSwitch) u |= title::kBackgroundSwitchFields.scene;
  return u;
}

}  // namespace editor::presets
