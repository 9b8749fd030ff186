#include "platform/gdi/kerning_table.h"

namespace platform::gdi {

namespace {

std::uint16_t be16(std::span<const std::uint8_t> t, std::uint64_t at) {
  return static_cast<std::uint16_t>((t[at] << 8) | t[at + 1]);
}

}  // namespace

std::vector<GlyphKernPair> read_kern_table(std::span<const std::uint8_t> t) {
  std::vector<GlyphKernPair> pairs;
  const std::uint64_t size = t.size();
  if (size < 4 || be16(t, 0) != 0) return pairs;
  const std::uint32_t tables = be16(t, 2);
  std::uint64_t at = 4;
  for (std::uint32_t k = 0; k < tables; ++k) {
    if (at + 6 > size) break;
    const std::uint64_t length = be16(t, at + 2);
    const std::uint16_t coverage = be16(t, at + 4);
    const bool horizontal = (coverage & 1) != 0, cross = (coverage & 4) != 0;
    if ((coverage >> 8) == 0 && horizontal && !cross && at + 14 <= size) {
      const std::uint64_t n = be16(t, at + 6);
      const std::uint64_t first = at + 14;
      // Some fonts store more pairs than the 16-bit length can describe: trust the count, bounded by the data.
      const std::uint64_t avail = (size - first) / 6;
      const std::uint64_t take = n < avail ? n : avail;
      pairs.reserve(pairs.size() + take);
      for (std::uint64_t i = 0; i < take; ++i) {
        const std::uint64_t p = first + 6 * i;
        pairs.push_back({be16(t, p), be16(t, p + 2), static_cast<std::int16_t>(be16(t, p + 4))});
      }
      if (6 * n + 14 > length) break;  // a table overflowing its length field must be the last one
    }
    if (length < 6) break;
    at += length;
  }
  return pairs;
}

}  // namespace platform::gdi
