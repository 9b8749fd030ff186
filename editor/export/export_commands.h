// The "Save As" commands of the title view: a picture (BMP, GIF, JPEG, Targa) or a numbered sequence of
// them, a GIF animation and AVI video. Each runs its dialog, keeps the changed options, renders at the
// output quality level and writes through the format's writer while the progress reporter runs (Esc
// cancels after the current picture). The view calls them with its ExportContext:
//   ExportContext ctx{doc, &renderer, dialogs, settings, engine::ProgressReporter(), pictureSize, level, ...};
//   SavePicture(ctx, PictureKind::Jpeg);
#pragma once

#include "editor/export/export_context.h"
#include "editor/export/picture_writers.h"
#include "editor/writers/avi_writer.h"

namespace editor::exporting {

// Command ids and menu texts of the "Save As" menu.
constexpr int kCmdSaveBmp = 32819, kCmdSaveGif = 32833, kCmdSaveJpeg = 32832, kCmdSaveTga = 32835,
              kCmdSaveGifAnimation = 32853, kCmdSaveVideo = 32869;
constexpr const char* kMenuSaveBmp = "&BMP File...";
constexpr const char* kMenuSaveGif = "&GIF File...";
constexpr const char* kMenuSaveJpeg = "&JPEG File...";
constexpr const char* kMenuSaveTga = "&TGA File...";
constexpr const char* kMenuSaveGifAnimation = "GIF &Animation File...";
constexpr const char* kMenuSaveVideo = "&Video File...";

// What a command did, for callers and tests.
enum class ExportResult {
  Nothing,    // no renderer, or the command is not available
  Cancelled,  // the dialog was cancelled: nothing written, no option changed
  Written,    // every file was written
  Stopped,    // Esc during the export: what was written stays
  Failed,     // a file could not be written (message shown) or the renderer gave no picture
};

// Commands 32819 (BMP), 32833 (GIF), 32832 (JPEG), 32835 (Targa).
ExportResult SavePicture(ExportContext& ctx, PictureKind kind);
// Command 32853; available only when an animation can be exported.
ExportResult SaveGifAnimation(ExportContext& ctx);
// Command 32869 with the AVI writer's file and compressor dialogs.
ExportResult SaveVideo(ExportContext& ctx, writers::AviOptionsDialogs& dialogs);

// Progress totals (P jitter passes of the output level, F frames).
std::int32_t PictureProgressTotal(PictureKind kind, std::int32_t frames, int passes, int multipass,
                                  bool transparentOrAlpha);

}  // namespace editor::exporting
