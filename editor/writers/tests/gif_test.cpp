/*
 * Checks the GIF code without outside tools. lzw_decode undoes what GifLzwEncoder produced and
 * records code widths and clear codes, so the LZW tests can check table resets as well as the
 * round trip. The write tests read finished files back and look at fixed byte offsets. The
 * animation tests follow the open file, which GifOptions carries from one WriteGif call to the
 * next and which reaches its path only when complete. The last test checks palette sizes and
 * indices from QuantizeForGif.
 */
#include <gtest/gtest.h>

#include <random>

#include "editor/writers/gif_lzw.h"
#include "editor/writers/gif_writer.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"

using namespace editor::writers;

namespace {

// A reference LZW decoder that also records the code widths and where clear codes came.
struct Decoded {
  std::vector<std::uint8_t> pixels;
  std::vector<std::size_t> clears;  // index of each clear code in the code stream
  std::vector<int> widths;          // width of every code read
  bool ended = false;
};

// Joins the length-prefixed sub-blocks up to the zero length byte, then decodes the codes. With
// min_size 8, clear is 256, end is 257, the first free entry is 258 and codes start 9 bits wide.
// Decoding stops at the end code, at an impossible code or when too few bits remain; only the end
// code sets ended. Each length byte must be followed by that many bytes.
Decoded lzw_decode(const std::vector<std::uint8_t>& blocks, int min_size) {
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < blocks.size() && blocks[i] != 0;) {
    std::size_t n = blocks[i];
    data.insert(data.end(), blocks.begin() + std::ptrdiff_t(i + 1), blocks.begin() + std::ptrdiff_t(i + 1 + n));
    i += n + 1;
  }
  Decoded d;
  const int clear = 1 << min_size, end = clear + 1;
  // A prev of -1 means no code has come since the last clear, so the next one adds no table entry.
  int width = min_size + 1, next = clear + 2, prev = -1;
  std::vector<std::vector<std::uint8_t>> table(4096);
  for (int i = 0; i < clear; ++i) table[std::size_t(i)] = {std::uint8_t(i)};
  std::size_t bit = 0, count = 0;
  while (bit + std::size_t(width) <= data.size() * 8) {
    int code = 0;
    // Codes are packed from the lowest bit up and may straddle bytes: the first 9-bit code takes
    // all of byte 0 and the lowest bit of byte 1.
    for (int b = 0; b < width; ++b, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << b;
    d.widths.push_back(width);
    ++count;
    if (code == clear) {
      d.clears.push_back(count - 1);
      width = min_size + 1;
      // Old entries stay in the table, but lowering next puts them out of reach until they are
      // overwritten.
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) {
      d.ended = true;
      break;
    }
    std::vector<std::uint8_t> entry;
    if (code < next && !table[std::size_t(code)].empty()) {
      entry = table[std::size_t(code)];
    } else if (code == next && prev >= 0) {
      // The code names the entry that is only now being defined, which must be the previous string
      // plus its own first byte. Pixels 5 5 5 can arrive as 5, 258: 258 equals next, so it decodes
      // to 5 5.
      entry = table[std::size_t(prev)];
      entry.push_back(entry[0]);
    } else {
      break;  // corrupt stream
    }
    d.pixels.insert(d.pixels.end(), entry.begin(), entry.end());
    // With 4096 entries the table is full: nothing is added and codes stay 12 bits wide until a
    // clear.
    if (prev >= 0 && next < 4096) {
      auto e = table[std::size_t(prev)];
      e.push_back(entry[0]);
      table[std::size_t(next++)] = e;
      // Adding entry 511 makes next 512, so the following code is read with 10 bits.
      if (next == (1 << width) && width < 12) ++width;
    }
    prev = code;
  }
  return d;
}

}  // namespace

TEST(GifLzw, CodeTableResetsAfter4095AndRoundTrips) {
  // A fixed seed gives the same pixels on each run. Random bytes seldom repeat, so most codes
  // cover few pixels and 60000 of them fill the table several times.
  std::mt19937 rng(3);
  std::vector<std::uint8_t> pixels(60000);
  for (auto& p : pixels) p = std::uint8_t(rng());
  std::vector<std::uint8_t> out;
  GifLzwEncoder lzw;
  lzw.start(8, out);
  lzw.pixels(pixels.data(), pixels.size());
  lzw.finish();
  // Supplies the zero length byte that ends the walk over the sub-blocks.
  out.push_back(0);
  for (std::size_t i = 0; i < out.size() && out[i] != 0; i += out[i] + 1u) EXPECT_LE(out[i], 255);
  Decoded d = lzw_decode(out, 8);
  ASSERT_TRUE(d.ended);
  EXPECT_EQ(d.pixels, pixels);
  ASSERT_GE(d.clears.size(), 3u);
  // The second clear comes after the table filled: 4096 - 258 codes added, the last ones 12 bits wide.
  const std::size_t c = d.clears[1];
  // The clear code is itself sent at the width then in force, 12 bits; the width falls back to 9
  // only for the code after it.
  EXPECT_EQ(d.widths[c], 12);
  EXPECT_EQ(d.widths[c + 1], 9);
  // The first code after a clear adds no entry, so filling 3838 entries takes 3839 codes.
  EXPECT_EQ(c - d.clears[0] - 1, std::size_t(4096 - 258 + 1));
}

