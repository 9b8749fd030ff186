// Fuzzes the preset folder reader of every folder kind and the texture file reader with the same bytes.
#include <cstddef>
#include <cstdint>

#include "editor/presets/preset_folder.h"
#include "editor/presets/texture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  for (int k = 0; k < editor::presets::kFolderCount; ++k) {
    const auto kind = static_cast<editor::presets::FolderKind>(k);
    auto decoded = editor::presets::decode_folder_file(kind, bytes);
    // What was accepted must write back without tripping over itself.
    if (decoded.sample) editor::presets::encode_folder_file(kind, *decoded.sample, decoded.items);
  }
  title::ImageBuffer image;
  editor::presets::decode_texture_file(bytes, image);
  return 0;
}
