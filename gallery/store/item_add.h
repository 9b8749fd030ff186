// Adding one item and saving it as one step, as the flat AddItem does: when the save fails before the item
// reached its file, the add is taken back (the item out of its folder, the folders made for it gone), so
// that no later save writes what the host was told failed, and the item is the caller's again.
#pragma once

#include "gallery/store/ck_folder.h"

namespace gallery {

// 1 when the item is in the gallery (and in its file, unless the save failed after writing it, which goes
// to save_conflicts()); 0 when it is not, with the reason in the host's error record (RecordFileFailure).
int AddItemAndSave(CKGallery* gallery, const FolderPathParts& parts, CKItem* item);

}  // namespace gallery
