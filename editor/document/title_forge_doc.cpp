// Document lifecycle, the default title, key-frame switching and undo recording.
#include "editor/document/title_forge_doc.h"

#include "editor/document/title_groups.h"

namespace editor {

using title::TitleRecord;

namespace {

// What every new title starts with, over a Gallery sample too: text and font, spacing, how the mesh is
// built, camera, placement, the first light, the legacy ambient word, the extent, and no background picture.
constexpr auto kEveryNewTitle =
    join(title::kTextFields, title::kSpacingFields, title::kBuildFields, title::kCameraFields, title::kPlacementFields,
         title::kCurrentLightFields, title::kLegacyAmbientFields, title::kExtentFields, title::kBackgroundSwitchFields,
         title::kBackgroundImageFields);
// The look a new title has where no sample gave it one.
constexpr auto kNewTitleLook =
    join(title::field_group(&TitleRecord::recordSize), title::kBackgroundColourFields, title::kTextureStateFields,
         title::kTextureImageFields, title::kShapeFields, title::kSurfaceFields);

// The record of a new title ("ZINNIA 3D" in "Arial").
const TitleRecord& new_title_record() {
  static const TitleRecord fresh;
  return fresh;
}

}  // namespace

CTitleForgeDoc::CTitleForgeDoc() : current(&firstFrame) {
  zero_title_record(firstFrame);
  zero_title_record(lastFrame);
  zero_title_record(working);
  settings = {};
  interpolator = std::make_unique<KeyFrameInterpolator>(&settings, &firstFrame, &lastFrame, &working);
}

CTitleForgeDoc::~CTitleForgeDoc() {
  current->texture.release();
  current->backgroundImage.release();
  undoHistory.Clear();
}

bool CTitleForgeDoc::OnNewDocument() {
  current->texture.release();
  current->backgroundImage.release();
  zero_title_record(firstFrame);
  zero_title_record(lastFrame);
  zero_title_record(working);
  settings = {};
  current = &firstFrame;
  ResetAnimationSettings();
  SetDefaultTitle();
  current = &firstFrame;
  shownKeyFrame = 0;
  // Snapshots of the previous title would restore its state into this one.
  undoHistory.Clear();
  modified_ = false;
  return true;
}

void CTitleForgeDoc::ResetAnimationSettings() {
  settings = {};
  settings.settingsSize = kAnimationSettingsSize;
  settings.frameCount = 10;
  settings.bounce = 0;
  settings.reservedCount = 10;
  settings.reservedFlag = 1;
  settings.lastFrameUnset = 1;
  shownKeyFrame = 0;
}

void CTitleForgeDoc::SetDefaultTitle() {
  TitleRecord& r = *current;
  zero_title_record(r);
  const DefaultTitleSource* shelf = GetPresetBar();
  const TitleRecord* sample = shelf ? shelf->GallerySample() : nullptr;
  if (sample) {
    r = *sample;
    r.texture.clear_pointer();
    r.backgroundImage.clear_pointer();
    if (std::optional<GalleryStyle> style = shelf->SelectedGalleryStyle()) {
      if (style->texture) {
        const GalleryStyle::Texture& t = *style->texture;
        bool counts = t.image.filled() && (t.textureState & title::kTextureNotApplied) == 0;
        kGalleryTextureMirror.put(r, t);
        if (counts) {
          r.texture = t.image;  // shares the texture store's pixels until one side writes
          r.textureState &= ~title::kTextureNotApplied;
        } else {
          // Without pixels the texture cannot be shown.
          r.texture.release();
          r.textureState |= title::kTextureNotApplied;
        }
      }
      kGalleryStyleMirror.put(r, *style);
    }
  }
  const TitleRecord& fresh = new_title_record();
  kEveryNewTitle.copy(r, fresh);
  if (r.recordSize == title::kTitleRecordSize) return;
  kNewTitleLook.copy(r, fresh);
}

void CTitleForgeDoc::CompleteForFirstView() {
  if (settings.settingsSize != kAnimationSettingsSize) ResetAnimationSettings();
  if (current->recordSize != title::kTitleRecordSize) SetDefaultTitle();
}

void CTitleForgeDoc::SwitchKeyFrame() {
  if (shownKeyFrame == settings.currentKeyFrame) return;
  shownKeyFrame = settings.currentKeyFrame;
  if (shownKeyFrame != 0) {
    if (lastFrame.recordSize == title::kTitleRecordSize && settings.lastFrameUnset == 0) {
      KeyFrameInterpolator::CopySharedAttributes(lastFrame, firstFrame, true);
    } else {
      // First time: the last key frame starts as the first, images and all.
      lastFrame = firstFrame;
      firstFrame.texture.release();
      firstFrame.backgroundImage.release();
      settings.lastFrameUnset = 0;
    }
    current = &lastFrame;
  } else {
    KeyFrameInterpolator::CopySharedAttributes(firstFrame, lastFrame, true);
    current = &firstFrame;
  }
}

void CTitleForgeDoc::SyncOtherKeyFrame() {
  if (settings.currentKeyFrame != 0) {
    KeyFrameInterpolator::CopySharedAttributes(firstFrame, lastFrame, false);
  } else {
    KeyFrameInterpolator::CopySharedAttributes(lastFrame, firstFrame, false);
  }
}

std::int32_t CTitleForgeDoc::UpdateDifference() {
  working = *current;  // shares the current record's pixels; working never writes them
  SyncOtherKeyFrame();
  return interpolator->ComputeDifference();
}

void CTitleForgeDoc::PushUndo(std::int32_t groupMask) {
  if (!undoEnabled) return;
  undoHistory.ClearRedo();
  undoHistory.PushUndo(*this, groupMask);
}

}  // namespace editor
