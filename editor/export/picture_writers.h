// One rendered picture of the title into one file, per format: the renderer's read-back at the current
// (output) anti-aliasing, the format's writer, one progress step. Failures show their message here.
// Used by the picture commands and by image sequences and GIF animations.
#pragma once

#include <cstdint>
#include <string>

#include "editor/export/export_context.h"
#include "editor/writers/gif_writer.h"
#include "editor/writers/jpeg_io.h"

namespace editor::exporting {

enum class PictureKind : std::int32_t { Bmp = 0, Gif = 1, Jpeg = 2, Tga = 3 };

struct PictureFormat {
  PictureKind kind = PictureKind::Bmp;
  writers::GifOptions gif;
  writers::JpegOptions jpeg;
  bool withAlpha = false;  // Targa: 32 bits with the coverage alpha
};

// Each returns 0 on success, -1 when the renderer gave no picture (it has reported already), or the id of
// the message shown: 8009 (cannot create) or 8010 (cannot write).
int WriteBmpFile(ExportContext& ctx, const std::string& path);
int WriteGifFrame(ExportContext& ctx, const std::string& path, writers::GifOptions& options);
int WriteJpegFile(ExportContext& ctx, const std::string& path, const writers::JpegOptions& options);
int WriteTgaFile(ExportContext& ctx, const std::string& path, bool withAlpha);
int WritePicture(ExportContext& ctx, const std::string& path, PictureFormat& format);

// Shows message `id` (8009, 8010 or 8035) for `path` and gives `id` back. When the write failed because the
// disk is full (errno ENOSPC, cleared by the caller before writing) the box says so after the name.
int ShowWriteFailure(int id, const std::string& path);

}  // namespace editor::exporting
