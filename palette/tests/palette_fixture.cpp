/*
 * Builds input for the palette tests: 24-bit frames, whole bitmap and RIFF palette files as byte
 * vectors, and helpers to size, pack, hash and save them. The file builders write what they are
 * told, even when header and contents disagree, so a test can make a file wrong in one chosen way.
 * Nothing reaches the disk until write_file, which returns the path to hand to the reader.
 */
#include "palette_fixture.h"

#include <cmath>
#include <fstream>

#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"

namespace paltest {

Frame solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  Frame f;
  f.header.biWidth = w;
  f.header.biHeight = h;
  f.header.biBitCount = 24;
  // A negative height marks a top-down frame, so the row count uses its absolute value. Filling
  // with zeros also gives any bytes at the row ends a fixed value.
  f.bits.assign(f.stride() * static_cast<std::size_t>(h < 0 ? -h : h), 0);
  for (int y = 0; y < (h < 0 ? -h : h); ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = f.pixel(x, y);
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return f;
}

// Expects a positive height: the loops run up to h itself, so a negative one returns the black
// frame from solid. t shifts the picture, so calls with rising t give a moving sequence.
Frame generated(int kind, int w, int h, int t) {
  Frame f = solid(w, h, 0, 0, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = f.pixel(x, y);
      if (kind == 0) {
        p[0] = static_cast<std::uint8_t>((x * 255) / (w - 1 ? w - 1 : 1));
        p[1] = static_cast<std::uint8_t>((y * 255) / (h - 1 ? h - 1 : 1));
        p[2] = static_cast<std::uint8_t>((x + y + 4 * t) & 255);
      } else if (kind == 1) {
        // Escape-time iterations of a quadratic map, coloured by three phases.
        double cx = -2.0 + 2.6 * x / w + 0.002 * t, cy = -1.2 + 2.4 * y / h;
        double zx = 0, zy = 0;
        int i = 0;
        for (; i < 48 && zx * zx + zy * zy < 4; ++i) {
          // Kept aside because the next line still needs the old zx.
          double nx = zx * zx - zy * zy + cx;
          zy = 2 * zx * zy + cy;
          zx = nx;
        }
        p[0] = static_cast<std::uint8_t>(i * 37);
        p[1] = static_cast<std::uint8_t>(i * 11 + x);
        p[2] = static_cast<std::uint8_t>(i * 5 + y);
      } else {
        static const std::uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                                {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
        // With w = 320 and t = 0, x = 100 falls in bar 800 / 320 = 2; the mask wraps bars that t
        // pushes past the eighth.
        int bar = ((x + t * 4) * 8 / w) & 7;
        const std::uint8_t* c = bars[bar];
        bool grid = ((x + t) % 40) == 0 || (y % 40) == 0;
        p[0] = grid ? 128 : c[0];
        p[1] = grid ? 128 : c[1];
        p[2] = grid ? 128 : static_cast<std::uint8_t>(y < h / 4 ? (x * 255) / w : c[2]);
      }
    }
  return f;
}

std::vector<std::uint8_t> packed(const Frame& f) {
  std::vector<std::uint8_t> out;
  platform::win::encode(out, f.header);
  out.insert(out.end(), f.bits.begin(), f.bits.end());
  return out;
}

std::size_t dest_bytes(const Frame& f) {
  long long h = f.header.biHeight;
  return ((static_cast<std::size_t>(f.header.biWidth) + 3) & ~std::size_t{3}) *
         static_cast<std::size_t>(h < 0 ? -h : h);
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

std::vector<std::uint8_t> bmp_file(const std::vector<RGBQUAD>& colours, WORD bits, DWORD clr_used, DWORD header_size,
                                   WORD planes) {
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter w(out);
  std::uint32_t table = 4 * static_cast<std::uint32_t>(colours.size());
  // With 16 colours and a 40-byte header the pixels start at 14 + 40 + 64 = 118. clr_used plays no
  // part, so it can contradict the table.
  std::uint32_t pixels_at = 14 + header_size + table;
  w.u8('B');
  w.u8('M');
  w.u32(pixels_at + 4);
  w.u32(0);
  w.u32(pixels_at);
  w.u32(header_size);
  if (header_size == 12) {
    w.u16(1);
    w.u16(1);
    w.u16(planes);
    w.u16(bits);
  } else {
    w.i32(1);
    w.i32(1);
    w.u16(planes);
    w.u16(bits);
    w.u32(0);
    w.u32(4);
    w.i32(2835);
    w.i32(2835);
    w.u32(clr_used);
    w.u32(0);
    w.zeros(header_size > 40 ? header_size - 40 : 0);
  }
  for (const RGBQUAD& q : colours) {
    w.u8(q.rgbBlue);
    w.u8(q.rgbGreen);
    w.u8(q.rgbRed);
    w.u8(q.rgbReserved);
  }
  w.u32(0);  // one pixel row
  return out;
}

std::vector<std::uint8_t> riff_file(const std::vector<PALETTEENTRY>& entries, WORD version, int count,
                                    bool extra_chunk) {
  std::vector<std::uint8_t> data;
  platform::core::ByteWriter d(data);
  d.u16(version);
  // A negative count means the real number of entries; a count from 0 up is stored without
  // checking it against them.
  d.u16(static_cast<std::uint16_t>(count < 0 ? entries.size() : static_cast<std::size_t>(count)));
  for (const PALETTEENTRY& e : entries) {
    d.u8(e.peRed);
    d.u8(e.peGreen);
    d.u8(e.peBlue);
    d.u8(e.peFlags);
  }
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter w(out);
  std::uint32_t extra = extra_chunk ? 8 + 6 : 0;
  w.bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("RIFF"), 4));
  // The size counts everything after itself: for 2 entries and no extra chunk 4 + 8 + 12 = 24, in
  // a file of 32 bytes.
  w.u32(4 + extra + 8 + static_cast<std::uint32_t>(data.size()));
  w.bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("PAL "), 4));
  if (extra_chunk) {
    w.bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("offs"), 4));
    w.u32(5);
    w.zeros(6);  // five bytes and the pad byte
  }
  w.bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("data"), 4));
  w.u32(static_cast<std::uint32_t>(data.size()));
  w.bytes(data);
  return out;
}

std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::string path = kx::testing::output_path(name).string();
  // The stream is a temporary that closes at the end of this statement, so the bytes are written
  // out before the caller opens the path. An earlier file of that name is replaced.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace paltest
