/*
 * Converts pixels between 8-bit channels and the bytes of a surface by two routes. ChannelLayout
 * works out shifts and widths from the masks once, then reads or writes a single pixel of 16, 24
 * or 32 bits. colour_row_writer instead hands out a row routine compiled for one pixel size and
 * byte order. On 24 bits that routine goes from AVX2 steps to word steps to single bytes, each
 * stage resuming at the pixel where the one before it stopped.
 */
#include "platform/d3d/pixel_format.h"

#include <bit>
#include <cstring>

#include "platform/d3d/lanes_avx2.h"

namespace platform::d3d {

PixelFormat format_565() { return {16, 0xF800, 0x07E0, 0x001F}; }
PixelFormat format_555() { return {16, 0x7C00, 0x03E0, 0x001F}; }
// Masks apply to the pixel read as a little-endian number, so a blue mask of 0xFF names the first
// byte in memory.
PixelFormat format_bgr24() { return {24, 0xFF0000, 0xFF00, 0xFF}; }
PixelFormat format_rgb24() { return {24, 0xFF, 0xFF00, 0xFF0000}; }
PixelFormat format_bgrx32() { return {32, 0xFF0000, 0xFF00, 0xFF}; }
PixelFormat format_rgbx32() { return {32, 0xFF, 0xFF00, 0xFF0000}; }

bool valid_format(const PixelFormat& f) {
  // Equality compares the bit count too, so only 24-bit formats can pass the first two tests; a
  // 32-bit one is judged by the masks in the last clause.
  if (f.bits == 24 || f.bits == 32)
    return f == format_bgr24() || f == format_rgb24() ||
           (f.bits == 32 && (f.red_mask == 0xFF0000 || f.red_mask == 0xFF) && f.green_mask == 0xFF00 &&
            (f.blue_mask | f.red_mask) == 0xFF00FF);
  // On 16 bits any channel split is accepted as long as no channel is empty, none overlap and all
  // fit in two bytes.
  if (f.bits != 16) return false;
  const std::uint32_t all = f.red_mask | f.green_mask | f.blue_mask;
  return f.red_mask && f.green_mask && f.blue_mask && all <= 0xFFFF && (f.red_mask & f.green_mask) == 0 &&
         (f.red_mask & f.blue_mask) == 0 && (f.green_mask & f.blue_mask) == 0;
}

int mask_shift(std::uint32_t mask) {
  // Without this the loop would never meet a one bit and never end.
  if (!mask) return 0;
  int s = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int mask_width(std::uint32_t mask) {
  int w = 0;
  // Each round clears the lowest one bit, so the rounds count the ones: 0xF800 takes five.
  for (; mask; mask &= mask - 1) ++w;
  return w;
}

ChannelLayout::ChannelLayout(const PixelFormat& f) : bytes(f.bytes_per_pixel()), bgr(f.bgr_order()) {
  const std::uint32_t m[3] = {f.red_mask, f.green_mask, f.blue_mask};
  for (int i = 0; i < 3; ++i) {
    mask[i] = m[i];
    shift[i] = mask_shift(m[i]);
    width[i] = mask_width(m[i]);
    // Keeps 8 - width from going negative, as read and write shift by it.
    if (width[i] > 8) width[i] = 8;
  }
}

Rgb8 ChannelLayout::read(const std::uint8_t* p) const {
  Rgb8 c;
  if (bytes >= 3) {
    c.r = bgr ? p[2] : p[0];
    c.g = p[1];
    c.b = bgr ? p[0] : p[2];
    if (bytes == 4) c.x = p[3];
    return c;
  }
  const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
  std::uint8_t out[3];
  // The channel's bits land at the top of the byte and the low ones stay 0, so full white in 5-6-5
  // (0xFFFF) reads as 248, 252, 248 rather than 255.
  for (int i = 0; i < 3; ++i) out[i] = std::uint8_t(((v & mask[i]) >> shift[i]) << (8 - width[i]));
  c.r = out[0];
  c.g = out[1];
  c.b = out[2];
  return c;
}

void ChannelLayout::write(std::uint8_t* p, Rgb8 c) const {
  if (bytes >= 3) {
    p[0] = bgr ? c.b : c.r;
    p[1] = c.g;
    p[2] = bgr ? c.r : c.b;
    if (bytes == 4) p[3] = c.x;
    return;
  }
  const std::uint8_t in[3] = {c.r, c.g, c.b};
  std::uint32_t v = 0;
  // Low bits are cut, not rounded: 200, 100, 50 in 5-6-5 become 25, 25, 6 and pack to 0xCB26,
  // stored as 0x26, 0xCB.
  for (int i = 0; i < 3; ++i) v |= (std::uint32_t(in[i] >> (8 - width[i])) << shift[i]) & mask[i];
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}

namespace {

void put_le32(std::uint8_t* p, std::uint32_t w) {
  if constexpr (std::endian::native == std::endian::little) {
    // A copy rather than a cast, because three-byte pixels put words at addresses that need not be
    // aligned.
    std::memcpy(p, &w, 4);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(w >> (8 * i));
  }
}

#if defined(__x86_64__)
// Eight pixels of 24 bits a step: each half's four entries shuffled into twelve bytes, stored as sixteen
// (the four after them are written again by the next step); it stops while a step could reach past the row.
template <bool kBgr>
[[gnu::target("avx2")]] int write_row_24_avx2(const std::uint32_t* c, std::uint8_t* p, int n) {
  // The shuffle works within each 128-bit half, hence the pattern given twice. It skips every
  // fourth byte, the alpha, and -1 fills the unused end with zeros.
  const __m256i order = kBgr ? _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5,
                                                6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)
                             : _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5,
                                                4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  int x = 0;
  // A step advances 24 bytes but its second store ends at byte 28. Nine pixels hold only 27 bytes,
  // so ten must remain for the store to stay in the row.
  for (; x + 10 <= n; x += 8, p += 24) {
    const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x)), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12), _mm256_extracti128_si256(v, 1));
  }
  return x;
}
#endif

