/*
 * Unpacks FLIC palette and picture chunks. decode_image picks a decoder by chunk type and gives it
 * a Cursor over the data; the decoder takes bytes from the Cursor and writes them line by line,
 * the packet forms through put_clipped and fill_clipped. The delta forms change only the pixels
 * their packets name, so the picture must still hold the previous frame. decode_palette uses the
 * same Cursor and likewise leaves skipped colour entries as they were.
 */
#include "plugins/flicplug/codec/flic_decode.h"

#include <algorithm>
#include <cstring>

namespace flic {
namespace {

// Bounded walk over chunk data: every read checks what is left and fails once for good.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> d) : d_(d) {}
  bool u8(unsigned& v) {
    if (pos_ >= d_.size()) return false;
    v = d_[pos_++];
    return true;
  }
  bool s8(int& v) {
    unsigned u;
    if (!u8(u)) return false;
    v = static_cast<std::int8_t>(u);
    return true;
  }
  bool u16(unsigned& v) {
    // Since pos_ never passes d_.size(), the subtraction cannot wrap; a failed read leaves pos_
    // where it was.
    if (d_.size() - pos_ < 2) return false;
    v = d_[pos_] | (unsigned{d_[pos_ + 1]} << 8);
    pos_ += 2;
    return true;
  }
  const std::uint8_t* take(std::size_t n) {
    if (d_.size() - pos_ < n) return nullptr;
    const std::uint8_t* p = d_.data() + pos_;
    pos_ += n;
    return p;
  }
  std::size_t left() const { return d_.size() - pos_; }

 private:
  std::span<const std::uint8_t> d_;
  std::size_t pos_ = 0;
};

// Writes n bytes at column x of a line of `len` bytes, dropping what falls past the line's end.
inline void put_clipped(std::uint8_t* line, std::size_t len, std::size_t x, const std::uint8_t* src, std::size_t n) {
  // Skips are added to x unchecked, so it can lie past the end, where len - x would wrap.
  if (x >= len) return;
  n = std::min(n, len - x);
  if (n < 16) {  // most packets are short: a loop beats the call
    for (std::size_t i = 0; i < n; ++i) line[x + i] = src[i];
    return;
  }
  std::memcpy(line + x, src, n);
}

// Repeats an element of `size` bytes `count` times from column x, clipped to the line.
inline void fill_clipped(std::uint8_t* line, std::size_t len, std::size_t x, const std::uint8_t* elem, std::size_t size,
                         std::size_t count) {
  if (x >= len) return;
  std::size_t n = std::min(count * size, len - x);
  if (size == 1) {
    if (n < 16) {
      for (std::size_t i = 0; i < n; ++i) line[x + i] = elem[0];
    } else {
      std::memset(line + x, elem[0], n);
    }
    return;
  }
  const std::uint8_t a = elem[0], b = elem[1];
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    line[x + i] = a;
    line[x + i + 1] = b;
  }
  if (i < n) line[x + i] = a;
}

bool decode_copy(Cursor& c, std::size_t data_size, const Picture& p) {
  std::size_t len = p.line_length();
  // The writer stores full strides; other writers store bare lines.
  std::size_t per_line = data_size / static_cast<std::size_t>(p.height);
  // Bytes per line tell the two layouts apart: for lines of 5 bytes, stride 8 and 10 rows, 80 data
  // bytes give 8 and whole strides are taken, while 50 give 5 and bare lines are taken.
  std::size_t src_len = per_line % 4 == 0 ? p.stride : len;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* s = c.take(src_len);
    if (!s) return false;
    std::memcpy(p.line(y), s, std::min(len, src_len));
  }
  return true;
}

bool decode_byte_run(Cursor& c, const Picture& p) {
  const std::size_t elem = 1;  // bytes at every depth
  std::size_t len = p.line_length();
  for (int y = 0; y < p.height; ++y) {
    std::uint8_t* line = p.line(y);
    unsigned packets;
    if (!c.u8(packets)) return false;  // packet count: not relied on
    std::size_t x = 0;
    // The line ends when x reaches len. A packet that overshoots is clipped, yet its bytes are all
    // consumed, so the next line starts at the right place.
    while (x < len) {
      int count;
      if (!c.s8(count) || count == 0) return false;
      std::size_t n = static_cast<std::size_t>(count < 0 ? -count : count);
      // A negative count means literal bytes and a positive one a repeated byte, the reverse of
      // both delta decoders: -3 takes three bytes, 3 takes one and writes it three times.
      if (count < 0) {
        const std::uint8_t* s = c.take(n * elem);
        if (!s) return false;
        put_clipped(line, len, x, s, n * elem);
      } else {
        const std::uint8_t* s = c.take(elem);
        if (!s) return false;
        fill_clipped(line, len, x, s, elem, n);
      }
      x += n * elem;
    }
  }
  return true;
}

