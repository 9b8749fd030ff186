/*
 * Turns a run of palette indices into GIF's LZW code stream, appended to the caller's vector. Each
 * pixel either lengthens the current prefix, when the hash table knows the longer string, or sends
 * the prefix's code out through the bit accumulator and the packet buffer. An image needs start,
 * then its pixels, then finish, and the vector must outlive all three.
 */
#include "editor/writers/gif_lzw.h"

namespace editor::writers {

void GifLzwEncoder::start(int initial_code_size, std::vector<std::uint8_t>& out) {
  out_ = &out;
  initial_code_size_ = initial_code_size;
  code_width_ = initial_code_size + 1;
  largest_code_ = (1 << code_width_) - 1;
  clear_code_ = 1 << initial_code_size;
  end_code_ = clear_code_ + 1;
  next_free_ = clear_code_ + 2;
  packet_count_ = 0;
  accumulator_ = 0;
  bit_count_ = 0;
  first_pixel_ = true;
  prefix_ = 0;
  codes_.fill(0);
  emit(clear_code_);
}

void GifLzwEncoder::byte_out(std::uint8_t b) {
  packet_[std::size_t(packet_count_++)] = b;
  if (packet_count_ == 255) flush_packet();
}

void GifLzwEncoder::flush_packet() {
  if (packet_count_ == 0) return;
  out_->push_back(static_cast<std::uint8_t>(packet_count_));
  out_->insert(out_->end(), packet_.begin(), packet_.begin() + packet_count_);
  packet_count_ = 0;
}

void GifLzwEncoder::emit(int code) {
  accumulator_ |= std::uint32_t(code) << bit_count_;
  bit_count_ += code_width_;
  while (bit_count_ >= 8) {
    byte_out(static_cast<std::uint8_t>(accumulator_ & 0xFF));
    accumulator_ >>= 8;
    bit_count_ -= 8;
  }
  // The decoder widens its codes one code later than the table fills; never beyond 12 bits.
  if (next_free_ > largest_code_) {
    ++code_width_;
    largest_code_ = code_width_ == kMaxBits ? kMaxCode : (1 << code_width_) - 1;
  }
}

void GifLzwEncoder::clear_table() {
  codes_.fill(0);
  next_free_ = clear_code_ + 2;
  // Sent before the width is reset, because the decoder still reads 12-bit codes until it sees
  // this one.
  emit(clear_code_);
  code_width_ = initial_code_size_ + 1;
  largest_code_ = (1 << code_width_) - 1;
}

void GifLzwEncoder::pixel(int c) {
  if (first_pixel_) {
    prefix_ = c;
    first_pixel_ = false;
    return;
  }
  const std::int32_t key = (std::int32_t(prefix_) << 8) | c;
  int i = (c << 4) + prefix_;
  // The sum is at most 255 * 16 + 4095 = 8175, so one subtraction brings it below 5003.
  if (i >= kHashSize) i -= kHashSize;
  // Zero marks a free slot, since assigned codes start at clear_code_ + 2.
  if (codes_[std::size_t(i)] != 0) {
    if (keys_[std::size_t(i)] == key) {
      prefix_ = codes_[std::size_t(i)];
      return;
    }
    // 5003 is prime and fewer than 4096 slots ever fill, so this fixed step reaches a free one.
    const int step = i == 0 ? 1 : kHashSize - i;
    for (;;) {
      i -= step;
      if (i < 0) i += kHashSize;
      if (codes_[std::size_t(i)] == 0) break;
      if (keys_[std::size_t(i)] == key) {
        prefix_ = codes_[std::size_t(i)];
        return;
      }
    }
  }
  emit(prefix_);
  if (next_free_ < kMaxCode) {
    codes_[std::size_t(i)] = static_cast<std::uint16_t>(next_free_++);
    keys_[std::size_t(i)] = key;
  } else {
    clear_table();
  }
  prefix_ = c;
}

void GifLzwEncoder::finish() {
  if (!first_pixel_) emit(prefix_);
  emit(end_code_);
  // emit leaves at most 7 bits waiting, so one byte holds them.
  if (bit_count_ > 0) byte_out(static_cast<std::uint8_t>(accumulator_ & 0xFF));
  accumulator_ = 0;
  bit_count_ = 0;
  flush_packet();
}

}  // namespace editor::writers
