/*
 * Makes synthetic clips, writes them as FLIC files in memory and reads such files back, so that
 * tests can compare both ends. make_clip() feeds write_flic(), whose bytes go to read_flic() or to
 * an outside decoder; top_down_pixels() then brings a stored frame into the line order such a
 * decoder gives. Encoder and reader both work from one frame to the next, so frames pass through
 * them in order. The same arguments give the same clip each time.
 */
#include "plugins/flicplug/tests/flic_fixture.h"

#include <cstring>

#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_frame_encoder.h"
#include "plugins/flicplug/codec/flic_frame_reader.h"
#include "plugins/flicplug/codec/flic_index.h"

namespace flic::testing {
namespace {

// Small linear congruential generator: fixed sequences from a seed.
struct Lcg {
  std::uint32_t s;
  // The state wraps modulo 2^32 and the result is bits 16 to 30, thus 0 to 32767. Seed 1 gives the
  // state 2745024 and the first value 41.
  std::uint32_t next() {
    s = s * 214013u + 2531011u;
    return (s >> 16) & 0x7FFF;
  }
};

}  // namespace

Clip make_clip(Kind kind, int width, int height, int frames, Motion motion, std::uint32_t seed) {
  Clip c;
  c.kind = kind;
  c.width = width;
  c.height = height;
  Lcg rng{seed};
  const std::size_t stride = c.stride();
  const int pb = c.pixel_bytes();
  for (int f = 0; f < frames; ++f) {
    // Starting from zero keeps the padding bytes of each line defined.
    std::vector<std::uint8_t> area(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* line = area.data() + static_cast<std::size_t>(height - 1 - y) * stride;
      for (int x = 0; x < width; ++x) {
        unsigned v;
        switch (motion) {
          // The frame number plays no part here, so the pixels stay the same and only the palette
          // can change between frames.
          case Motion::Static: v = static_cast<unsigned>((x / 8 + y / 8) * 7 + (x * y) % 5); break;
          // The pattern moves three pixels to the left with each frame.
          case Motion::Panning: v = static_cast<unsigned>(((x + 3 * f) / 6) * 5 + (y / 10) * 11); break;
          case Motion::Sprite: {
            // The box starts between column -4 and width - 1, so part of it stays in view. At
            // width 64, frame 7 gives 63 % 68 - 4 = 59, cut at the right edge. Heights up to 8 use
            // modulus 1, which keeps the box at the top and avoids a remainder by zero.
            int bx = (f * 9) % (width + 4) - 4, by = (f * 5) % (height > 8 ? height - 8 : 1);
            bool in_box = x >= bx && x < bx + 12 && y >= by && y < by + 8;
            v = in_box ? static_cast<unsigned>(200 + (x - bx) + f) : static_cast<unsigned>((x / 4) * 3 + y);
            break;
          }
          // The generator runs on across frames, so the noise does not start over with each one.
          default: v = rng.next(); break;
        }
        // A flat band in the middle gives runs; the rest keeps its pattern.
        if ((motion == Motion::Static || motion == Motion::Panning) && y > height / 3 && y < height / 2) v = 17;
        if (pb == 1) {
          line[x] = static_cast<std::uint8_t>(v);
        } else {
          // The multiplication spreads small values over 15 bits and leaves the top bit clear.
          // Equal values stay equal, so runs survive: the band's 17 becomes 431 everywhere.
          platform::core::store_le16(line + 2 * x, static_cast<std::uint16_t>((v * 2654435761u >> 16) & 0x7FFF));
        }
      }
    }
    c.frames.push_back(std::move(area));
    if (pb == 1) {
      std::array<std::uint8_t, 1024> t{};
      for (int i = 0; i < 256; ++i) {
        t[4 * i] = static_cast<std::uint8_t>(i * 3);
        t[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
        t[4 * i + 2] = static_cast<std::uint8_t>(i ^ 0x5A);
      }
      // Some frames change a few entries, so that delta palettes occur.
      if (f % 3 == 2) {
        // Frames 2, 5, 8 and so on get other green values in entries 40 to 47, and the following
        // frame returns to the base table. In frame 2, entry 40 has 60 instead of 215.
        for (int i = 40; i < 48; ++i) t[4 * i + 1] = static_cast<std::uint8_t>(f * 10 + i);
      }
      c.tables.push_back(t);
    }
  }
  return c;
}

std::vector<std::uint8_t> write_flic(const Clip& clip, std::uint32_t frame_rate) {
  FlicHeader h = make_header(clip.kind, clip.width, clip.height, static_cast<int>(clip.frames.size()), frame_rate);
  // The final size is not known yet, so this header only reserves the space; the finished one
  // overwrites it at the end and must have the same length.
  std::vector<std::uint8_t> file = encode_header(h);
  // One encoder serves the whole clip, since it codes a frame against the one before it.
  FrameEncoder enc(clip.kind, clip.width, clip.height);
  for (std::size_t i = 0; i < clip.frames.size(); ++i) {
    const std::uint8_t* table = clip.pixel_bytes() == 1 ? clip.tables[i].data() : nullptr;
    const auto& chunk = enc.encode(clip.picture(i), table, 256, nullptr);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  h.file_size = static_cast<std::uint32_t>(file.size());
  h.frame1 = 128;
  std::vector<std::uint8_t> head = encode_header(h);
  std::memcpy(file.data(), head.data(), head.size());
  return file;
}

// The rate 25000 matches write_flic's default and means a delay of 40 ms in an FLC header.
FlicHeader make_test_header(int width, int height, int frames) {
  FlicHeader h = make_header(Kind::Flc, width, height, frames, 25000);
  h.frame1 = 128;
  return h;
}

// If the index fails, no frames are returned. If a frame fails, reading goes on and the first
// failure is kept, so there is still one entry per frame in the header.
Decoded read_flic(const std::vector<std::uint8_t>& file) {
  Decoded d;
  FlicHeader h = decode_header(file);
  MemorySource src(file);
  FrameIndex index;
  // FLI files, and headers whose offset would point into the header itself, start at 128.
  std::uint64_t frame1 = h.magic == kMagicFli || h.frame1 < 128 ? 128 : h.frame1;
  d.failure = build_frame_index(src, frame1, h.frames, file.size(), index);
  if (d.failure) return d;
  const int pb = h.depth == 8 || h.depth == 0 ? 1 : 2;
  const std::size_t stride = line_stride(static_cast<std::size_t>(h.width) * pb);
  std::vector<std::uint8_t> area(stride * h.height, 0);
  std::array<std::uint8_t, 1024> table{};
  Picture pic{area.data(), h.width, h.height, pb, stride};
  // The reader draws into area and table in place, and delta frames build on what is there. Both
  // must keep their address while it lives, and a copy is taken after each frame.
  FrameReader reader(src, index, pic, pb == 1 ? table.data() : nullptr);
  for (int i = 0; i < h.frames; ++i) {
    Failure f = reader.read(i);
    if (f && !d.failure) d.failure = f;
    d.frames.push_back(area);
    // Pushed for 16-bit files too, as zeros, so that tables and frames share their indexes.
    d.tables.push_back(table);
  }
  return d;
}

std::vector<std::uint8_t> top_down_pixels(const std::vector<std::uint8_t>& area, int width, int height,
                                          int pixel_bytes) {
  // Only len bytes of each stride are copied: a 45-pixel line at 8 bits takes 48 bytes, and the
  // last 3 are dropped.
  std::size_t len = static_cast<std::size_t>(width) * static_cast<std::size_t>(pixel_bytes);
  std::size_t stride = line_stride(len);
  std::vector<std::uint8_t> out;
  out.reserve(len * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* l = area.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    out.insert(out.end(), l, l + len);
  }
  return out;
}

}  // namespace flic::testing
