// Texture and background pictures from JPEG or uncompressed 24-bit BMP files: the file command of the
// texture and background pages (buttons 1047 and 1048) and the reading behind it. The title view calls
// LoadTextureImage / LoadBackgroundImage with its renderer and an ImageFileDialog.
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <functional>
#include <string>

#include "editor/document/title_forge_doc.h"
#include "editor/export/export_renderer.h"
#include "editor/writers/writer_messages.h"
#include "title/image_buffer.h"

namespace editor::exporting {

using engine::kMsgUnsupportedFileType;
// The buttons of the texture page (137) and the background page (136).
constexpr int kIdLoadTexture = 1047, kIdLoadBackground = 1048;
constexpr const char* kTipLoadTexture = "Load a texture image from a file\nLoad Texture Image File";
constexpr const char* kTipLoadBackground = "Load a background image from a file\nLoad Background Image File";

// The platform's open dialog: default extension "jpg", initial name "*.jpg;*.bmp", file must exist, read-only
// box hidden, filter "Image file (jpg,bmp)|*.jpg;*.bmp||". False when cancelled.
class ImageFileDialog {
 public:
  virtual ~ImageFileDialog() = default;
  virtual bool ChooseImageFile(std::string& path) = 0;
};
constexpr char kImageFileFilter[] = "Image file (jpg,bmp)|*.jpg;*.bmp||";
constexpr char kImageFileInitialName[] = "*.jpg;*.bmp";

// Reads the picture file at `path` into `image` by its extension (".jpg"/".jpeg" JPEG, ".bmp" BMP; any case);
// 1 when filled, else 0 after the message (8025, 8013, 8011, 8012, 8014 or 8001). `image` is unchanged on
// failure.
int ReadImageFile(const std::string& path, title::ImageBuffer& image);
// Shows a picture reader's message: with its insert as %1 when it has one; nothing for id 0.
void ShowImageMessage(const writers::WriterMessage& message);
// The dialog, then ReadImageFile; 0 when cancelled.
int LoadImageFile(ImageFileDialog& dialog, title::ImageBuffer& image);

struct ImageLoadTarget {
  CTitleForgeDoc& doc;
  ExportRenderer* renderer = nullptr;  // none: nothing happens
  ImageFileDialog& dialog;
  std::function<void()> refreshAttributePage;
};

// Command 1047: a new texture (undo groups 4 + 8), applied by the renderer. True when one was loaded.
bool LoadTextureImage(ImageLoadTarget& target);
// Command 1048: a new background image (undo groups 32 + 64), switched on by the renderer.
bool LoadBackgroundImage(ImageLoadTarget& target);

}  // namespace editor::exporting
