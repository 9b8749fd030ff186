#include "plugins/flicplug/codec/flic_encode.h"

#include <algorithm>
#include <cstring>

namespace flic {
namespace {

// Output of a coder: counts bytes, and appends them when it has a vector.
class Sink {
 public:
  explicit Sink(std::vector<std::uint8_t>* out) : out_(out) {}
  void put(unsigned v) {
    if (out_) out_->push_back(static_cast<std::uint8_t>(v));
    ++n_;
  }
  void put16(unsigned v) {
    put(v & 0xFF);
    put((v >> 8) & 0xFF);
  }
  void put_bytes(const std::uint8_t* p, std::size_t k) {
    if (out_) out_->insert(out_->end(), p, p + k);
    n_ += k;
  }
  void put_zeros(std::size_t k) {
    if (out_) out_->insert(out_->end(), k, 0);
    n_ += k;
  }
  // Position of the next byte, for patching a count once it is known.
  std::size_t mark() const { return out_ ? out_->size() : 0; }
  void patch(std::size_t at, unsigned v) {
    if (out_) (*out_)[at] = static_cast<std::uint8_t>(v);
  }
  void patch16(std::size_t at, unsigned v) {
    patch(at, v & 0xFF);
    patch(at + 1, (v >> 8) & 0xFF);
  }
  std::size_t size() const { return n_; }

 private:
  std::vector<std::uint8_t>* out_;
  std::size_t n_ = 0;
};

template <int E>
inline bool same(const std::uint8_t* a, const std::uint8_t* b) {
  if constexpr (E == 1) return a[0] == b[0];
  else return a[0] == b[0] && a[1] == b[1];
}

// Elements of a run starting at i (at least 2 when the next element is equal).
template <int E>
inline std::size_t run_length(const std::uint8_t* line, std::size_t i, std::size_t n) {
  std::size_t k = 1;
  while (i + k < n && k < 127 && same<E>(line + (i + k) * E, line + i * E)) ++k;
  return k;
}

// Elements of a literal starting at i: it ends at 127, at the line's end, or before an element that equals
// its predecessor (the predecessor then starts the next run).
template <int E>
inline std::size_t literal_length(const std::uint8_t* line, std::size_t i, std::size_t n) {
  std::size_t k = 1;
  while (i + k < n && k < 127) {
    if (same<E>(line + (i + k) * E, line + (i + k - 1) * E)) {
      --k;
      break;
    }
    ++k;
  }
  return k;
}

template <int E>
inline bool starts_run(const std::uint8_t* line, std::size_t i, std::size_t n) {
  return i + 1 < n && same<E>(line + (i + 1) * E, line + i * E);
}

template <int E>
void byte_run_line(const std::uint8_t* line, std::size_t n, Sink& s) {
  std::size_t at = s.mark();
  s.put(0);
  unsigned packets = 0;
  std::size_t i = 0;
  while (i < n) {
    if (starts_run<E>(line, i, n)) {
      std::size_t k = run_length<E>(line, i, n);
      s.put(static_cast<unsigned>(k));
      s.put_bytes(line + i * E, E);
      i += k;
    } else {
      std::size_t k = literal_length<E>(line, i, n);
      s.put(static_cast<unsigned>(256 - k));
      s.put_bytes(line + i * E, k * E);
      i += k;
    }
    ++packets;
  }
  s.patch(at, packets & 0xFF);
}

bool line_changed(const ConstPicture& cur, const ConstPicture& prev, int y) {
  return std::memcmp(cur.line(y), prev.line(y), cur.line_length()) != 0;
}

// First changed element at or after i (n when none).
template <int E>
inline std::size_t next_change(const std::uint8_t* c, const std::uint8_t* p, std::size_t i, std::size_t n) {
  while (i < n && same<E>(c + i * E, p + i * E)) ++i;
  return i;
}

// Packets of one DELTA_FLC line over `words` 16-bit words; returns the packet count.
unsigned flc_line_packets(const std::uint8_t* c, const std::uint8_t* p, std::size_t words, unsigned pixels_per_word,
                          Sink& s) {
  unsigned packets = 0;
  std::size_t i = 0;
  for (;;) {
    std::size_t changed = next_change<2>(c, p, i, words);
    if (changed >= words) break;
    std::size_t skip = std::min<std::size_t>(changed - i, 127);
    std::size_t start = i + skip;
    s.put(static_cast<unsigned>(skip * pixels_per_word));
    std::size_t k;
    if (starts_run<2>(c, start, words)) {
      k = run_length<2>(c, start, words);
      s.put(static_cast<unsigned>(256 - k));
      s.put_bytes(c + start * 2, 2);
    } else {
      k = literal_length<2>(c, start, words);
      s.put(static_cast<unsigned>(k));
      s.put_bytes(c + start * 2, k * 2);
    }
    i = start + k;
    ++packets;
  }
  return packets;
}

}  // namespace

std::size_t encode_copy(const ConstPicture& cur, std::vector<std::uint8_t>* out) {
  Sink s(out);
  std::size_t len = cur.line_length();
  for (int y = 0; y < cur.height; ++y) {
    s.put_bytes(cur.line(y), len);
    s.put_zeros(cur.stride - len);
  }
  return s.size();
}

std::size_t encode_byte_run(const ConstPicture& cur, std::vector<std::uint8_t>* out) {
  Sink s(out);
  // Byte-oriented at every depth, 16-bit lines included.
  std::size_t n = cur.line_length();
  for (int y = 0; y < cur.height; ++y) byte_run_line<1>(cur.line(y), n, s);
  return s.size();
}

std::size_t encode_delta_fli(const ConstPicture& cur, const ConstPicture& prev, std::vector<std::uint8_t>* out) {
  std::size_t start_size = out ? out->size() : 0;
  Sink s(out);
  int top = 0;
  while (top < cur.height && !line_changed(cur, prev, top)) ++top;
  int bottom = cur.height - 1;
  while (bottom >= top && !line_changed(cur, prev, bottom)) --bottom;
  s.put16(top < cur.height ? static_cast<unsigned>(top) : 0);
  s.put16(static_cast<unsigned>(bottom - top + 1 > 0 ? bottom - top + 1 : 0));
  std::size_t len = cur.line_length();
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* c = cur.line(y);
    const std::uint8_t* p = prev.line(y);
    std::size_t at = s.mark();
    s.put(0);
    unsigned packets = 0;
    std::size_t x = 0;
    for (;;) {
      std::size_t changed = next_change<1>(c, p, x, len);
      if (changed >= len) break;
      std::size_t skip = std::min<std::size_t>(changed - x, 255);
      std::size_t start = x + skip;
      s.put(static_cast<unsigned>(skip));
      std::size_t k;
      if (starts_run<1>(c, start, len)) {
        k = run_length<1>(c, start, len);
        s.put(static_cast<unsigned>(256 - k));
        s.put(c[start]);
      } else {
        k = literal_length<1>(c, start, len);
        s.put(static_cast<unsigned>(k));
        s.put_bytes(c + start, k);
      }
      x = start + k;
      ++packets;
    }
    if (packets > 255) {  // the count byte would wrap and the reader would lose the line's end
      if (out) out->resize(start_size);
      return kTooLarge;
    }
    s.patch(at, packets);
  }
  return s.size();
}

