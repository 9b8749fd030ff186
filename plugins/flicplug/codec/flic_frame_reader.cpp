#include "plugins/flicplug/codec/flic_frame_reader.h"

#include <cstring>
#include <new>

#include "plugins/flicplug/codec/flic_decode.h"

namespace flic {

FrameReader::FrameReader(ByteSource& src, const FrameIndex& index, Picture picture, std::uint8_t* colour_table)
    : src_(src), index_(index), picture_(picture), colour_table_(colour_table) {}

Failure FrameReader::load(std::uint64_t offset, std::uint32_t size, int memory_place, int read_place) {
  // A size beyond the file is damage, not a reason to allocate.
  if (offset > src_.size() || size > src_.size() - offset) return {kErrRead, read_place};
  try {
    if (buffer_.size() < size) buffer_.resize(size);
  } catch (const std::bad_alloc&) {
    return {kErrOutOfMemory, memory_place};
  }
  if (!src_.read_at(offset, std::span(buffer_).first(size))) return {kErrRead, read_place};
  return {};
}

Failure FrameReader::apply_palette(std::size_t frame) {
  const PaletteEntry& e = index_.palettes[frame];
  if (e.type == 0 || colour_table_ == nullptr) return {};
  if (Failure f = load(e.offset, e.size, 401, 102)) return f;
  if (!decode_palette(std::span(buffer_).first(e.size), e.type == kColor64, colour_table_)) return {kErrRead, 102};
  return {};
}

Failure FrameReader::apply_image(std::size_t frame) {
  const ImageEntry& e = index_.images[frame];
  if (e.type == 0) return {};
  if (Failure f = load(e.offset, e.size, 301, 302)) return f;
  if (!decode_image(e.type, std::span(buffer_).first(e.size), picture_)) return {kErrRead, 302};
  return {};
}

Failure FrameReader::read(int n) {
  const int count = frame_count();
  if (n < 0 || n >= count) {  // past the end: the picture stays as it is
    last_ = n;
    return {};
  }
  Failure first{};
  auto note = [&first](Failure f) {
    if (f && !first) first = f;
  };
  if (n == last_ + 1) {
    note(apply_palette(static_cast<std::size_t>(n)));
    note(apply_image(static_cast<std::size_t>(n)));
    last_ = n;
    return first;
  }
  int key = 0;
  for (int i = n; i >= 0; --i) {
    if (index_.images[static_cast<std::size_t>(i)].key) {
      key = i;
      break;
    }
  }
  // Moving forward with no key frame in between: go on from the picture we have (same result, less work).
  bool resume = last_ >= 0 && last_ < n && key <= last_;
  int palette_from = resume ? last_ + 1 : 0;
  int image_from = resume ? last_ + 1 : key;
  if (!resume) {
    // Start from the state after opening, so that a seek shows what reading in order shows.
    if (colour_table_ != nullptr) std::memset(colour_table_, 0, kColourTableBytes);
    if (!index_.images[static_cast<std::size_t>(key)].key) std::memset(picture_.bits, 0, picture_.area());
  }
  for (int i = palette_from; i <= n; ++i) note(apply_palette(static_cast<std::size_t>(i)));
  for (int i = image_from; i <= n; ++i) note(apply_image(static_cast<std::size_t>(i)));
  last_ = n;
  return first;
}

}  // namespace flic
