#include "plugins/flicplug/codec/flic_index.h"

#include <array>
#include <new>

#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/flic_decode.h"

namespace flic {

using platform::core::load_le16;
using platform::core::load_le32;

Failure build_frame_index(ByteSource& src, std::uint64_t frame1, std::uint32_t frame_count, std::uint64_t file_size,
                          FrameIndex& index) {
  try {
    index.palettes.assign(frame_count, PaletteEntry{});
  } catch (const std::bad_alloc&) {
    return {kErrOutOfMemory, 105};
  }
  try {
    index.images.assign(frame_count, ImageEntry{});
  } catch (const std::bad_alloc&) {
    index.palettes.clear();
    return {kErrOutOfMemory, 106};
  }

  std::uint64_t pos = frame1;
  std::uint32_t frame = 0;
  while (frame < frame_count && pos < file_size) {
    std::array<std::uint8_t, kFrameHeaderSize> head{};
    if (!src.read_at(pos, std::span(head).first(kChunkHeaderSize))) return {kErrRead, 201};
    std::uint32_t size = load_le32(head.data());
    std::uint16_t type = load_le16(head.data() + 4);
    if (size < kChunkHeaderSize) return {kErrRead, 201};  // would never advance
    if (type == kFrameChunk) {
      if (size < kFrameHeaderSize || !src.read_at(pos, head)) return {kErrRead, 201};
      unsigned subchunks = load_le16(head.data() + 6);
      std::uint64_t end = pos + size;
      std::uint64_t sub = pos + kFrameHeaderSize;
      PaletteEntry& pal = index.palettes[frame];
      ImageEntry& img = index.images[frame];
      for (unsigned k = 0; k < subchunks && sub < end; ++k) {
        std::array<std::uint8_t, kChunkHeaderSize> ch{};
        if (!src.read_at(sub, ch)) return {kErrRead, 202};
        std::uint32_t csize = load_le32(ch.data());
        std::uint16_t ctype = load_le16(ch.data() + 4);
        if (csize < kChunkHeaderSize) return {kErrRead, 202};
        if (is_palette_chunk(ctype)) {
          pal = {ctype, sub + kChunkHeaderSize, csize - static_cast<std::uint32_t>(kChunkHeaderSize)};
        } else if (is_image_chunk(ctype)) {
          img = {is_key_chunk(ctype) ? 1u : 0u, ctype, sub + kChunkHeaderSize,
                 csize - static_cast<std::uint32_t>(kChunkHeaderSize)};
        }
        sub += csize;
      }
      ++frame;
    }
    pos += size;
  }
  return {};
}

}  // namespace flic
