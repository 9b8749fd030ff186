#include "editor/export/export_context.h"

#include "engine/render/antialias_settings.h"

namespace editor::exporting {

bool CanExportAnimation(const CTitleForgeDoc& doc) {
  return doc.lastFrame.recordSize == title::kTitleRecordSize && doc.settings.lastFrameUnset == 0;
}

OutputQualityScope::OutputQualityScope(std::int32_t outputLevel) {
  const engine::AntiAliasSettings saved = engine::GetAntiAliasSettings();
  savedScale_ = saved.scale;
  savedMultipass_ = saved.multipass;
  const engine::AntiAliasSettings out = engine::QualityLevelSettings(outputLevel);
  engine::SetAntiAliasSettings(out.scale, out.multipass);
  multipass_ = out.multipass;
  passes_ = engine::JitterPassCount(out.multipass);
}

OutputQualityScope::~OutputQualityScope() { engine::SetAntiAliasSettings(savedScale_, savedMultipass_); }

WaitCursorScope::WaitCursorScope(const ExportContext& ctx) : ctx_(ctx) {
  on_ = ctx_.waitCursor && !(ctx_.isPlaying && ctx_.isPlaying());
  if (on_) ctx_.waitCursor(true);
}

WaitCursorScope::~WaitCursorScope() {
  if (on_) ctx_.waitCursor(false);
}

}  // namespace editor::exporting
