/*
 * Lets the user pick a picture file, decodes it by extension and puts it into the document's
 * current record as texture or background. Both commands share load_into, which differs only in
 * the record field, the undo groups and the renderer's reload method. The readers show their own
 * messages, so callers just get success or failure.
 */
#include "editor/export/image_loading.h"

#include <algorithm>
#include <cctype>

#include "editor/document/title_groups.h"
#include "editor/writers/bmp_file.h"
#include "editor/writers/jpeg_io.h"
#include "editor/writers/writer_messages.h"
#include "engine/support/message_box.h"
#include "platform/win/global_memory.h"

namespace editor::exporting {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The undo step is pushed after the file has been read, so a cancelled or failed load leaves none,
// and before the field is replaced, so it can keep the old picture. The reload follows the move
// because the renderer remakes its image from the record.
bool load_into(ImageLoadTarget& t, title::ImageBuffer title::TitleRecord::*field, std::int32_t groups,
               void (ExportRenderer::*reload)()) {
  if (!t.renderer) return false;
  title::ImageBuffer image;
  if (!LoadImageFile(t.dialog, image)) return false;
  t.doc.PushUndo(groups);
  (t.doc.current->*field).release();
  t.doc.current->*field = std::move(image);
  (t.renderer->*reload)();
  t.renderer->Redraw();
  t.doc.SetModifiedFlag(true);
  if (t.refreshAttributePage) t.refreshAttributePage();
  return true;
}

}  // namespace

int ReadImageFile(const std::string& path, title::ImageBuffer& image) {
  // The extension starts at the last "." of the whole path.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) {
    engine::AppMessageBox(kMsgUnsupportedFileType, path);
    return 0;
  }
  // The extension keeps its dot. For "a.b/pic" it is ".b/pic", which matches no format and ends in
  // the unsupported message.
  const std::string ext = lower(path.substr(dot));
  if (ext == ".jpg" || ext == ".jpeg") {
    // Decoded into a local image, so the caller's picture survives a failed read; the BMP branch
    // does the same.
    title::ImageBuffer read;
    if (!writers::ReadJpeg(path, read)) {
      engine::AppMessageBox(writers::kMsgUnsupportedFeature, path);
      return 0;
    }
    image.release();
    image = std::move(read);
    return 1;
  }
  if (ext == ".bmp") {
    writers::DibFromFile dib = writers::CreateDIBFromFile(path);
    if (!dib.dib) {
      ShowImageMessage(dib.message);
      return 0;
    }
    title::ImageBuffer read;
    writers::WriterMessage m;
    const int ok = writers::DIBToImageBuffer(dib.dib, read, &m);
    // Freed before the result is tested, so the failure path does not leak the handle.
    platform::win::GlobalFree(dib.dib);
    if (!ok) {
      // DIBToImageBuffer is given no path, so the file name for this message is filled in here.
      if (m.id == writers::kMsgNotBmp) m.insert = path;
      ShowImageMessage(m);
      return 0;
    }
    image.release();
    image = std::move(read);
    return 1;
  }
  engine::AppMessageBox(kMsgUnsupportedFileType, path);
  return 0;
}

void ShowImageMessage(const writers::WriterMessage& m) {
  if (m.id == 0) return;
  if (m.insert.empty()) engine::AppMessageBox(std::uint32_t(m.id));
  else engine::AppMessageBox(std::uint32_t(m.id), m.insert);
}

int LoadImageFile(ImageFileDialog& dialog, title::ImageBuffer& image) {
  std::string path;
  if (!dialog.ChooseImageFile(path)) return 0;
  return ReadImageFile(path, image);
}

bool LoadTextureImage(ImageLoadTarget& target) {
  return load_into(target, &title::TitleRecord::texture, kGroupTexture | kGroupTextureImage,
                   &ExportRenderer::ReloadTexture);
}

bool LoadBackgroundImage(ImageLoadTarget& target) {
  return load_into(target, &title::TitleRecord::backgroundImage, kGroupBackgroundColour | kGroupBackgroundImage,
                   &ExportRenderer::ReloadBackgroundImage);
}

}  // namespace editor::exporting
