/*
 * Keeps two bounded stacks of snapshots, newest at the front: a push captures the document's
 * present state, and a pop writes the newest snapshot back and destroys it.
 */
#include "editor/document/undo_history.h"

namespace editor {

void UndoHistory::push(List& list, const CTitleForgeDoc& doc, std::int32_t mask) {
  list.push_front(std::make_unique<UndoSnapshot>(doc, mask));
  // The hundredth push drops the oldest snapshot, at the back.
  if (list.size() > kMaxSnapshots) list.pop_back();
}

bool UndoHistory::pop(List& list, CTitleForgeDoc& doc) {
  if (list.empty()) return false;
  // Taking ownership first keeps the snapshot alive through Restore after its list entry is gone.
  std::unique_ptr<UndoSnapshot> s = std::move(list.front());
  list.pop_front();
  s->Restore(doc);
  return true;
}

void UndoHistory::PushUndo(const CTitleForgeDoc& doc, std::int32_t mask) { push(undo_, doc, mask); }
void UndoHistory::PushRedo(const CTitleForgeDoc& doc, std::int32_t mask) { push(redo_, doc, mask); }
bool UndoHistory::PopUndo(CTitleForgeDoc& doc) { return pop(undo_, doc); }
bool UndoHistory::PopRedo(CTitleForgeDoc& doc) { return pop(redo_, doc); }

void UndoHistory::MarkAllModified() {
  for (auto& s : undo_) s->set_modified(true);
  for (auto& s : redo_) s->set_modified(true);
}

}  // namespace editor
