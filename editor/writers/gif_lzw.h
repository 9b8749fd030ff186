// The GIF writer's LZW coder: variable-width codes from initial code size + 1 up to 12 bits, packed least
// significant bit first into sub-blocks of at most 255 bytes, with a clear code when the table is full.
// The table is an open-addressing hash of 5003 slots keyed on (prefix, pixel).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace editor::writers {

class GifLzwEncoder {
 public:
  // Starts a new image: appends sub-blocks to `out` (the caller writes the code size byte before and the
  // zero-length block after). `initial_code_size` is 2 to 8.
  void start(int initial_code_size, std::vector<std::uint8_t>& out);
  void pixel(int value);
  void pixels(const std::uint8_t* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) pixel(values[i]);
  }
  // Emits the waiting prefix and the end code and writes the last partial packet.
  void finish();

 private:
  static constexpr int kHashSize = 5003;
  static constexpr int kMaxBits = 12;
  static constexpr int kMaxCode = 4096;

  void emit(int code);
  void byte_out(std::uint8_t b);
  void flush_packet();
  void clear_table();

  std::vector<std::uint8_t>* out_ = nullptr;
  std::array<std::uint8_t, 255> packet_{};
  int packet_count_ = 0;
  std::uint32_t accumulator_ = 0;
  int bit_count_ = 0;
  int code_width_ = 0;
  int largest_code_ = 0;
  int initial_code_size_ = 0;
  int clear_code_ = 0;
  int end_code_ = 0;
  int next_free_ = 0;
  int prefix_ = 0;
  bool first_pixel_ = true;
  std::array<std::uint16_t, kHashSize> codes_{};
  std::array<std::int32_t, kHashSize> keys_{};
};

}  // namespace editor::writers
