/*
 * Holds the checks made before an export and two scope objects that change global state and put it
 * back in their destructors, so early returns also restore it.
 */
#include "editor/export/export_context.h"

#include "engine/render/antialias_settings.h"
#include "engine/support/message_box.h"

namespace editor::exporting {

bool CanExportAnimation(const CTitleForgeDoc& doc) {
  return doc.lastFrame.recordSize == title::kTitleRecordSize && doc.settings.lastFrameUnset == 0;
}

bool PictureSizeFits(const ExportContext& ctx) {
  const std::int64_t w = ctx.pictureSize.width, h = ctx.pictureSize.height;
  const std::int64_t scale = engine::QualityLevelSettings(ctx.outputQuality).scale;
  // The side limits are tested first, which keeps the 64-bit product small. 8192 x 8192 at scale 1
  // is exactly the limit and passes; at scale 2 it is refused.
  if (w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * scale * h * scale <= kMaxTargetSamples)
    return true;
  engine::InternalErrorBox(8001, "CD3DRender::PrepareDeviceAndBuffer()");
  return false;
}

OutputQualityScope::OutputQualityScope(const ExportContext& ctx) : displayLevel_(ctx.displayQuality) {
  engine::SetQualityLevel(ctx.outputQuality);
  // Read after SetQualityLevel, so the values belong to the output level.
  multipass_ = engine::GetAntiAliasSettings().multipass;
  passes_ = engine::JitterPassCount(multipass_);
}

OutputQualityScope::~OutputQualityScope() { engine::SetQualityLevel(displayLevel_); }

WaitCursorScope::WaitCursorScope(const ExportContext& ctx) : ctx_(ctx) {
  // The decision is stored, so the destructor undoes only a cursor this object set, even if
  // playback starts or stops meanwhile.
  on_ = ctx_.waitCursor && !(ctx_.isPlaying && ctx_.isPlaying());
  if (on_) ctx_.waitCursor(true);
}

WaitCursorScope::~WaitCursorScope() {
  if (on_) ctx_.waitCursor(false);
}

}  // namespace editor::exporting
