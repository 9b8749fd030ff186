/*
 * Renders the title's animation frame by frame into a GIF or a video file. Both exports stop
 * playback, store the options chosen in a dialog, compute the key-frame difference and point the
 * renderer at the document's working record. For each step the frame walk gives a position, the
 * interpolator fills the working record, and the renderer applies the difference before the
 * picture is read. Once the renderer has been switched, every outcome passes through restore(),
 * which returns it to the current record.
 */
#include <cerrno>

#include "editor/export/export_commands.h"
#include "editor/export/image_sequence.h"
#include "editor/writers/writer_messages.h"
#include "engine/support/message_box.h"
#include "platform/win/global_memory.h"

namespace editor::exporting {
namespace {

// Both callbacks are optional; without either of them playback is left as it is.
void stop_playback(ExportContext& ctx) {
  if (ctx.isPlaying && ctx.isPlaying() && ctx.stopPlaybackAndRedraw) ctx.stopPlaybackAndRedraw();
}

// Back to the current key frame after an animation export; `cancelled` redraws as well.
void restore(ExportContext& ctx, std::uint32_t d, bool cancelled) {
  // The record is switched first, so that ApplyChanges works from the current key frame and not
  // from the last interpolated one.
  ctx.renderer->SetRecord(ctx.doc.current);
  if (!cancelled) {
    ctx.renderer->ApplyChanges(d);
    ctx.progress.End();
    return;
  }
  ctx.progress.End();
  ctx.renderer->ApplyChanges(d);
  ctx.renderer->Redraw();
}

}  // namespace

ExportResult SaveGifAnimation(ExportContext& ctx) {
  if (!ctx.renderer || !CanExportAnimation(ctx.doc)) return ExportResult::Nothing;
  stop_playback(ctx);
  const OutputSettings before = ctx.settings.Settings();
  GifDialogValues v{before.imageTransparent, before.gifInterlace, before.gifDither,
                    before.gifColours,       before.gifDelay,     kNoSequence};
  std::string path;
  if (!ctx.dialogs.SaveGif(GifAnimationSaveSetup(), v, path)) return ExportResult::Cancelled;
  OutputSettings after = before;
  after.imageTransparent = v.transparent;
  after.gifInterlace = v.interlace;
  after.gifDither = v.dither;
  after.gifColours = v.colours;
  after.gifDelay = v.delay;
  // The choices are kept from here on, even if the export then fails or is cancelled.
  ctx.settings.Settings() = after;
  WriteChangedSettings(ctx.settings, before, after);
  if (!PictureSizeFits(ctx)) return ExportResult::Failed;

  WaitCursorScope cursor(ctx);
  OutputQualityScope quality(ctx);
  CTitleForgeDoc& doc = ctx.doc;
  const std::int32_t n = doc.settings.frameCount;
  // This also copies the current record into working and syncs the other key frame, so it must run
  // before the first InterpolateFrame.
  const std::uint32_t d = std::uint32_t(doc.UpdateDifference());
  const bool ping = doc.settings.bounce != 0;
  // Without bounce and with the top bit of d clear, the walk's last position is left out: 10
  // frames give 9 pictures. Otherwise all n are written.
  const std::int32_t count = !ping && !(d & 0x80000000u) ? n - 1 : n;
  const int t = after.imageTransparent ? 2 : 1;
  ctx.renderer->SetRecord(&doc.working);
  // With 4 passes, transparency and 9 pictures this is (4 * 2 + 1) * 9 = 81 steps plus 10
  // rebuilds; the extra rebuild is the one in restore().
  ctx.progress.Begin((quality.passes() * t + 1) * count + ctx.renderer->RebuildCost(d) * (count + 1), true);

  writers::GifOptions options;
  options.interlace = after.gifInterlace;
  options.dither = after.gifDither;
  options.colours = after.gifColours;
  options.transparency = after.imageTransparent;
  options.delay = after.gifDelay;
  FrameWalk walk(n, ping);
  int result = 0;
  bool wroteLast = false;
  for (std::int32_t i = 0; i < count; ++i) {
    doc.interpolator->InterpolateFrame(walk.frame());
    ctx.renderer->ApplyChanges(d);
    // Kind 1 is tested first, so a single picture is 1 and never 3; FinishGif then ends the file
    // after the loop.
    options.frameKind = i == 0 ? 1 : i == count - 1 ? 3 : 2;
    const bool cancelled = ctx.progress.Cancelled();
    if (cancelled) {
      // Cancelling before the first picture writes nothing; later, one more picture is written as
      // the last, which ends the file.
      if (i == 0) break;
      options.frameKind = 3;
    }
    result = WriteGifFrame(ctx, path, options);
    if (result != 0) break;
    wroteLast = options.frameKind == 3;
    if (cancelled) break;
    walk.advance();
  }
  // A one-frame animation, or Esc during a read-back, leaves the file open: end it as it stands.
  errno = 0;
  if (result == 0 && !wroteLast && options.file && !writers::FinishGif(options))
    result = ShowWriteFailure(writers::kMsgUnableToWrite, path);
  const bool cancelled = ctx.progress.Cancelled();
  restore(ctx, d, cancelled);
  if (result != 0) return ExportResult::Failed;
  return cancelled ? ExportResult::Stopped : ExportResult::Written;
}

ExportResult SaveVideo(ExportContext& ctx, writers::AviOptionsDialogs& dialogs) {
  if (!ctx.renderer || !CanExportAnimation(ctx.doc)) return ExportResult::Nothing;
  stop_playback(ctx);
  writers::AviWriter writer;
  const OutputSettings before = ctx.settings.Settings();
  std::int32_t rate = before.aviRate, scale = before.aviScale;
  if (!writer.ChooseOptions(dialogs, rate, scale)) return ExportResult::Cancelled;
  OutputSettings after = before;
  after.aviRate = rate;
  after.aviScale = scale;
  ctx.settings.Settings() = after;
  WriteChangedSettings(ctx.settings, before, after);
  if (!PictureSizeFits(ctx)) return ExportResult::Failed;

  WaitCursorScope cursor(ctx);
  OutputQualityScope quality(ctx);
  CTitleForgeDoc& doc = ctx.doc;
  const std::int32_t n = doc.settings.frameCount;
  const std::uint32_t d = std::uint32_t(doc.UpdateDifference());
  const int p = quality.multipass() == 0 ? 0 : quality.passes();
  ctx.renderer->SetRecord(&doc.working);
  // With n = 10 and p = 4 this is 50 steps plus 11 rebuilds, the eleventh for restore().
  ctx.progress.Begin(n * (p + 1) + ctx.renderer->RebuildCost(d) * (n + 1), true);

  FrameWalk walk(n, doc.settings.bounce != 0);
  bool failed = false;
  // Unlike the GIF export, all n positions are written whether or not the animation bounces.
  for (std::int32_t i = 0; i < n; ++i) {
    doc.interpolator->InterpolateFrame(walk.frame());
    ctx.renderer->ApplyChanges(d);
    if (ctx.progress.Cancelled()) break;
    HGLOBAL dib = ctx.renderer->CreateDIB(ctx.pictureSize.width, ctx.pictureSize.height);
    ctx.progress.Step();
    if (!dib) {
      failed = true;
      break;
    }
    // The read-back can take long enough for a cancel to arrive; the finished picture must be
    // freed before leaving.
    if (ctx.progress.Cancelled()) {
      platform::win::GlobalFree(dib);
      break;
    }
    errno = 0;
    const int ok = writer.WriteFrame(dib);
    // Freed before the result is tested, so success and failure both release it.
    platform::win::GlobalFree(dib);
    if (!ok) {
      const writers::WriterMessage m = writer.errorMessage();
      // An id of 0 shows no message here, but the export still counts as failed.
      if (m.id != 0) ShowWriteFailure(m.id, writer.path());
      failed = true;
      break;
    }
    if (ctx.progress.Cancelled()) break;
    walk.advance();
  }
  // Closing the file finishes its index; a failure there is a failed write too.
  errno = 0;
  // Finish() stands first in the condition so that it runs even after a failed frame; `failed`
  // only holds back a second message.
  if (!writer.Finish() && !failed) {
    ShowWriteFailure(writers::kMsgUnableToWrite, writer.path());
    failed = true;
  }
  const bool cancelled = ctx.progress.Cancelled();
  restore(ctx, d, cancelled);
  // A failure outranks a cancel when both happened.
  if (failed) return ExportResult::Failed;
  return cancelled ? ExportResult::Stopped : ExportResult::Written;
}

}  // namespace editor::exporting
