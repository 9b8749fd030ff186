/*
 * Walks a FLIC file's chunks once, reading only their headers, and records where each frame's
 * palette and image data lie. Both lists grow together, one entry per frame chunk, so a frame
 * number is valid in either. A bad size or failed read ends the walk but keeps the frames already
 * found. The finished index can then be asked whether its data could fill a picture of a given
 * size.
 */
#include "plugins/flicplug/codec/flic_index.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/flic_decode.h"

namespace flic {

using platform::core::load_le16;
using platform::core::load_le32;

Failure build_frame_index(ByteSource& src, std::uint64_t frame1, std::uint32_t frame_count, std::uint64_t file_size,
                          FrameIndex& index) {
  index.palettes.clear();
  index.images.clear();
  // Entries are made for the frames the walk finds: every frame chunk but the last starts a frame header
  // further into the file, whatever count the header claims.
  const std::uint64_t room = file_size > frame1 ? (file_size - frame1) / kFrameHeaderSize + 1 : 0;
  // The loop cannot outgrow this, as a frame takes at least 16 bytes. With frame1 at 128 in a file
  // of 1000 bytes, room is 872 / 16 + 1 = 55. The push_back calls, which stand outside the try
  // blocks, therefore never need to allocate.
  const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(frame_count, room));
  try {
    index.palettes.reserve(most);
  } catch (const std::bad_alloc&) {
    return {kErrOutOfMemory, 105};
  }
  try {
    index.images.reserve(most);
  } catch (const std::bad_alloc&) {
    return {kErrOutOfMemory, 106};
  }

  std::uint64_t pos = frame1;
  while (index.images.size() < frame_count && pos < file_size) {
    std::array<std::uint8_t, kFrameHeaderSize> head{};
    // Six bytes are enough to pass over a foreign chunk, which may be shorter than a frame header;
    // the full 16 are read only for frame chunks.
    if (!src.read_at(pos, std::span(head).first(kChunkHeaderSize))) return {kErrRead, 201};
    std::uint32_t size = load_le32(head.data());
    std::uint16_t type = load_le16(head.data() + 4);
    if (size < kChunkHeaderSize) return {kErrRead, 201};  // would never advance
    if (type == kFrameChunk) {
      if (size < kFrameHeaderSize || !src.read_at(pos, head)) return {kErrRead, 201};
      unsigned subchunks = load_le16(head.data() + 6);
      std::uint64_t end = pos + size;
      std::uint64_t sub = pos + kFrameHeaderSize;
      PaletteEntry pal;
      ImageEntry img;
      for (unsigned k = 0; k < subchunks && sub < end; ++k) {
        std::array<std::uint8_t, kChunkHeaderSize> ch{};
        if (!src.read_at(sub, ch)) return {kErrRead, 202};
        std::uint32_t csize = load_le32(ch.data());
        std::uint16_t ctype = load_le16(ch.data() + 4);
        if (csize < kChunkHeaderSize) return {kErrRead, 202};
        if (is_palette_chunk(ctype)) {
          // Offset and size leave out the 6-byte header. A later palette chunk in the same frame
          // replaces an earlier one, and image chunks behave alike. Whether the data fits in the
          // file is checked by FrameReader::load.
          pal = {ctype, sub + kChunkHeaderSize, csize - static_cast<std::uint32_t>(kChunkHeaderSize)};
        } else if (is_image_chunk(ctype)) {
          img = {is_key_chunk(ctype) ? 1u : 0u, ctype, sub + kChunkHeaderSize,
                 csize - static_cast<std::uint32_t>(kChunkHeaderSize)};
        }
        sub += csize;
      }
      // Pushed even when both entries are empty, so that later frames keep their numbers.
      index.palettes.push_back(pal);
      index.images.push_back(img);
    }
    pos += size;
  }
  return {};
}

bool can_make_picture(const FrameIndex& index, std::uint64_t file_size, std::size_t line_length, std::uint32_t height) {
  // The fewest bytes of a whole picture: a BYTE_RUN line is its packet count and a two-byte run per 127 bytes.
  const std::uint64_t copy_bytes = std::uint64_t{line_length} * height;
  // A line of 320 bytes needs (320 + 126) / 127 = 3 runs, so 1 + 2 * 3 = 7 bytes; 200 such lines
  // need 1400.
  const std::uint64_t run_bytes = (1 + 2 * ((std::uint64_t{line_length} + 126) / 127)) * height;
  for (const ImageEntry& e : index.images) {
    // Comparing with the remaining bytes avoids a sum of offset and size that could wrap; the
    // first test keeps the subtraction from going below zero.
    if (e.offset > file_size || e.size > file_size - e.offset) continue;
    switch (e.type) {
      case kBlack:
      case kDeltaFli:
      case kDeltaFlc: return true;
      case kByteRun:
        if (e.size >= run_bytes) return true;
        break;
      case kFliCopy:
        if (e.size >= copy_bytes) return true;
        break;
      default: break;
    }
  }
  return false;
}

}  // namespace flic
