/*
 * Turns pictures into FLIC frame chunks and supplies the fields of the file header. Each encode
 * call compares its picture and colour table with what the earlier calls left behind, so frames
 * must pass through one encoder in file order. The stamp, palette and image chunks are appended to
 * one reused buffer; the caller gets a reference to it, and the next call replaces its bytes.
 */
#include "plugins/flicplug/codec/flic_frame_encoder.h"

#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/core/mul_div.h"

namespace flic {
using platform::core::mul_div;

// At 25 frames per second (frame_rate 25000) FLI gets 70000 / 25000 = 2.8, stored as 3, and the
// other kinds get 40 ms. FLI stops at 0xFFFF because decode_header reads only 16 bits for it.
std::uint32_t header_delay(Kind kind, std::uint32_t frame_rate) {
  std::int64_t d = kind == Kind::Fli ? mul_div(1000, 70, frame_rate) : mul_div(1000, 1000, frame_rate);
  if (d < 1) d = 1;
  if (kind == Kind::Fli && d > 0xFFFF) d = 0xFFFF;
  if (d > 0xFFFFFFFF) d = 0xFFFFFFFF;
  return static_cast<std::uint32_t>(d);
}

FlicHeader make_header(Kind kind, int width, int height, int frames, std::uint32_t frame_rate) {
  FlicHeader h;
  h.magic = kind == Kind::Fli ? kMagicFli : kMagicFlc;
  h.frames = static_cast<std::uint16_t>(frames);
  h.width = static_cast<std::uint16_t>(width);
  h.height = static_cast<std::uint16_t>(height);
  // FLX shares the FLC magic number, so the depth is what tells the two apart.
  h.depth = kind == Kind::Flx ? 16 : 8;
  h.flags = kind == Kind::Fli ? 0 : 3;
  h.delay = header_delay(kind, frame_rate);
  h.aspect_x = 1;
  h.aspect_y = 1;
  return h;
}

FrameEncoder::FrameEncoder(Kind kind, int width, int height)
    : kind_(kind),
      width_(width),
      height_(height),
      pixel_bytes_(kind == Kind::Flx ? 2 : 1),
      stride_(line_stride(static_cast<std::size_t>(width) * (kind == Kind::Flx ? 2 : 1))),
      previous_(stride_ * static_cast<std::size_t>(height), 0) {}

const std::vector<std::uint8_t>& FrameEncoder::encode(const ConstPicture& picture, const std::uint8_t* table,
                                                      int colours, const std::vector<std::uint8_t>* stamp) {
  chunk_.assign(kFrameHeaderSize, 0);
  unsigned chunks = 0;
  if (stamp && !stamp->empty()) {
    chunk_.insert(chunk_.end(), stamp->begin(), stamp->end());
    ++chunks;
  }
  if (pixel_bytes_ == 1 && table && append_palette_chunk(table, colours, frame_ == 0, palette_, chunk_)) ++chunks;
  ConstPicture prev(previous_.data(), width_, height_, pixel_bytes_, stride_);
  ImageChoice choice = choose_image_chunk(picture, prev, frame_, kind_);
  append_image_chunk(choice, picture, prev, chunk_);
  if (choice.type != 0) ++chunks;
  last_type_ = choice.type;

  // The size counts these 16 header bytes too, and is known only once the chunks are in place.
  platform::core::store_le32(chunk_.data(), static_cast<std::uint32_t>(chunk_.size()));
  platform::core::store_le16(chunk_.data() + 4, kFrameChunk);
  platform::core::store_le16(chunk_.data() + 6, static_cast<std::uint16_t>(chunks));

  std::size_t len = static_cast<std::size_t>(width_) * static_cast<std::size_t>(pixel_bytes_);
  // Must come after the image chunk, which is coded against the old picture. Row padding is not
  // copied and stays zero from the constructor.
  for (int y = 0; y < height_; ++y)
    std::memcpy(previous_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_, picture.line(y), len);
  ++frame_;
  return chunk_;
}

}  // namespace flic