std::size_t encode_delta_flc(const ConstPicture& cur, const ConstPicture& prev, std::vector<std::uint8_t>* out) {
  Sink s(out);
  const std::size_t len = cur.line_length();
  // An odd line's last byte travels in a word whose second byte falls into the row padding: decoders that
  // place the "last byte" word at the end of their own (wider) rows would lose it.
  const std::size_t words = (len + 1) / 2;
  const bool odd = (len & 1) != 0;
  const unsigned pixels_per_word = cur.pixel_bytes == 1 ? 2 : 1;
  const std::size_t literal_cover = 2 * words + 2 * ((words + 126) / 127);
  std::vector<std::uint8_t> c_line, p_line;
  if (odd) {
    c_line.assign(len + 1, 0);
    p_line.assign(len + 1, 0);
  }
  int last = cur.height - 1;
  while (last >= 0 && !line_changed(cur, prev, last)) --last;
  std::size_t at = s.mark();
  s.put16(0);
  unsigned lines = 0;
  unsigned pending_skip = 0;
  for (int y = 0; y <= last; ++y) {
    const std::uint8_t* c = cur.line(y);
    const std::uint8_t* p = prev.line(y);
    if (std::memcmp(c, p, len) == 0) {
      ++pending_skip;
      continue;
    }
    while (pending_skip > 0) {  // a skip word holds at most 16384 lines
      unsigned k = std::min(pending_skip, 16384u);
      s.put16(0x10000u - k);
      pending_skip -= k;
    }
    if (odd) {
      std::memcpy(c_line.data(), c, len);
      std::memcpy(p_line.data(), p, len);
      c = c_line.data();
      p = p_line.data();
    }
    Sink measure(nullptr);
    unsigned packets = flc_line_packets(c, p, words, pixels_per_word, measure);
    if (measure.size() > literal_cover || packets > 0x3FFF) {
      // Cheaper (and always countable) as literal packets over the whole line.
      packets = static_cast<unsigned>((words + 126) / 127);
      s.put16(packets);
      for (std::size_t i = 0; i < words; i += 127) {
        std::size_t k = std::min<std::size_t>(127, words - i);
        s.put(0);
        s.put(static_cast<unsigned>(k));
        s.put_bytes(c + 2 * i, 2 * k);
      }
    } else {
      s.put16(packets);
      flc_line_packets(c, p, words, pixels_per_word, s);
    }
    ++lines;
  }
  s.patch16(at, lines);
  return s.size();
}

}  // namespace flic
