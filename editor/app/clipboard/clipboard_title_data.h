// The "Kestrix_3D_Data" clipboard block: the current key frame's 840-byte TitleRecord, then the texture
// pixels and the background pixels when the record holds them. A non-zero pixel-pointer word in the stored
// record says that its pixel block follows. Copy writes the block; every paste reads it through
// ReadTitleData, which checks each size against the block's real length before anything is used, since the
// block may come from another process.
//
//   std::vector<std::uint8_t> block;
//   if (!EncodeTitleData(*doc.current, block)) return;    // out of memory: the clipboard stays as it was
//   PastedTitle s;
//   if (ReadTitleData(block, s) != TitleDataCheck::Ok) refuse;
//   title::ImageBuffer t;  s.CopyTexture(t);              // a private copy of the pasted texture
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "title/title_record.h"

namespace editor {

constexpr char kTitleDataFormatName[] = "Kestrix_3D_Data";

enum class TitleDataCheck {
  Ok,
  BadRecord,            // the first 840 bytes are no valid title record
  BadTexturePixels,     // a texture block is announced but its header does not give its size
  BadBackgroundPixels,  // the same for the background
  Truncated,            // the block is shorter than the record and the pixel blocks it announces
};
const char* to_string(TitleDataCheck check);

// The block for a record; false (and `out` empty) when memory runs out.
bool EncodeTitleData(const title::TitleRecord& record, std::vector<std::uint8_t>& out);

// A pasted block, checked. The record's pixel pointers are empty; its image headers are the stored ones.
struct PastedTitle {
  title::TitleRecord record;
  std::span<const std::uint8_t> texturePixels;     // empty when the block has none
  std::span<const std::uint8_t> backgroundPixels;  // empty when the block has none
  bool HasTexturePixels() const { return !texturePixels.empty(); }
  bool HasBackgroundPixels() const { return !backgroundPixels.empty(); }
  // The record's texture / background header with a private copy of the pixels; false when there are no
  // pixels or no memory for them (`image` then unchanged).
  bool CopyTexture(title::ImageBuffer& image) const;
  bool CopyBackground(title::ImageBuffer& image) const;
};

// Checks and decodes a block; the spans of `out` point into `block`, which must outlive them. On refusal
// `out` is unchanged. Bytes past the announced pixel blocks are ignored (a global block may be rounded up).
TitleDataCheck ReadTitleData(std::span<const std::uint8_t> block, PastedTitle& out);

}  // namespace editor