TEST(GifLzw, SmallAlphabetsAndSinglePixel) {
  // Alphabets of 4, 8 and 256 values; 2 is the smallest code size a GIF may use.
  for (int size : {2, 3, 8}) {
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{5000}}) {
      std::vector<std::uint8_t> pixels(n);
      // Squares give short runs and repeats for the table to pick up: with size 2 the pixels begin
      // 0 0 0 1 2 3 1.
      for (std::size_t i = 0; i < n; ++i) pixels[i] = std::uint8_t((i * i / 7) % (1u << size));
      std::vector<std::uint8_t> out;
      GifLzwEncoder lzw;
      lzw.start(size, out);
      lzw.pixels(pixels.data(), n);
      lzw.finish();
      out.push_back(0);
      Decoded d = lzw_decode(out, size);
      EXPECT_TRUE(d.ended);
      EXPECT_EQ(d.pixels, pixels) << size << " " << n;
    }
  }
}

TEST(GifWrite, SingleImageWithoutMaskIsGif87aWithoutExtensions) {
  auto img = writers_test::make_picture(64, 40);
  GifOptions o;
  o.colours = 236;
  auto path = kx::testing::output_path("gif");
  ASSERT_EQ(WriteGif(path, o, img, nullptr), 1);
  // A single image is complete after one call, so no file may stay open in the options.
  EXPECT_FALSE(o.file);
  auto f = writers_test::read_file(path);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");
  // The top bit announces a global table and the low three bits hold 7, for 2^(7+1) = 256 entries;
  // 236 colours are rounded up to that power of two.
  EXPECT_EQ(f[10], 0xF7);  // global table, b = 8
  // The 6-byte signature and 7-byte screen descriptor precede the 768-byte table, so an image
  // descriptor at 781 proves that no extension stands between.
  const std::size_t descriptor = 13 + 256 * 3;
  EXPECT_EQ(f[descriptor], 0x2C);
  EXPECT_EQ(f[descriptor + 9], 0x00);
  EXPECT_EQ(f[descriptor + 10], 8);  // code size
  EXPECT_EQ(f.back(), 0x3B);
}

TEST(GifWrite, MaskGivesGif89aAndTransparentIndexAfterThePalette) {
  auto img = writers_test::make_picture(64, 40);
  auto mask = writers_test::make_mask(64, 40);
  GifOptions o;
  o.colours = 236;
  GifQuantized q;
  ASSERT_TRUE(QuantizeForGif(img, &mask, 236, true, q));
  // One of the 236 slots is kept for the transparent index.
  EXPECT_LE(q.palette.size(), 235u);
  EXPECT_EQ(q.transparentIndex, int(q.palette.size()));
  EXPECT_EQ(q.indices[0], q.transparentIndex);
  auto path = kx::testing::output_path("gif");
  ASSERT_EQ(WriteGif(path, o, img, &mask), 1);
  auto f = writers_test::read_file(path);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF89a");
  // The graphic control extension takes the place right after the global table, where an unmasked
  // image has its descriptor.
  const std::size_t gce = 13 + 256 * 3;
  EXPECT_EQ(f[gce], 0x21);
  EXPECT_EQ(f[gce + 1], 0xF9);
  // Binary 1001: bit 0 turns transparency on, and bits 2 to 4 hold disposal 2, restore to
  // background.
  EXPECT_EQ(f[gce + 3], 0x09);
  EXPECT_EQ(f[gce + 6], q.transparentIndex);
}

TEST(GifWrite, TwoColourPictureGivesOneBitTableAndCodeSizeTwo) {
  title::ImageBuffer img;
  img.allocate(24, 16, 8);
  // A checkerboard of black and white pixels, so exactly two colours reach the quantizer.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) std::fill_n(img.mutable_row(y) + 3 * x, 3, (x + y) % 2 ? 255 : 0);
  GifOptions o;
  o.colours = 16;
  o.dither = 0;
  auto path = kx::testing::output_path("gif");
  ASSERT_EQ(WriteGif(path, o, img, nullptr), 1);
  auto f = writers_test::read_file(path);
  EXPECT_EQ(f[10], 0x80);  // b = 1
  // A one-bit table has two entries of 3 bytes, which puts the descriptor at 19.
  const std::size_t descriptor = 13 + 2 * 3;
  EXPECT_EQ(f[descriptor], 0x2C);
  // One bit per pixel would do, but GIF's LZW data may not start with a code size below 2.
  EXPECT_EQ(f[descriptor + 10], 2);
}

