// The system clipboard as the title view's clipboard commands see it (ClipboardPort): each of the editor's
// formats offered under its registered name, the standard picture as "image/bmp" and "image/png" across the
// desktop and as a packed DIB to the commands.
#pragma once

#include <wx/dataobj.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/app/clipboard/clipboard_port.h"

namespace editor::wxui {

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

}  // namespace editor::wxui
