// The seven kinds of PresetShelf folder: their index in the panel, file name, magic, item size and
// thumbnail size. The folder classes, the panel and the view's preset application all key on these.
#pragma once

#include <cstdint>

namespace editor::presets {

enum class FolderKind : int {
  Gallery = 0,
  Animation = 1,
  Style = 2,
  Colour = 3,
  Texture = 4,
  Camera = 5,
  Background = 6,
};
constexpr int kFolderCount = 7;

struct FolderInfo {
  const char* fileName;
  std::uint32_t magic;
  std::uint32_t itemSize;
  std::int32_t thumbWidth;
  std::int32_t thumbHeight;
};

constexpr FolderInfo kFolderInfo[kFolderCount] = {
    {"Gallery.kpf", 0x3F56A6C5, 520, 64, 64}, {"Animate.kpf", 0x3F56A6C6, 2608, 138, 64},
    {"Style.kpf", 0x3F56A6C0, 136, 64, 64},   {"Color.kpf", 0x3F56A6C1, 320, 64, 64},
    {"Texture.kpf", 0x3F56A6C2, 164, 64, 64}, {"Camera.kpf", 0x3F56A6C3, 72, 64, 64},
    {"Bkgnd.kpf", 0x3F56A6C4, 88, 64, 64},
};

constexpr const FolderInfo& folder_info(FolderKind kind) { return kFolderInfo[static_cast<int>(kind)]; }

// Attribute groups of the undo history that applying a preset records.
constexpr std::uint32_t kGroupShape = 1;
constexpr std::uint32_t kGroupLightColour = 2;
constexpr std::uint32_t kGroupTextureState = 4;
constexpr std::uint32_t kGroupTextureImage = 8;
constexpr std::uint32_t kGroupCamera = 16;
constexpr std::uint32_t kGroupBackgroundColour = 32;
constexpr std::uint32_t kGroupBackgroundImage = 64;
constexpr std::uint32_t kGroupText = 128;
constexpr std::uint32_t kGroupSpacing = 256;

}  // namespace editor::presets
