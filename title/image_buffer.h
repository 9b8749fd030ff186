// ImageBuffer: the one in-memory picture record the engine and the editor pass between them (texture and
// background of a title, renderer read-backs, JPEG reads, writer inputs).
//
// The header has the stored layout of six 32-bit words; in memory the pixels are owned by the record through
// a shared block, so copying a record shares its pixels and the first write through mutable_pixels() makes a
// private copy (undo snapshots rely on this). The stored form writes the pointer word as 0.
//
//   ImageBuffer img;
//   if (!img.allocate(24, w, h)) ...;            // zeroed, stride by the formula
//   std::uint8_t* row = img.mutable_row(y);       // blue, green, red; rows top-down
//   encode_image_header(out, img);                // 24 bytes, pointer word 0
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace title {

constexpr std::uint32_t kImageBufferTag = 0xFAC6804F;
constexpr std::size_t kImageBufferStoredSize = 24;
// Largest pixel block a record may describe; a header beyond it is treated as damaged, not allocated.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 31;

using PixelBlock = std::shared_ptr<std::vector<std::uint8_t>>;

class ImageBuffer {
 public:
  std::uint32_t tag = 0;
  std::int32_t bitsPerPixel = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;

  // Row stride for a width and depth: (width * bits / 8 + 3) rounded down to a multiple of 4; 0 when invalid.
  static std::int64_t stride_for(std::int64_t width, std::int64_t bits_per_pixel);

  // Filled: tagged and holding pixels. A record whose tag is not the magic value is empty whatever it holds.
  bool filled() const { return tag == kImageBufferTag && pixels_ != nullptr; }

  // Frees earlier pixels, then sets the header and allocates zeroed pixels. False (and empty) when the depth
  // is not 8, 24 or 32, a side is below 1, or the block would exceed kMaxImageBytes.
  bool allocate(std::int32_t bits_per_pixel, std::int32_t w, std::int32_t h);
  // Empties the record: header zeroed, pixels released.
  void release();

  std::uint64_t byte_size() const {
    return height > 0 && stride > 0 ? std::uint64_t(height) * std::uint64_t(stride) : 0;
  }
  const std::uint8_t* pixels() const { return pixels_ ? pixels_->data() : nullptr; }
  // Pixels for writing; unshares a block that another record still holds.
  std::uint8_t* mutable_pixels();
  const std::uint8_t* row(std::int32_t y) const { return pixels() + std::size_t(y) * std::size_t(stride); }
  std::uint8_t* mutable_row(std::int32_t y) { return mutable_pixels() + std::size_t(y) * std::size_t(stride); }

  // True when both records hold the very same pixel block (no copy was made).
  bool shares_pixels_with(const ImageBuffer& other) const { return pixels_ && pixels_ == other.pixels_; }
  const PixelBlock& block() const { return pixels_; }
  // Adopts a block of exactly height * stride bytes for the current header; false (and unchanged) otherwise.
  bool adopt(PixelBlock block);
  // Drops the pixel pointer but keeps the header, as a stored copy read back has.
  void clear_pointer() { pixels_.reset(); }

 private:
  PixelBlock pixels_;
};

// The stored 24-byte header: tag, depth, width, height, stride, pointer word (always written as 0).
void encode_image_header(std::vector<std::uint8_t>& out, const ImageBuffer& image);
// Reads a stored header into `image` with the pointer cleared; false on a short buffer.
bool decode_image_header(std::span<const std::uint8_t> in, ImageBuffer& image);

enum class ImageHeaderCheck {
  Empty,  // tag not set: no pixels belong to the record
  Valid,  // tagged, depth 8/24/32, sides >= 1, stride by the formula, size within bounds
  BadDepth,
  BadSize,
  BadStride,
  TooLarge,
};
// Checks a stored header's consistency in 64-bit arithmetic, before anything is allocated for it.
ImageHeaderCheck check_image_header(const ImageBuffer& header);

}  // namespace title
