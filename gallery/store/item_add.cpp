#include "gallery/store/item_add.h"

#include <algorithm>

#include "gallery/store/ck_gallery_doc.h"

namespace gallery {
namespace {

// What an add changes besides the folder's item list, for taking it back.
class AddUndo {
 public:
  AddUndo(CKGallery* gallery, const FolderPathParts& parts, CKItem* item) : host_id_(item->GetItemId()) {
    CKFolder* f = gallery;
    for (const std::string& name : parts) {
      CKFolder* sub = f->GetFolderByName(name);
      if (sub == nullptr) {
        made_in_ = f;
        made_name_ = name;
        return;
      }
      f = sub;
    }
    target_adopt_ = f->GetAdopt();
    target_storage_ = f->GetStorageNumber();
    target_next_number_ = f->GetNextItemNumber();
  }

  void take_back(CKItem* item) {
    if (CKFolder* folder = item->GetParentFolder()) {
      CKItemArray& items = *folder->GetItemArray();
      items.erase(std::remove(items.begin(), items.end(), item), items.end());
      if (made_in_ == nullptr) {
        folder->SetAdopt(target_adopt_);
        folder->SetStorageNumber(target_storage_);
        folder->SetNextItemNumber(target_next_number_);
      }
    }
    item->SetParentFolder(nullptr);
    item->GetItemId() = host_id_;
    if (made_in_ == nullptr) return;
    // The folders made on the way hold nothing else: the first of them goes with everything below it.
    if (CKFolder* made = made_in_->GetFolderByName(made_name_)) {
      made->DetachParent();
      made->SetDeleteFlag();
      delete made;
    }
  }

 private:
  int host_id_;
  // Of the folder the item goes into, when it is there already.
  DWORD target_adopt_ = 0, target_storage_ = 0, target_next_number_ = 0;
  CKFolder* made_in_ = nullptr;  // where the first missing folder of the path was made
  std::string made_name_;
};

}  // namespace

int AddItemAndSave(CKGallery* gallery, const FolderPathParts& parts, CKItem* item) {
  AddUndo undo(gallery, parts, item);
  int added = 0;
  try {
    // 0 is memory that ran out on the way; the folders made for the item are not kept without it.
    added = gallery->OpenOrCreateSubFolder(parts, 0, item);
    if (!added) throw std::bad_alloc();
    SaveGalleryAndNotify(gallery, item->GetParentFolder());
  } catch (const std::exception& e) {
    // A saved item is no longer marked modified: then the add stands and only the rest failed.
    if (added && !item->IsModified()) {
      save_conflicts().push_back("gallery not saved: " + FailureText(e));
      return 1;
    }
    undo.take_back(item);
    RecordFileFailure(FailureText(e).c_str());
    return 0;
  }
  return 1;
}

}  // namespace gallery
