// The attribute groups of a title record that undo records and restores, the all-zero record a new
// document starts from, and saturating float-to-integer conversion. Used by the document, the undo
// history and the key-frame code.
#pragma once

#include <cstdint>

#include "title/title_record.h"

namespace editor {

// Attribute group bits of an undo mask.
enum UndoGroup : std::int32_t {
  kGroupShape = 1,
  kGroupLightColour = 2,
  kGroupTexture = 4,
  kGroupTextureImage = 8,
  kGroupCamera = 16,
  kGroupBackgroundColour = 32,
  kGroupBackgroundImage = 64,
  kGroupText = 128,
  kGroupSpacing = 256,
  kGroupPlacement = 512,
  kGroupDimensions = 1024,
  kGroupAnimation = 2048,
};
// The groups that copy record fields (rows of a snapshot); the others are images, extent and settings.
constexpr std::int32_t kFieldGroups = kGroupShape | kGroupLightColour | kGroupTexture | kGroupCamera |
                                      kGroupBackgroundColour | kGroupText | kGroupSpacing | kGroupPlacement;

// Every field 0, both images empty (recordSize 0): the state of a record that was never set up.
void zero_title_record(title::TitleRecord& r);
// Copies the fields of the groups in `groups` (bits of kFieldGroups) from source to target.
void copy_field_groups(title::TitleRecord& target, const title::TitleRecord& source, std::int32_t groups);

// Truncates toward zero; NaN gives 0, values beyond the int32 range the nearest end of it.
std::int32_t saturate_to_int32(double v);

}  // namespace editor