TEST(GifWrite, AnimationLayoutAndFailuresCloseTheFile) {
  auto path = kx::testing::output_path("gif");
  GifOptions o;
  o.colours = 32;
  o.delay = 7;
  o.frameKind = 2;
  EXPECT_EQ(WriteGif(path, o, writers_test::make_picture(32, 24), nullptr), 0);  // no open file
  for (int kind : {1, 2, 3}) {
    o.frameKind = kind;
    ASSERT_EQ(WriteGif(path, o, writers_test::make_picture(32, 24, 24, unsigned(kind)), nullptr), 1);
    EXPECT_EQ(bool(o.file), kind != 3);
    // Nothing is in place until the animation is complete.
    EXPECT_EQ(std::filesystem::exists(path), kind == 3);
  }
  auto f = writers_test::read_file(path);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF89a");
  std::size_t count = 0;
  // Matches the start of a graphic control extension: introducer, label and block size 4.
  for (std::size_t i = 0; i + 1 < f.size(); ++i) count += f[i] == 0x21 && f[i + 1] == 0xF9 && f[i + 2] == 4;
  // A lower bound, because compressed data can hold the same three bytes by chance.
  EXPECT_GE(count, 3u);
  EXPECT_EQ(f.back(), 0x3B);

  // A 32-bit colour image fails a middle frame and closes the file; the previous file stays.
  o.frameKind = 1;
  // Starts a second animation on the path where the finished one still lies.
  ASSERT_EQ(WriteGif(path, o, writers_test::make_picture(32, 24), nullptr), 1);
  o.frameKind = 2;
  EXPECT_EQ(WriteGif(path, o, writers_test::make_picture(32, 24, 32), nullptr), 0);
  EXPECT_FALSE(o.file);
  // The first frame of the failed animation had been accepted, yet none of it may reach the path.
  EXPECT_EQ(writers_test::read_file(path), f);
}

TEST(GifWrite, AnimationLeftOpenIsFinishedWithItsTrailer) {
  auto path = kx::testing::output_path("gif");
  {
    // The inner scope matters: destroying o is what has to finish the file, as neither a kind 3
    // frame nor FinishGif follows.
    GifOptions o;
    o.colours = 64;
    o.frameKind = 1;
    ASSERT_EQ(WriteGif(path, o, writers_test::make_picture(20, 20), nullptr), 1);
    o.frameKind = 2;
    ASSERT_EQ(WriteGif(path, o, writers_test::make_picture(20, 20, 24, 2), nullptr), 1);
  }  // the caller stopped (rendering failed): the options go away with the file open
  auto f = writers_test::read_file(path);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), 0x3B);

  GifOptions o;
  o.colours = 64;
  o.frameKind = 1;
  ASSERT_EQ(WriteGif(path, o, writers_test::make_picture(20, 20), nullptr), 1);
  // The explicit way to end early, which also reports success and empties o.file.
  EXPECT_EQ(FinishGif(o), 1);
  EXPECT_FALSE(o.file);
  EXPECT_EQ(writers_test::read_file(path).back(), 0x3B);
}

TEST(GifWrite, BadInputsFail) {
  auto path = kx::testing::output_path("gif");
  auto img = writers_test::make_picture(10, 10);
  // One column narrower than the picture; mask and image must agree in size.
  auto wrong_mask = writers_test::make_mask(9, 10);
  GifOptions o;
  EXPECT_EQ(WriteGif(path, o, img, &wrong_mask), 0);
  // A GIF colour table holds at most 256 entries.
  o.colours = 300;
  EXPECT_EQ(WriteGif(path, o, img, nullptr), 0);
  o.colours = 64;
  EXPECT_EQ(WriteGif(kx::testing::output_dir() / "no-dir" / "a.gif", o, img, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GifQuantize, FewColoursAreKeptExactlyAndManyAreCappedAtTheWantedCount) {
  title::ImageBuffer few;
  few.allocate(24, 30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      std::uint8_t* p = few.mutable_row(y) + 3 * x;
      // Five blues times three greens with one red make 15 colours, under the 16 asked for, so
      // none may be merged or altered, with or without dithering.
      p[0] = std::uint8_t(40 * (x % 5));
      p[1] = std::uint8_t(60 * (y % 3));
      p[2] = 200;
    }
  for (bool dither : {false, true}) {
    GifQuantized q;
    ASSERT_TRUE(QuantizeForGif(few, nullptr, 16, dither, q));
    EXPECT_EQ(q.palette.size(), 15u);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        // Indices are one per pixel, top row first and without row padding, hence y * 30 + x.
        const auto& c = q.palette[q.indices[std::size_t(y * 30 + x)]];
        const std::uint8_t* p = few.row(y) + 3 * x;
        // The palette is in red, green, blue order and image rows in blue, green, red, so the ends
        // are swapped.
        ASSERT_EQ(c[0], p[2]);
        ASSERT_EQ(c[1], p[1]);
        ASSERT_EQ(c[2], p[0]);
      }
  }
  auto noise = writers_test::make_noise(64, 64, 11);
  auto mask = writers_test::make_mask(64, 64);
  for (int colours : {16, 100, 256}) {
    GifQuantized q;
    ASSERT_TRUE(QuantizeForGif(noise, &mask, colours, true, q));
    // Noise has more colours than wanted, so the palette is filled up to the slot left for
    // transparency: 16 gives 15.
    EXPECT_EQ(int(q.palette.size()), colours - 1);
    for (std::uint8_t i : q.indices) ASSERT_LE(int(i), q.transparentIndex);
  }
}
