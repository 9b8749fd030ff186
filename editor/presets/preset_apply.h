// Writing a preset item's fields into a title: into a folder's sample title before its thumbnail is
// rendered, or into the current key frame of the user's title when the view applies the selected item.
// The caller then asks its renderer for the returned scene updates (and, for the view, records undo first,
// through the callback, and brings the other key frame in line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "editor/presets/preset_items.h"
#include "title/scene_update.h"
#include "title/title_record.h"

namespace editor::presets {

enum class ApplyTarget {
  Sample,  // a folder's sample title (thumbnails)
  Title,   // the current key frame of the user's title
};

struct ApplyResult {
  std::uint32_t undoGroups = 0;          // the attribute groups recorded before the fields were written
  title::SceneUpdates sceneUpdates = 0;  // what the renderer takes again, from the rows written
  bool checkFontFace = false;            // the face name was replaced: check it (no message, "Arial" when missing)
  bool syncOtherKeyFrame = false;        // shared attributes are copied to the other key frame
  bool refreshPage = false;              // the attribute page shows changed values
  bool refreshTitleControls = false;
  bool refreshLocationBar = false;
};

// Applies one item of the Gallery, Style, Light & Color, Texture, Camera or Background kind. `recordUndo`
// (may be empty) is called with the groups once, before anything is written. Texture and background files
// are read from the texture store in `presetsDir`; a file that cannot be read applies the item without its
// picture. nullopt for an item of the wrong size or an Animation item.
std::optional<ApplyResult> ApplyPresetItem(const PresetItem& item, title::TitleRecord& title,
                                           const std::filesystem::path& presetsDir, ApplyTarget target,
                                           const std::function<void(std::uint32_t)>& recordUndo = {});

}  // namespace editor::presets
