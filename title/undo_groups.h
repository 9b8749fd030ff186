// The attribute group mask of the undo history: the groups of a title's fields that one undo step records
// and restores. A mask below 0x10000 addresses the current key frame; from 0x10000 on, bits 0 to 15 address
// the first key frame and bits 16 to 31 the same groups of the last. 0 is the whole title. The rows of
// title_field_groups.h name the group each of their fields belongs to.
#pragma once

#include <cstdint>

namespace title {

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

}  // namespace title
