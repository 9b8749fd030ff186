// UndoHistory: the document's undo and redo lists of snapshots, newest first, each at most 99 long.
// The document pushes before every edit (clearing redo); the undo and redo commands move the present state
// of the same groups to the other list and restore the newest snapshot.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "editor/document/undo_snapshot.h"

namespace editor {

class UndoHistory {
 public:
  static constexpr std::size_t kMaxSnapshots = 99;

  void PushUndo(const CTitleForgeDoc& doc, std::int32_t mask);
  void PushRedo(const CTitleForgeDoc& doc, std::int32_t mask);
  // Restores and drops the newest snapshot; false when the list is empty.
  bool PopUndo(CTitleForgeDoc& doc);
  bool PopRedo(CTitleForgeDoc& doc);
  void ClearRedo() { redo_.clear(); }
  void Clear() {
    undo_.clear();
    redo_.clear();
  }
  // Mask of the newest snapshot, or -1 when the list is empty.
  std::int32_t UndoMask() const { return undo_.empty() ? -1 : undo_.front()->mask(); }
  std::int32_t RedoMask() const { return redo_.empty() ? -1 : redo_.front()->mask(); }
  // After a save: undoing any change leaves the document modified.
  void MarkAllModified();

  std::size_t undo_size() const { return undo_.size(); }
  std::size_t redo_size() const { return redo_.size(); }
  const std::deque<std::unique_ptr<UndoSnapshot>>& undo_list() const { return undo_; }

 private:
  using List = std::deque<std::unique_ptr<UndoSnapshot>>;
  static void push(List& list, const CTitleForgeDoc& doc, std::int32_t mask);
  static bool pop(List& list, CTitleForgeDoc& doc);
  List undo_;
  List redo_;
};

}  // namespace editor
