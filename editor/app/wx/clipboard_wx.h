// The title view's clipboard and drag and drop on the toolkit: the system clipboard with each of the
// editor's formats offered under its registered name (the standard picture as "image/bmp" and "image/png"),
// the "Edit" menu's clipboard items, the view's command and update handlers, and the view window as drop
// target for PresetShelf thumbnails and for image and title files from a file manager.
//
// Hooks: the main frame calls InstallClipboardMenus once its menu bar exists; each view adapter calls
// BindClipboardCommands when it has created its canvas.
#pragma once

#include <wx/dataobj.h>
#include <wx/frame.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/app/clipboard_port.h"

namespace editor {
class CTitleForgeView;
}

namespace editor::wxui {

class TitleViewAdapter;

// The toolkit's name of a format.
wxDataFormat ToolkitFormat(ClipFormat format);
constexpr char kPngFormatName[] = "image/png";
constexpr char kBmpFormatName[] = "image/bmp";

// The system clipboard. What the clipboard offers is asked again at most every half second, so that menu
// and button updates do not wait on the owner each time.
class WxClipboard : public ClipboardPort {
 public:
  bool Offers(ClipFormat format) override;
  std::optional<std::vector<std::uint8_t>> Read(ClipFormat format) override;
  bool Put(std::vector<ClipItem> items) override;
  static WxClipboard& Get();

 private:
  std::optional<std::vector<std::uint8_t>> read_format(const wxDataFormat& format);
  long long askedAt_ = -1;
  bool offers_[4] = {};
};

// A packed 24-bit DIB as a BMP file and as PNG bytes, and pictures from outside back into a packed DIB:
// a BMP file loses its file header; a PNG is decoded to 24 bits (its alpha is dropped). nullopt when the
// bytes are no such picture.
std::vector<std::uint8_t> DibToBmpFile(std::span<const std::uint8_t> dib);
std::optional<std::vector<std::uint8_t>> DibToPng(std::span<const std::uint8_t> dib);
std::optional<std::vector<std::uint8_t>> BmpFileToDib(std::span<const std::uint8_t> file);
std::optional<std::vector<std::uint8_t>> PngToDib(std::span<const std::uint8_t> png);

void InstallClipboardMenus(wxFrame& frame);
void BindClipboardCommands(TitleViewAdapter& view);

// The drag data of a PresetShelf panel registered with RegisterPresetDragSource, for its wxDropSource.
wxDataObject* PresetDragData(std::uint32_t identity);

// What a drop on the view does, one function per payload kind; true when something was taken.
bool DropPresetBlock(CTitleForgeView& view, std::span<const std::uint8_t> block);
bool DropFiles(TitleViewAdapter& view, const std::vector<std::string>& paths);

}  // namespace editor::wxui
