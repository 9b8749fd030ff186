// The clipboard as the title view's commands see it: a few named formats, each one block of bytes. The wx
// adapter offers each format under its registered name across the desktop (the standard picture as a packed
// DIB here, "image/bmp" and "image/png" there); tests use an in-memory fake.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace editor {

enum class ClipFormat {
  TitleData,  // "Kestrix_3D_Data"
  Preset,     // "Kestrix_3D_Preset"
  Tessaro,    // "Kestrix Tessaro 3"
  Dib,        // the standard picture: a packed DIB (BITMAPINFOHEADER, rows)
};

struct ClipItem {
  ClipFormat format;
  std::vector<std::uint8_t> bytes;
};

class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;
  virtual bool Offers(ClipFormat format) = 0;
  // The block of one format; nullopt when the clipboard does not offer it or it cannot be read. A picture
  // offered in a form that does not decode comes as an empty block.
  virtual std::optional<std::vector<std::uint8_t>> Read(ClipFormat format) = 0;
  // One new data source with these items replaces what the clipboard holds; false when that failed.
  virtual bool Put(std::vector<ClipItem> items) = 0;
};

}  // namespace editor
