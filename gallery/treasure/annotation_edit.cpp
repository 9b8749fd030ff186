/*
 * Reads and replaces an item's annotation, with TryLoadBB called first on both paths so that a
 * commit compares against the loaded text.
 */
#include "gallery/treasure/annotation_edit.h"

#include "gallery/store/ck_folder.h"
#include "gallery/treasure/host_calls.h"

namespace treasure {

std::string LoadAnnotation(CKItem& item) {
  item.TryLoadBB();
  return item.GetAnnotation();
}

bool CommitAnnotation(CKItem& item, const std::string& text) {
  item.TryLoadBB();
  if (text == item.GetAnnotation()) return false;
  item.GetAnnotation() = text;
  item.SetModified(1);
  CKFolder* folder = item.GetParentFolder();
  if (folder != nullptr && folder->CanMatchTrusty(kTrustKeepHostIds)) {
    // Called last, so the host finds the new text and the modified mark already set.
    if (TwGlobalProc proc = gallery::global_proc())
      proc(kTwAnnotationEdited, reinterpret_cast<std::uintptr_t>(&item), item.GetItemId(), nullptr);
  }
  return true;
}

}  // namespace treasure