bool decode_delta_fli(Cursor& c, const Picture& p) {
  std::size_t len = p.line_length();
  unsigned skip, lines;
  if (!c.u16(skip) || !c.u16(lines)) return false;
  unsigned y = skip;
  for (unsigned i = 0; i < lines; ++i, ++y) {
    // Surplus lines are dropped and the chunk still counts as good.
    if (y >= static_cast<unsigned>(p.height)) return true;
    std::uint8_t* line = p.line(static_cast<int>(y));
    unsigned packets;
    if (!c.u8(packets)) return false;
    std::size_t x = 0;
    for (unsigned k = 0; k < packets; ++k) {
      unsigned col;
      int size;
      if (!c.u8(col) || !c.s8(size)) return false;
      x += col;
      std::size_t n = static_cast<std::size_t>(size < 0 ? -size : size);
      if (size > 0) {
        const std::uint8_t* s = c.take(n);
        if (!s) return false;
        put_clipped(line, len, x, s, n);
      } else if (size < 0) {
        const std::uint8_t* s = c.take(1);
        if (!s) return false;
        fill_clipped(line, len, x, s, 1, n);
      }
      x += n;
    }
  }
  return true;
}

bool decode_delta_flc(Cursor& c, const Picture& p) {
  std::size_t len = p.line_length();
  std::size_t pixel = static_cast<std::size_t>(p.pixel_bytes);
  unsigned lines;
  if (!c.u16(lines)) return false;
  long y = 0;
  // Only lines with packets count down; skip and last-byte words continue the loop with lines
  // unchanged, so several may precede one changed line.
  while (lines > 0) {
    if (y >= p.height) return true;
    unsigned word;
    if (!c.u16(word)) return false;
    switch (word >> 14) {
      case 3:  // skip lines
        // The word is a negative 16-bit line count: 0xFFFD moves y on by 0x10000 - 0xFFFD = 3.
        y += 0x10000 - static_cast<long>(word);
        continue;
      case 2:  // last byte of an odd-length line
        // y stays put, since the packet count for this same line is still to come.
        if (len > 0) p.line(static_cast<int>(y))[len - 1] = static_cast<std::uint8_t>(word);
        continue;
      case 1: return false;
      default: break;
    }
    std::uint8_t* line = p.line(static_cast<int>(y));
    std::size_t x = 0;
    for (unsigned k = 0; k < word; ++k) {
      unsigned col;
      int count;
      if (!c.u8(col) || !c.s8(count)) return false;
      // Skips are in pixels but data counts in 16-bit words: with pixel 2, col 3 and count 4, x
      // moves on 6 bytes and 8 are written.
      x += col * pixel;
      std::size_t n = static_cast<std::size_t>(count < 0 ? -count : count);
      if (count > 0) {
        const std::uint8_t* s = c.take(2 * n);
        if (!s) return false;
        put_clipped(line, len, x, s, 2 * n);
      } else if (count < 0) {
        const std::uint8_t* s = c.take(2);
        if (!s) return false;
        fill_clipped(line, len, x, s, 2, n);
      }
      x += 2 * n;
    }
    --lines;
    ++y;
  }
  return true;
}

}  // namespace

bool decode_palette(std::span<const std::uint8_t> data, bool six_bit, std::uint8_t* table) {
  Cursor c(data);
  unsigned packets;
  if (!c.u16(packets)) return false;
  unsigned index = 0;
  for (unsigned k = 0; k < packets; ++k) {
    unsigned skip, count;
    if (!c.u8(skip) || !c.u8(count)) return false;
    if (count == 0) count = 256;
    // Skips are relative to the end of the previous packet: after entries 0 to 9, a skip of 5
    // starts at entry 15.
    index += skip;
    if (index + count > 256) return true;  // a packet past entry 255 ends the chunk
    const std::uint8_t* rgb = c.take(3 * std::size_t{count});
    if (!rgb) return false;
    for (unsigned i = 0; i < count; ++i, ++index) {
      std::uint8_t* q = table + 4 * index;
      unsigned shift = six_bit ? 2 : 0;
      // The chunk stores red, green, blue and the table blue first. Six-bit values are shifted, so
      // 63 becomes 252; the fourth byte stays untouched.
      q[0] = static_cast<std::uint8_t>(rgb[3 * i + 2] << shift);
      q[1] = static_cast<std::uint8_t>(rgb[3 * i + 1] << shift);
      q[2] = static_cast<std::uint8_t>(rgb[3 * i] << shift);
    }
  }
  return true;
}

bool decode_image(std::uint16_t type, std::span<const std::uint8_t> data, const Picture& p) {
  // decode_copy divides by the height, so zero has to be refused before the dispatch.
  if (p.width <= 0 || p.height <= 0) return false;
  Cursor c(data);
  switch (type) {
    case kBlack: std::memset(p.bits, 0, p.area()); return true;
    case kFliCopy: return decode_copy(c, data.size(), p);
    case kByteRun: return decode_byte_run(c, p);
    case kDeltaFli: return decode_delta_fli(c, p);
    case kDeltaFlc: return decode_delta_flc(c, p);
    default: return true;
  }
}

}  // namespace flic
