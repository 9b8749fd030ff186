/*
 * Turns the renderer's current picture into one file, with a function per format and a dispatcher
 * on the format's kind. Each writer reads the picture back, clears errno, calls the file writer
 * and then either shows the failure or advances the progress by one step. A failed read-back
 * returns -1 without a message box from here.
 */
#include "editor/export/picture_writers.h"

#include <cerrno>

#include "editor/writers/bmp_file.h"
#include "editor/writers/tga_writer.h"
#include "editor/writers/writer_messages.h"
#include "engine/support/message_box.h"
#include "platform/win/global_memory.h"

namespace editor::exporting {
int ShowWriteFailure(int id, const std::string& path) {
  return engine::WriteFailureBox(std::uint32_t(id), path, errno);
}

int WriteBmpFile(ExportContext& ctx, const std::string& path) {
  HGLOBAL dib = ctx.renderer->CreateDIB(ctx.pictureSize.width, ctx.pictureSize.height);
  if (!dib) return -1;
  // Cleared after the read-back, so that an error left over from rendering cannot be reported as
  // the reason for a failed write.
  errno = 0;
  const int result = writers::WriteBmpFile(path, dib);
  // The handle is owned here and is released before the result is examined, which covers success
  // and failure alike.
  platform::win::GlobalFree(dib);
  // A result other than "unable to create" is shown as "unable to write", so callers see just
  // these two ids.
  if (result != 0)
    return ShowWriteFailure(result == writers::kMsgUnableToCreate ? result : writers::kMsgUnableToWrite, path);
  ctx.progress.Step();
  return 0;
}

int WriteGifFrame(ExportContext& ctx, const std::string& path, writers::GifOptions& options) {
  title::ImageBuffer colour, mask;
  if (!ctx.renderer->GetImage24(colour)) return -1;
  // The mask is a second read-back, which is why transparency doubles the passes in the progress
  // total.
  if (options.transparency && !ctx.renderer->GetMask8(mask)) return -1;
  errno = 0;
  if (!writers::WriteGif(path, options, colour, options.transparency ? &mask : nullptr))
    return ShowWriteFailure(writers::kMsgUnableToWrite, path);
  ctx.progress.Step();
  return 0;
}

int WriteJpegFile(ExportContext& ctx, const std::string& path, const writers::JpegOptions& options) {
  title::ImageBuffer image;
  if (!ctx.renderer->GetImage24(image)) return -1;
  errno = 0;
  if (!writers::WriteJpeg(path, options, image)) return ShowWriteFailure(writers::kMsgUnableToWrite, path);
  ctx.progress.Step();
  return 0;
}

int WriteTgaFile(ExportContext& ctx, const std::string& path, bool withAlpha) {
  title::ImageBuffer image;
  if (!(withAlpha ? ctx.renderer->GetImage32(image) : ctx.renderer->GetImage24(image))) return -1;
  errno = 0;
  if (!writers::WriteTga(path, image)) return ShowWriteFailure(writers::kMsgUnableToWrite, path);
  ctx.progress.Step();
  return 0;
}

int WritePicture(ExportContext& ctx, const std::string& path, PictureFormat& format) {
  switch (format.kind) {
    case PictureKind::Bmp: return WriteBmpFile(ctx, path);
    case PictureKind::Gif: return WriteGifFrame(ctx, path, format.gif);
    case PictureKind::Jpeg: return WriteJpegFile(ctx, path, format.jpeg);
    case PictureKind::Tga: return WriteTgaFile(ctx, path, format.withAlpha);
  }
  return -1;
}

}  // namespace editor::exporting
