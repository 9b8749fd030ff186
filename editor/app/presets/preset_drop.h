// The "Kestrix_3D_Preset" drag: the PresetShelf panel puts a 4-byte identity into the drag data, and the
// title view applies that panel's selected item when the thumbnail is dropped on it. The identity is a
// number this process handed out, never an address: a block from another program is looked up in this
// process's table and refused when it names none of its panels, so nothing foreign is dereferenced.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace editor {

class CTitleForgeView;

constexpr char kPresetFormatName[] = "Kestrix_3D_Preset";

// A panel that thumbnails are dragged from.
class PresetDragSource {
 public:
  virtual ~PresetDragSource() = default;
  // Applies the selected item of the current folder to the view's title (ApplyPreset); false when nothing
  // was applied.
  virtual bool ApplySelectedTo(CTitleForgeView& view) = 0;
};

// The panel registers when it is created and unregisters when it is destroyed.
std::uint32_t RegisterPresetDragSource(PresetDragSource* source);
void UnregisterPresetDragSource(std::uint32_t identity);
// The 4-byte block of a registered identity, and the source a block names (nullptr when it names none).
std::vector<std::uint8_t> PresetDragBlock(std::uint32_t identity);
PresetDragSource* FindPresetDragSource(std::span<const std::uint8_t> block);

}  // namespace editor
