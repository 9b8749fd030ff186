/*
 * Picks the smallest way to store a frame's pixels and writes it as a chunk. The choice runs the
 * coders in measuring mode, and the append step then runs the chosen coder again to produce the
 * bytes. Both steps must see the same current and previous pictures, or the measured size no
 * longer describes what is written.
 */
#include <cstring>

#include "plugins/flicplug/codec/flic_chunks.h"
#include "plugins/flicplug/codec/flic_encode.h"

namespace flic {
namespace {

// Tests for zero bytes, so an 8-bit picture counts as black when every pixel has index 0, whatever
// colour the table gives that index.
bool all_black(const ConstPicture& p) {
  std::size_t len = p.line_length();
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* l = p.line(y);
    for (std::size_t x = 0; x < len; ++x)
      if (l[x] != 0) return false;
  }
  return true;
}

bool all_equal(const ConstPicture& a, const ConstPicture& b) {
  std::size_t len = a.line_length();
  for (int y = 0; y < a.height; ++y)
    if (std::memcmp(a.line(y), b.line(y), len) != 0) return false;
  return true;
}

}  // namespace

// Frame 0 gets neither a delta nor type 0, as it has no predecessor. Sizes here leave out the
// chunk header, which is the same for each candidate.
ImageChoice choose_image_chunk(const ConstPicture& cur, const ConstPicture& prev, int frame, Kind kind) {
  if (all_black(cur)) return {kBlack, 0};
  if (frame > 0 && all_equal(cur, prev)) return {0, 0};
  const std::size_t raw = cur.area();
  std::size_t brun = encode_byte_run(cur, nullptr);
  ImageChoice c = brun < raw ? ImageChoice{kByteRun, brun} : ImageChoice{kFliCopy, raw};
  if (frame > 0 && kind == Kind::Fli) {
    std::size_t lc = encode_delta_fli(cur, prev, nullptr);
    // A result of kTooLarge can never be below c.size, so this test also rejects pictures the
    // coder cannot express.
    if (lc < c.size) c = {kDeltaFli, lc};
  } else if (frame > 0) {
    std::size_t ss2 = encode_delta_flc(cur, prev, nullptr);
    // The delta must also save over 5 percent against the raw picture: with 64000 raw bytes it has
    // to stay below 60800.
    if (ss2 < c.size && ss2 < raw * 95 / 100) c = {kDeltaFlc, ss2};
  }
  return c;
}

void append_image_chunk(const ImageChoice& choice, const ConstPicture& cur, const ConstPicture& prev,
                        std::vector<std::uint8_t>& out) {
  if (choice.type == 0) return;
  // Kept as an index because the coders grow the vector and may move its storage.
  std::size_t at = out.size();
  out.resize(at + kChunkHeaderSize);
  switch (choice.type) {
    case kByteRun: encode_byte_run(cur, &out); break;
    case kFliCopy: encode_copy(cur, &out); break;
    case kDeltaFli: encode_delta_fli(cur, prev, &out); break;
    case kDeltaFlc: encode_delta_flc(cur, prev, &out); break;
    // BLACK has no data, so its chunk is the header alone with size 6.
    default: break;
  }
  std::uint32_t size = static_cast<std::uint32_t>(out.size() - at);
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
  out[at + 4] = static_cast<std::uint8_t>(choice.type);
  out[at + 5] = static_cast<std::uint8_t>(choice.type >> 8);
}

}  // namespace flic
