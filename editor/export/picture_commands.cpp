/*
 * Takes one picture command from the dialog to the finished file or numbered files. Playback is
 * stopped first, then the dialog edits a copy of the stored options, and an accepted copy is
 * stored before the picture size is checked, so the choices survive a failed export. The quality
 * scope must exist before the progress total is worked out, since the pass count comes from it. A
 * single picture and a sequence share the same format record and part only at the last step.
 */
#include "editor/export/export_commands.h"
#include "editor/export/image_sequence.h"

namespace editor::exporting {
namespace {

void stop_playback(ExportContext& ctx) {
  if (ctx.isPlaying && ctx.isPlaying() && ctx.stopPlaybackAndRedraw) ctx.stopPlaybackAndRedraw();
}

// Runs the kind's dialog with the current options; on OK fills `format` and the chosen sequence switch and
// keeps the changed options.
bool run_dialog(ExportContext& ctx, PictureKind kind, PictureFormat& format, std::string& path, bool& sequence) {
  const OutputSettings before = ctx.settings.Settings();
  OutputSettings after = before;
  // Without an animation the dialog gets kNoSequence in place of the stored switch, which disables
  // the choice.
  const std::int32_t seq = CanExportAnimation(ctx.doc) ? before.imageSequence : kNoSequence;
  std::int32_t chosenSequence = seq;
  switch (kind) {
    case PictureKind::Bmp: {
      BmpDialogValues v{seq};
      if (!ctx.dialogs.SaveBmp(BmpSaveSetup(), v, path)) return false;
      chosenSequence = v.imageSequence;
      break;
    }
    case PictureKind::Gif: {
      // kNoDelay marks a single picture: the panel's values then count as no animation and the
      // delay is not range-checked.
      GifDialogValues v{
          before.imageTransparent, before.gifInterlace, before.gifDither, before.gifColours, kNoDelay, seq};
      if (!ctx.dialogs.SaveGif(GifSaveSetup(), v, path)) return false;
      after.imageTransparent = v.transparent;
      after.gifInterlace = v.interlace;
      after.gifDither = v.dither;
      after.gifColours = v.colours;
      chosenSequence = v.imageSequence;
      break;
    }
    case PictureKind::Jpeg: {
      JpegDialogValues v{before.jpgProgressive, before.jpgSubsampling, before.jpgQuality, seq};
      if (!ctx.dialogs.SaveJpeg(JpegSaveSetup(), v, path)) return false;
      after.jpgProgressive = v.progressive;
      after.jpgSubsampling = v.subsampling;
      after.jpgQuality = v.quality;
      chosenSequence = v.imageSequence;
      break;
    }
    case PictureKind::Tga: {
      TgaDialogValues v{before.imageTransparent, seq};
      if (!ctx.dialogs.SaveTga(TgaSaveSetup(), v, path)) return false;
      after.imageTransparent = v.transparent;
      chosenSequence = v.imageSequence;
      break;
    }
  }
  // The -1 of a disabled choice must not replace the user's stored switch, so that field keeps its
  // earlier value and no "ImageSequence" key is written.
  if (chosenSequence != kNoSequence) after.imageSequence = chosenSequence;
  // The record is updated before the keys go out, because the store's Write expects the new value
  // to be in Settings() already.
  ctx.settings.Settings() = after;
  WriteChangedSettings(ctx.settings, before, after);
  sequence = chosenSequence == 1;

  format.kind = kind;
  format.gif.interlace = after.gifInterlace;
  format.gif.dither = after.gifDither;
  format.gif.colours = after.gifColours;
  format.gif.transparency = after.imageTransparent;
  format.gif.frameKind = 0;
  format.jpeg.mode = after.jpgProgressive ? 0 : 2;
  format.jpeg.subsampling = after.jpgSubsampling;
  format.jpeg.smoothing = 0;
  format.jpeg.quality = after.jpgQuality;
  format.withAlpha = after.imageTransparent != 0;
  return true;
}

}  // namespace

// Counts one step per rendering pass plus one for the file, per frame. Transparency doubles the
// passes for GIF and Targa, as in 2 frames of 3 passes: 2 * (3 * 2 + 1) = 14. A BMP at multipass
// level 0 counts just its file.
std::int32_t PictureProgressTotal(PictureKind kind, std::int32_t frames, int passes, int multipass,
                                  bool transparentOrAlpha) {
  const int t = transparentOrAlpha ? 2 : 1;
  switch (kind) {
    case PictureKind::Bmp: return multipass == 0 ? frames : frames * (passes + 1);
    case PictureKind::Gif:
    case PictureKind::Tga: return frames * (passes * t + 1);
    case PictureKind::Jpeg: return frames * (passes + 1);
  }
  return frames;
}

ExportResult SavePicture(ExportContext& ctx, PictureKind kind) {
  if (!ctx.renderer) return ExportResult::Nothing;
  stop_playback(ctx);
  PictureFormat format;
  std::string path;
  bool sequence = false;
  if (!run_dialog(ctx, kind, format, path, sequence)) return ExportResult::Cancelled;
  if (!PictureSizeFits(ctx)) return ExportResult::Failed;

  WaitCursorScope cursor(ctx);
  OutputQualityScope quality(ctx);
  const std::int32_t frames = sequence ? ctx.doc.settings.frameCount : 1;
  const bool doubled =
      (kind == PictureKind::Gif && format.gif.transparency) || (kind == PictureKind::Tga && format.withAlpha);
  const std::int32_t total = PictureProgressTotal(kind, frames, quality.passes(), quality.multipass(), doubled);
  if (sequence) {
    const int r = WriteImageSequence(ctx, path, format, frames, total);
    return r == 0 ? ExportResult::Written : r == 1 ? ExportResult::Stopped : ExportResult::Failed;
  }
  // Opened for the single picture only; a sequence hands its total to WriteImageSequence instead.
  engine::ProgressOperation op(total, true, 0, ctx.progress);
  return WritePicture(ctx, path, format) == 0 ? ExportResult::Written : ExportResult::Failed;
}

}  // namespace editor::exporting
