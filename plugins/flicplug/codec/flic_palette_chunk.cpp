/*
 * Writes a frame's colour table as a chunk holding either all 256 entries or only the runs that
 * changed. The state mirrors the table as the chunks so far have set it, so it must be updated
 * with each chunk written and belong to a single output file.
 */
#include <cstring>

#include "plugins/flicplug/codec/flic_chunks.h"

namespace flic {
namespace {

// Packet count word, one skip byte, one count byte, then 256 colours of three bytes.
constexpr std::size_t kFullPaletteData = 2 + 2 + 3 * 256;  // 772

void put_rgb(const std::uint8_t* quad, std::vector<std::uint8_t>& out) {
  out.push_back(quad[2]);
  out.push_back(quad[1]);
  out.push_back(quad[0]);
}

void put_header(std::vector<std::uint8_t>& out, std::size_t data) {
  std::uint32_t size = static_cast<std::uint32_t>(data + kChunkHeaderSize);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.push_back(kColor256);
  out.push_back(0);
}

}  // namespace

bool append_palette_chunk(const std::uint8_t* table, int n, bool first_frame, PaletteState& state,
                          std::vector<std::uint8_t>& out) {
  n = n < 0 ? 0 : (n > 256 ? 256 : n);
  // Compares blue, green and red only; the fourth byte is not stored in the chunk. Entries beyond
  // state.count have never been given a value by the caller and count as changed.
  auto differs = [&](int i) { return i >= state.count || std::memcmp(table + 4 * i, state.table + 4 * i, 3) != 0; };
  // Runs of differing entries: (skip, count).
  struct Run {
    int skip, count;
  };
  std::vector<Run> runs;
  std::size_t delta = 2;
  if (!first_frame) {
    int end = 0;
    for (int i = 0; i < n;) {
      if (!differs(i)) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && differs(j)) ++j;
      // The skip is relative to the end of the previous run. If entries 3, 4 and 10 changed, the
      // runs are (3, 2) and (5, 1), and delta is 2 + 8 + 5 = 15.
      runs.push_back({i - end, j - i});
      delta += 2 + 3 * static_cast<std::size_t>(j - i);
      end = i = j;
    }
    if (runs.empty()) return false;
  }
  // A run of all 256 entries reaches 772 bytes and goes this way, so the counts in the other
  // branch fit in a byte.
  if (first_frame || delta >= kFullPaletteData) {
    put_header(out, kFullPaletteData);
    // One packet, nothing skipped, and a count byte of 0 that stands for 256.
    out.insert(out.end(), {1, 0, 0, 0});
    static const std::uint8_t black[4] = {0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) put_rgb(i < n ? table + 4 * i : black, out);
    state.count = n;
  } else {
    put_header(out, delta);
    out.push_back(static_cast<std::uint8_t>(runs.size()));
    out.push_back(static_cast<std::uint8_t>(runs.size() >> 8));
    int at = 0;
    for (const Run& r : runs) {
      out.push_back(static_cast<std::uint8_t>(r.skip));
      out.push_back(static_cast<std::uint8_t>(r.count));
      at += r.skip;
      for (int i = 0; i < r.count; ++i) put_rgb(table + 4 * (at + i), out);
      at += r.count;
    }
    // Entries past n were not sent, so those known from earlier frames still hold.
    state.count = state.count > n ? state.count : n;
  }
  std::memcpy(state.table, table, 4 * static_cast<std::size_t>(n));
  return true;
}

}  // namespace flic
