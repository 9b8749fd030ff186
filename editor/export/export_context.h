// What an export command works with: the document, the view's renderer, the dialogs, the output settings,
// the progress reporter and the view's own hooks. The title view builds one per command.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/document/title_forge_doc.h"
#include "editor/export/export_dialogs.h"
#include "editor/export/export_renderer.h"
#include "editor/export/output_settings.h"
#include "engine/support/progress_reporter.h"

namespace editor::exporting {

struct PictureSize {
  std::int32_t width = 100;
  std::int32_t height = 25;
};

struct ExportContext {
  CTitleForgeDoc& doc;
  ExportRenderer* renderer = nullptr;  // none: the commands do nothing
  ExportDialogs& dialogs;
  OutputSettingsStore& settings;
  engine::CProgressReporter& progress;
  PictureSize pictureSize;
  std::int32_t outputQuality = 2;   // 0..5: the level every export renders at
  std::int32_t displayQuality = 2;  // 0..5: the level whose pair comes back afterwards
  // The view: true while its animation plays; stop it (and redraw); wait cursor on and off.
  std::function<bool()> isPlaying;
  std::function<void()> stopPlaybackAndRedraw;
  std::function<void(bool)> waitCursor;
};

// True when the last key frame has been set up, so that an animation can be exported.
bool CanExportAnimation(const CTitleForgeDoc& doc);

// The largest picture an export asks the renderer for: each side 1..kMaxPictureSide, and the supersampled
// target of the output level at most kMaxTargetSamples samples.
constexpr std::int32_t kMaxPictureSide = 8192;
constexpr std::int64_t kMaxTargetSamples = std::int64_t{1} << 26;
// Checked before any buffer is made: false, after the renderer's out-of-resources message (8001), when the
// picture size is outside those bounds.
bool PictureSizeFits(const ExportContext& ctx);

// The output quality level's anti-aliasing while it lives; afterwards the display level's pair (also when
// the pair before was one read from the profile that is no level of its own).
class OutputQualityScope {
 public:
  explicit OutputQualityScope(const ExportContext& ctx);
  ~OutputQualityScope();
  OutputQualityScope(const OutputQualityScope&) = delete;
  OutputQualityScope& operator=(const OutputQualityScope&) = delete;
  // Jitter passes of the output level (the P of the progress totals) and its multipass level.
  int passes() const { return passes_; }
  int multipass() const { return multipass_; }

 private:
  std::int32_t displayLevel_;
  int passes_, multipass_;
};

// The wait cursor for the scope unless an animation plays.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(const ExportContext& ctx);
  ~WaitCursorScope();
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  const ExportContext& ctx_;
  bool on_ = false;
};

}  // namespace editor::exporting
