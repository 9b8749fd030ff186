// The item records of the preset folders, one struct per kind, with their stored layouts (fixed sizes,
// little-endian, reserved bytes zero) and the copies between an item and a title's fields. The folders
// read and write items through encode_item/decode_item; the view and the folders' thumbnails apply them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/presets/preset_kinds.h"
#include "editor/presets/thumbnail_renderer.h"
#include "title/title_record.h"

namespace editor::presets {

// A texture file name field of an item: 16 bytes, zero-terminated; empty means no picture.
using TextureName = std::array<char, 16>;
std::string name_text(const TextureName& name);

struct ShapeFields {
  double extrusion = 0, bevelBorder = 0, bevelDepth = 0;
  std::int32_t edgeStyle = 0;
  double bevelIntensity = 0;
  void take(const title::TitleRecord& r);
  void put(title::TitleRecord& r) const;
};

struct ColourFields {
  std::int32_t shininess = 0;
  title::HsbColor surfaceColor;
  std::int32_t transparency = 0;
  title::HsbColor specularColor;
  float legacyAmbient = 0;
  std::int32_t currentLight = 0;
  std::array<title::TitleLight, 4> lights{};
  title::HsbColor ambientColor;
  void take(const title::TitleRecord& r);
  void put(title::TitleRecord& r) const;
};

// The texture state and the ten wrap values.
struct WrapFields {
  std::uint32_t textureState = title::kTextureNotApplied;
  std::array<float, 3> wrapOrigin{}, wrapAngles{};
  std::array<float, 2> textureOrigin{}, textureScale{};
  void take(const title::TitleRecord& r);
  // Writes the ten wrap values and the state.
  void put(title::TitleRecord& r) const;
};

struct PresetItem {
  explicit PresetItem(FolderKind k) : kind(k), size(folder_info(k).itemSize) {}
  virtual ~PresetItem() = default;
  FolderKind kind;
  std::uint32_t size;
  // The rendered thumbnail (the slot of the stored record; never stored).
  std::optional<title::ImageBuffer> thumbnail;
};

struct StyleItem : PresetItem {
  StyleItem() : PresetItem(FolderKind::Style) {}
  ShapeFields shape;
};

struct ColourItem : PresetItem {
  ColourItem() : PresetItem(FolderKind::Colour) {}
  ColourFields colour;
};

struct TextureItem : PresetItem {
  TextureItem() : PresetItem(FolderKind::Texture) {}
  WrapFields wrap;
  TextureName textureName{};
};

struct CameraItem : PresetItem {
  CameraItem() : PresetItem(FolderKind::Camera) {}
  float cameraParamA = 0, cameraParamB = 0, cameraZ = 0, fieldOfView = 0;
  void take(const title::TitleRecord& r);
  void put(title::TitleRecord& r) const;
};

struct BackgroundItem : PresetItem {
  BackgroundItem() : PresetItem(FolderKind::Background) {}
  std::int32_t backgroundImageOn = 0;
  title::HsbColor backgroundColor;
  TextureName backgroundName{};
};

struct GalleryItem : PresetItem {
  GalleryItem() : PresetItem(FolderKind::Gallery) {}
  std::array<char, title::kFaceNameSize> faceName{};
  std::int32_t style = 0;
  double spacing = 0;
  ShapeFields shape;
  ColourFields colour;
  WrapFields wrap;
  TextureName textureName{};
};

struct AnimationItem : PresetItem {
  AnimationItem() : PresetItem(FolderKind::Animation) {}
  title::TitleRecord firstFrame, lastFrame, working;
  TextureName textureName{};
  std::int32_t pingMode = 0;
  std::uint32_t differenceMask = 0;
  std::int32_t frameCount = 0;
  std::int32_t currentFrame = 0;
  std::int32_t direction = 1;
  // The item's own preview renderer, drawing `working` (in memory only).
  std::unique_ptr<ThumbnailRenderer> preview;
};

// A new zeroed item of a kind (size field set).
std::unique_ptr<PresetItem> make_item(FolderKind kind);

// Appends exactly the kind's item size; the thumbnail slot, the renderer word and the reserved bytes are 0.
void encode_item(std::vector<std::uint8_t>& out, const PresetItem& item);

// Reads one stored item of the kind. Refused (nullptr): fewer bytes than the item size, a size field other
// than the item size, a texture name that is not a texture-store name, or fields that would damage a title
// they are applied to (see check in the implementation). The thumbnail slot is cleared. `at`: where the item
// lies in its file, for the trace of a refusal.
std::unique_ptr<PresetItem> decode_item(FolderKind kind, std::span<const std::uint8_t> in, std::size_t at = 0);

// True for "" and for names the texture store makes: seven base-32 digits and ".ktf".
bool is_texture_store_name(const TextureName& name);

}  // namespace editor::presets
