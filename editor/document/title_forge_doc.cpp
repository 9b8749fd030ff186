// Document lifecycle, the default title, key-frame switching and undo recording.
#include "editor/document/title_forge_doc.h"

#include "editor/document/title_groups.h"

namespace editor {

using title::TitleRecord;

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
  r.set_text("ZINNIA 3D");
  r.backgroundImageOn = 0;
  r.backgroundImage.release();
  r.titleSize = 2.0;
  r.spacing = 1.0;
  r.lineSteps = 0;
  r.set_face_name("Arial");
  r.curveSteps = 3;
  r.roundSteps = 3;
  r.style = 1;
  r.renderFlags = title::kRenderLighting | title::kRenderDither;
  r.creaseSharp = 0.995;
  r.creaseSmooth = 0.92;
  r.insetFraction = 0.97;
  r.cameraParamA = 0.3f;
  r.cameraParamB = 60.0f;
  r.cameraZ = -8.0f;
  r.fieldOfView = 45.0f;
  r.position = {0, 0, 0};
  r.scale = {0.8f, 0.8f, 0.8f};
  r.orientation = {0, 0, 0};
  r.currentLight = 0;
  r.legacyAmbient = -1.0f;
  r.extentX = 15240;
  r.extentY = 5080;
  if (r.recordSize == title::kTitleRecordSize) return;
  r.recordSize = title::kTitleRecordSize;
  r.backgroundColor = {180, 0, 0};
  r.textureState = title::kTextureNotApplied;
  r.texture.release();
  r.extrusion = 0.0;
  r.bevelBorder = 1.0;
  r.bevelDepth = 0.75;
  r.bevelIntensity = 0.0;
  r.edgeStyle = title::kEdgeRound;
  r.shininess = 32;
  r.surfaceColor = {38, 60, 255};
  r.transparency = 0;
  r.specularColor = {0, 0, 255};
  r.lights = TitleRecord::default_lights();
  r.ambientColor = {0, 0, 25};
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
