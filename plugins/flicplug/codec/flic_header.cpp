/*
 * Converts between the 128 raw bytes at the start of a FLIC file and the FlicHeader record, using
 * the same fixed little-endian offsets in both directions.
 */
#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/flic_format.h"

namespace flic {

using platform::core::load_le16;
using platform::core::load_le32;
using platform::core::store_le16;
using platform::core::store_le32;

FlicHeader decode_header(std::span<const std::uint8_t> b) {
  FlicHeader h;
  // A short span gives an all-zero record, whose magic matches neither FLI nor FLC.
  if (b.size() < kHeaderSize) return h;
  const std::uint8_t* p = b.data();
  h.file_size = load_le32(p);
  h.magic = load_le16(p + 4);
  h.frames = load_le16(p + 6);
  h.width = load_le16(p + 8);
  h.height = load_le16(p + 10);
  h.depth = load_le16(p + 12);
  h.flags = load_le16(p + 14);
  // The magic must be loaded before this, since it decides the width of the delay field.
  h.delay = h.magic == kMagicFli ? load_le16(p + 16) : load_le32(p + 16);
  h.aspect_x = load_le16(p + 38);
  h.aspect_y = load_le16(p + 40);
  h.frame1 = load_le32(p + 80);
  h.frame2 = load_le32(p + 84);
  return h;
}

std::vector<std::uint8_t> encode_header(const FlicHeader& h) {
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  std::uint8_t* p = out.data();
  store_le32(p, h.file_size);
  store_le16(p + 4, h.magic);
  store_le16(p + 6, h.frames);
  store_le16(p + 8, h.width);
  store_le16(p + 10, h.height);
  store_le16(p + 12, h.depth);
  store_le16(p + 14, h.flags);
  // Written as 32 bits for FLI as well; header_delay keeps FLI values within 16 bits, so the upper
  // two bytes are zero there.
  store_le32(p + 16, h.delay);
  store_le16(p + 38, h.aspect_x);
  store_le16(p + 40, h.aspect_y);
  store_le32(p + 80, h.frame1);
  store_le32(p + 84, h.frame2);
  return out;
}

}  // namespace flic
