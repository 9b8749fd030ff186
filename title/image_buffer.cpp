/*
 * Manages a picture's header and its shared pixel block together. allocate fills both, while
 * decode_image_header restores the header alone, after which adopt can attach a matching block.
 * Writing goes through mutable_pixels, which separates records that share a block.
 */
#include "title/image_buffer.h"

#include <new>

#include "title/title_layouts.h"

namespace title {

std::int64_t ImageBuffer::stride_for(std::int64_t w, std::int64_t bits) {
  if (w < 1 || (bits != 8 && bits != 24 && bits != 32)) return 0;
  // For example 5 pixels at 24 bits: 15 + 3 = 18, rounded down to 16 bytes.
  return ((w * bits / 8 + 3) / 4) * 4;
}

bool ImageBuffer::allocate(std::int32_t bits_per_pixel, std::int32_t w, std::int32_t h) {
  release();
  std::int64_t s = stride_for(w, bits_per_pixel);
  if (s == 0 || h < 1) return false;
  std::uint64_t bytes = std::uint64_t(s) * std::uint64_t(h);
  // One row of exactly 2^31 bytes passes the size limit but not the 32-bit stride field, hence the
  // second test.
  if (bytes > kMaxImageBytes || s > INT32_MAX) return false;
  try {
    pixels_ = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  tag = kImageBufferTag;
  bitsPerPixel = bits_per_pixel;
  width = w;
  height = h;
  stride = static_cast<std::int32_t>(s);
  return true;
}

void ImageBuffer::release() {
  pixels_.reset();
  tag = 0;
  bitsPerPixel = width = height = stride = 0;
}

std::uint8_t* ImageBuffer::mutable_pixels() {
  if (!pixels_) return nullptr;
  // The copy replaces only this record's block; other holders keep the old one.
  if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<std::uint8_t>>(*pixels_);
  return pixels_->data();
}

bool ImageBuffer::adopt(PixelBlock block) {
  // The header has to be valid first, since byte_size is computed from it.
  if (!block || check_image_header(*this) != ImageHeaderCheck::Valid || block->size() != byte_size()) return false;
  pixels_ = std::move(block);
  return true;
}

void encode_image_header(std::vector<std::uint8_t>& out, const ImageBuffer& image) {
  platform::core::FieldWriter w(out);
  stored_layout(w, image);
}

bool decode_image_header(std::span<const std::uint8_t> in, ImageBuffer& image) {
  // Decoded into a local first, so a short buffer leaves the caller's image untouched. Field
  // values are not checked here; that is check_image_header's part.
  ImageBuffer header;
  platform::core::FieldReader r(in);
  stored_layout(r, header);
  if (!r.ok()) return false;
  image.release();
  image.tag = header.tag;
  image.bitsPerPixel = header.bitsPerPixel;
  image.width = header.width;
  image.height = header.height;
  image.stride = header.stride;
  return true;
}

ImageHeaderCheck check_image_header(const ImageBuffer& h) {
  if (h.tag != kImageBufferTag) return ImageHeaderCheck::Empty;
  if (h.bitsPerPixel != 8 && h.bitsPerPixel != 24 && h.bitsPerPixel != 32) return ImageHeaderCheck::BadDepth;
  if (h.width < 1 || h.height < 1) return ImageHeaderCheck::BadSize;
  if (h.stride != ImageBuffer::stride_for(h.width, h.bitsPerPixel)) return ImageHeaderCheck::BadStride;
  if (std::uint64_t(h.stride) * std::uint64_t(h.height) > kMaxImageBytes) return ImageHeaderCheck::TooLarge;
  return ImageHeaderCheck::Valid;
}

}  // namespace title
