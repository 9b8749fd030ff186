#include "editor/presets/preset_apply.h"

#include "editor/document/title_groups.h"
#include "editor/presets/texture_file.h"

namespace editor::presets {

using title::TitleRecord;

namespace {

struct Picture {
  bool present = false;
  title::ImageBuffer image;
};

// The picture an item names, read from the store; none when the name is empty or the file is unreadable.
Picture read_picture(const std::filesystem::path& dir, const TextureName& name) {
  Picture p;
  TextureName copy = name;
  CTextureFile file(dir, copy);
  if (file.Read() && file.LoadedImage().filled()) {
    p.present = true;
    p.image = file.LoadedImage();
  }
  return p;
}

// The texture part of Gallery and Texture items.
void apply_texture(const WrapFields& wrap, const TextureName& name, TitleRecord& t, const std::filesystem::path& dir,
                   ApplyTarget target, std::uint32_t baseGroups, const std::function<void(std::uint32_t)>& undo,
                   ApplyResult& res) {
  const bool wasShown = t.texture_applied();
  const bool named = !name_text(name).empty();
  if (target == ApplyTarget::Title && !named) {
    res.undoGroups = baseGroups;
    if (undo) undo(res.undoGroups);
    t.textureState |= title::kTextureNotApplied;
    if (wasShown) res.sceneUpdates |= title::update(title::SceneUpdate::HideTexture);
    return;
  }
  Picture pic;
  if (named && !(wrap.textureState & title::kTextureNotApplied)) pic = read_picture(dir, name);
  res.undoGroups = baseGroups | (pic.present ? kGroupTextureImage : 0);
  if (undo) undo(res.undoGroups);
  wrap.put(t);
  if (pic.present) {
    t.texture = pic.image;
  } else {
    // A state that says "applied" without a picture would leave the title claiming a texture it lacks.
    t.textureState |= title::kTextureNotApplied;
  }
  // A picture that loads again shows as the state says, so a hidden texture is not named beside it.
  res.sceneUpdates |= title::kTextureWrapFields.scene;
  if (pic.present) res.sceneUpdates |= title::kTextureImageFields.scene;
  else if (wasShown) res.sceneUpdates |= title::update(title::SceneUpdate::HideTexture);
}

// Style, Light & Color and Camera items are re-applied as their undo groups are: the page, the title
// controls and the location bar all show the title again, so that no stale control writes an old value back.
void refresh_all(ApplyResult& res, bool toTitle) {
  res.refreshPage = res.refreshTitleControls = res.refreshLocationBar = toTitle;
}

}  // namespace

std::optional<ApplyResult> ApplyPresetItem(const PresetItem& item, TitleRecord& t, const std::filesystem::path& dir,
                                           ApplyTarget target, const std::function<void(std::uint32_t)>& undo) {
  if (item.size != folder_info(item.kind).itemSize) return std::nullopt;
  ApplyResult res;
  const bool toTitle = target == ApplyTarget::Title;
  switch (item.kind) {
    case FolderKind::Style: {
      res.undoGroups = kGroupShape;
      if (undo) undo(res.undoGroups);
      static_cast<const StyleItem&>(item).shape.put(t);
      res.sceneUpdates = title::kShapeFields.scene;
      res.syncOtherKeyFrame = toTitle;
      refresh_all(res, toTitle);
      break;
    }
    case FolderKind::Colour: {
      res.undoGroups = kGroupLightColour;
      if (undo) undo(res.undoGroups);
      static_cast<const ColourItem&>(item).colour.put(t);
      res.sceneUpdates = title::kLightColourFields.scene;
      res.syncOtherKeyFrame = toTitle;
      refresh_all(res, toTitle);
      break;
    }
    case FolderKind::Camera: {
      res.undoGroups = kGroupCamera;
      if (undo) undo(res.undoGroups);
      static_cast<const CameraItem&>(item).put(t);
      res.sceneUpdates = title::kCameraFields.scene;
      refresh_all(res, toTitle);
      break;
    }
    case FolderKind::Texture: {
      const auto& x = static_cast<const TextureItem&>(item);
      apply_texture(x.wrap, x.textureName, t, dir, target, kGroupTexture, undo, res);
      res.syncOtherKeyFrame = res.refreshPage = res.refreshLocationBar = toTitle;
      break;
    }
    case FolderKind::Background: {
      const auto& b = static_cast<const BackgroundItem&>(item);
      const bool wasOn = t.backgroundImageOn != 0;
      Picture pic;
      if (b.backgroundImageOn && !name_text(b.backgroundName).empty()) pic = read_picture(dir, b.backgroundName);
      res.undoGroups = kGroupBackgroundColour | (pic.present ? kGroupBackgroundImage : 0);
      if (undo) undo(res.undoGroups);
      t.backgroundImageOn = pic.present ? 1 : 0;
      if (pic.present) t.backgroundImage = pic.image;
      t.backgroundColor = b.backgroundColor;
      // A picture that loads again shows as the switch says, so the switch is not named beside it.
      res.sceneUpdates = title::kBackgroundColourFields.scene;
      if (pic.present) res.sceneUpdates |= title::kBackgroundImageFields.scene;
      else if (toTitle || wasOn) res.sceneUpdates |= title::kBackgroundSwitchFields.scene;
      res.syncOtherKeyFrame = res.refreshPage = toTitle;
      break;
    }
    case FolderKind::Gallery: {
      const auto& g = static_cast<const GalleryItem&>(item);
      apply_texture(g.wrap, g.textureName, t, dir, target,
                    kGroupShape | kGroupLightColour | kGroupText | kGroupSpacing | kGroupTexture, undo, res);
      kGalleryFontMirror.put(t, g);
      t.faceName.back() = '\0';
      g.shape.put(t);
      g.colour.put(t);
      res.sceneUpdates |= title::kFontFields.scene | title::kLightColourFields.scene;
      res.checkFontFace = toTitle;
      res.syncOtherKeyFrame = res.refreshPage = res.refreshTitleControls = res.refreshLocationBar = toTitle;
      break;
    }
    case FolderKind::Animation: return std::nullopt;
  }
  return res;
}

}  // namespace editor::presets
