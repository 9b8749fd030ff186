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

}  // namespace editor::presets
