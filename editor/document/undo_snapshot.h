// UndoSnapshot: the state of the attribute groups an edit is about to change, taken before the edit and
// restored by undo or redo. Images are held as shared pixel blocks, so a snapshot of an unchanged image
// costs no pixel memory; an edit that writes pixels unshares them first.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/document/animation_settings.h"
#include "title/title_record.h"

namespace editor {

class CTitleForgeDoc;

class UndoSnapshot {
 public:
  // Takes the groups of `mask` from the document (mask 0: the whole current record and both its images).
  UndoSnapshot(const CTitleForgeDoc& doc, std::int32_t mask);
  // Writes the recorded state back into the document.
  void Restore(CTitleForgeDoc& doc) const;

  std::int32_t mask() const { return mask_; }
  bool modified() const { return modified_; }
  void set_modified(bool m) { modified_ = m; }
  const title::ImageBuffer& texture() const { return texture_; }
  const title::ImageBuffer& background() const { return background_; }

 private:
  std::int32_t mask_;
  bool modified_;
  std::optional<title::TitleRecord> whole_;    // mask 0, pixel pointers cleared
  std::optional<title::TitleRecord> rows_[2];  // row 0: current or first key frame; row 1: last key frame
  std::int32_t rowGroups_[2] = {0, 0};
  title::ImageBuffer texture_;
  title::ImageBuffer background_;
  std::optional<AnimationSettings> settings_;
  std::int32_t extentX_ = 0;
  std::int32_t extentY_ = 0;
};

}  // namespace editor
