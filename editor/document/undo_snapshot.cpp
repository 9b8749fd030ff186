/*
 * Captures the parts of a document that a group mask names and writes them back on undo or redo.
 * The mask picks one of three layouts: 0 takes the whole current record, a value below 0x10000
 * takes groups of the current record, and a larger one takes groups of both key frames. Restore
 * branches on the stored mask in the same way, so the two must change together.
 */
#include "editor/document/undo_snapshot.h"

#include "editor/document/title_forge_doc.h"
#include "editor/document/title_groups.h"

namespace editor {

using title::TitleRecord;

namespace {

// Pixels travel only in texture_ and background_, so a row kept for a few fields holds no pixel
// block alive.
TitleRecord without_pixels(const TitleRecord& r) {
  TitleRecord copy = r;
  copy.texture.clear_pointer();
  copy.backgroundImage.clear_pointer();
  return copy;
}

// An image as a snapshot keeps it: the header with its (shared) pixels, or an all-zero header.
title::ImageBuffer image_copy(const title::ImageBuffer& image) {
  if (!image.filled()) return {};
  return image;
}

}  // namespace

UndoSnapshot::UndoSnapshot(const CTitleForgeDoc& doc, std::int32_t mask) : mask_(mask), modified_(doc.IsModified()) {
  const TitleRecord& c = *doc.current;
  if (mask & kGroupAnimation) settings_ = doc.settings;
  if (mask == 0) {
    whole_ = without_pixels(c);
    texture_ = image_copy(c.texture);
    background_ = image_copy(c.backgroundImage);
    return;
  }
  // The cast makes a mask with its top bit set count as large, not negative.
  if (static_cast<std::uint32_t>(mask) < 0x10000) {
    rowGroups_[0] = mask & kFieldGroups;
    if (rowGroups_[0]) rows_[0] = without_pixels(c);
  } else {
    // The low half serves the first key frame, the high half the last: 0x00030001 gives 0x1 and
    // 0x3 before the kFieldGroups filter.
    rowGroups_[0] = mask & kFieldGroups;
    rowGroups_[1] = (mask >> 16) & kFieldGroups;
    if (rowGroups_[0]) rows_[0] = without_pixels(doc.firstFrame);
    if (rowGroups_[1]) rows_[1] = without_pixels(doc.lastFrame);
  }
  if (mask & kGroupTextureImage) texture_ = image_copy(c.texture);
  if (mask & kGroupBackgroundImage) background_ = image_copy(c.backgroundImage);
  if (mask & kGroupDimensions) {
    extentX_ = c.extentX;
    extentY_ = c.extentY;
  }
}

void UndoSnapshot::Restore(CTitleForgeDoc& doc) const {
  TitleRecord& c = *doc.current;
  // step() reads this flag after the restore and sets it again once the scene is updated.
  doc.SetModifiedFlag(modified_);
  if (settings_) doc.settings = *settings_;
  if (mask_ == 0) {
    // The record's own images are dropped before the whole record is replaced.
    c.texture.release();
    c.backgroundImage.release();
    // whole_ carries no pixel pointers, so each image is reattached from its own member below.
    c = *whole_;
    if (texture_.filled()) {
      c.texture = texture_;
    } else {
      c.texture.clear_pointer();
    }
    if (background_.filled()) {
      c.backgroundImage = background_;
    } else {
      c.backgroundImage.clear_pointer();
    }
    return;
  }
  if (static_cast<std::uint32_t>(mask_) < 0x10000) {
    if (rows_[0]) copy_field_groups(c, *rows_[0], rowGroups_[0]);
  } else {
    if (rows_[0]) copy_field_groups(doc.firstFrame, *rows_[0], rowGroups_[0]);
    if (rows_[1]) copy_field_groups(doc.lastFrame, *rows_[1], rowGroups_[1]);
  }
  if ((mask_ & kGroupTextureImage) && texture_.filled()) {
    c.texture.release();
    c.texture = texture_;
  }
  if ((mask_ & kGroupBackgroundImage) && background_.filled()) {
    c.backgroundImage.release();
    c.backgroundImage = background_;
  }
  if (mask_ & kGroupDimensions) {
    c.extentX = extentX_;
    c.extentY = extentY_;
  }
  // After the extent too, which both key frames share.
  if (static_cast<std::uint32_t>(mask_) < 0x10000) doc.SyncOtherKeyFrame();
}

}  // namespace editor