// One row of the colour buffer into 24- or 32-bit surface bytes, instantiated per layout: whole words
// (four pixels as three words on 24 bits), the pixels left over byte by byte.
template <int kBytes, bool kBgr>
void write_row(const std::uint32_t* c, std::uint8_t* p, int n) {
  constexpr int kR = kBgr ? 2 : 0, kB = kBgr ? 0 : 2;
  // Blue, green, red from the lowest byte up, as the surface holds them.
  auto ordered = [](std::uint32_t v) {
    // Swaps red and blue while alpha and green stay in place: 0xFF102030 becomes 0xFF302010.
    return kBgr ? v : (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
  };
  int x = 0;
  if constexpr (kBytes == 3) {
#if defined(__x86_64__)
    if (has_avx2()) {
      x = write_row_24_avx2<kBgr>(c, p, n);
      // The AVX2 routine moved its own copy of the pointer, so this one has to catch up with x.
      p += std::size_t(x) * 3;
    }
#endif
    for (; x + 4 <= n; x += 4, p += 12) {
      const std::uint32_t v0 = ordered(c[x]), v1 = ordered(c[x + 1]), v2 = ordered(c[x + 2]), v3 = ordered(c[x + 3]);
      // The first word takes all of pixel 0 and the lowest byte of pixel 1; the next two take what
      // is left of pixel 1 with half of pixel 2, then the last byte of pixel 2 with pixel 3. The
      // left shifts push the alpha bytes out.
      put_le32(p, (v0 & 0xFFFFFFu) | v1 << 24);
      put_le32(p + 4, ((v1 >> 8) & 0xFFFFu) | v2 << 16);
      put_le32(p + 8, ((v2 >> 16) & 0xFFu) | v3 << 8);
    }
  } else {
    for (; x < n; ++x, p += 4) put_le32(p, ordered(c[x]) | 0xFF000000u);
  }
  // At most three pixels of 24 bits are left here; on 32 bits the loop above has already reached
  // n.
  for (; x < n; ++x, p += kBytes) {
    const std::uint32_t v = c[x];
    p[kR] = std::uint8_t(v >> 16);
    p[1] = std::uint8_t(v >> 8);
    p[kB] = std::uint8_t(v);
  }
}

}  // namespace

ColourRowWriter colour_row_writer(const PixelFormat& f) {
  const bool bgr = f.bgr_order();
  if (f.bits == 24) return bgr ? write_row<3, true> : write_row<3, false>;
  if (f.bits == 32) return bgr ? write_row<4, true> : write_row<4, false>;
  return nullptr;
}

}  // namespace platform::d3d
