/*
 * Tests reading, converting and writing BMP data, mostly on files built in memory. A spec
 * describes one file, make_bmp turns it into bytes, and the pixel pattern encodes both the byte
 * column and the picture row, so one value can tell whether rows were flipped or shifted.
 * Successful reads return a global memory block that the test must free; failures return a zero
 * handle and a message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/writers/bmp_file.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

using namespace editor::writers;
using platform::win::GlobalFree;

namespace {

// A BMP file by hand: pixel value of (x, y) in the picture is x + 16 y for every channel byte index.
struct BmpSpec {
  std::int32_t width = 3;
  std::int32_t height = 2;  // negative: top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  // Changes the size field alone; make_bmp still writes a 40-byte info header.
  std::uint32_t info_size = 40;
  std::uint32_t gap = 0;  // bytes between the colour table and the rows
  std::int64_t cut = 0;   // bytes removed from the end
  std::uint32_t clr_used = 0;
  // Turned off for absurd sizes: a width of 0x7FFFFFFF at 24 bits would otherwise fill over 6 GB
  // for a single row.
  bool rows = true;  // false: headers and table only
};

std::vector<std::uint8_t> make_bmp(const BmpSpec& s) {
  const std::uint64_t stride = platform::win::dib_stride(s.width < 0 ? 0 : s.width, s.bits);
  // Widened to 64 bits before negating, since the negative of INT32_MIN does not fit in 32 bits.
  const std::int64_t rows = s.height < 0 ? -std::int64_t{s.height} : s.height;
  // Table entries are 4 bytes: 8 bits with no count gives 256 * 4 = 1024, and 4 bits with clr_used
  // 17 gives 68, one entry more than the depth can index.
  const std::uint32_t table = s.bits <= 8 ? (s.clr_used ? s.clr_used : 1u << s.bits) * 4 : 0;
  std::vector<std::uint8_t> out;
  BITMAPFILEHEADER fh;
  fh.bfOffBits = 54 + table + s.gap;
  // cut is not subtracted, so a truncated file still states its full size.
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + stride * std::uint64_t(rows));
  platform::win::encode(out, fh);
  BITMAPINFOHEADER ih;
  ih.biSize = s.info_size;
  ih.biWidth = s.width;
  ih.biHeight = s.height;
  ih.biBitCount = s.bits;
  ih.biCompression = s.compression;
  ih.biClrUsed = s.clr_used;
  platform::win::encode(out, ih);
  out.resize(out.size() + table, 0x11);
  out.resize(out.size() + s.gap, 0xEE);
  for (std::int64_t r = 0; s.rows && r < rows; ++r) {
    // file row r holds picture row y
    std::int64_t y = s.height < 0 ? r : rows - 1 - r;
    // Byte 1 of picture row 2 is 1 + 32 = 33, for instance; sums above 255 wrap, and padding bytes
    // carry the pattern too.
    for (std::uint64_t i = 0; i < stride; ++i) out.push_back(std::uint8_t(i + 16 * std::uint64_t(y)));
  }
  if (s.rows) out.resize(std::size_t(std::int64_t(out.size()) - s.cut));
  return out;
}

DibFromFile read(const std::vector<std::uint8_t>& bytes) { return CreateDIBFromBytes(bytes, "t.bmp"); }

}  // namespace

TEST(BmpRead, BottomUpAndTopDownFilesGiveTheSameTopDownImage) {
  // The bottom-up file stores picture row 1 first and the top-down file row 0, yet both must come
  // out with row 0 on top.
  for (std::int32_t h : {2, -2}) {
    auto r = read(make_bmp({.height = h}));
    ASSERT_NE(r.dib, 0u) << h;
    title::ImageBuffer img;
    WriterMessage m;
    ASSERT_EQ(DIBToImageBuffer(r.dib, img, &m), 1);
    EXPECT_EQ(img.stride, 12);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.row(0)[0], 0);  // the picture's top row
    EXPECT_EQ(img.row(1)[0], 16);
    EXPECT_EQ(img.row(1)[8], 24);
    GlobalFree(r.dib);
  }
}

TEST(BmpRead, RowsAreTakenAtThePixelOffset) {
  // Pixel data starts at 64, not 54, so a reader that ignored bfOffBits would take the 0xEE filler
  // for the first row.
  auto r = read(make_bmp({.width = 5, .height = 3, .gap = 10}));
  ASSERT_NE(r.dib, 0u);
  title::ImageBuffer img;
  ASSERT_EQ(DIBToImageBuffer(r.dib, img), 1);
  EXPECT_EQ(img.row(0)[0], 0);
  EXPECT_EQ(img.row(2)[1], 33);
  GlobalFree(r.dib);
}

TEST(BmpRead, RefusalsCarryTheirMessage) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    int message;
  };
  auto not_bm = make_bmp({});
  not_bm[0] = 'X';
  auto bad_offset = make_bmp({});
  platform::core::store_le32(bad_offset.data() + 10, 20);  // inside the headers
  auto huge_offset = make_bmp({});
  // Adding the 24 bytes of rows to this offset passes 2^32, so a 32-bit sum would wrap to 8 and
  // look valid.
  platform::core::store_le32(huge_offset.data() + 10, 0xFFFFFFF0u);
  auto short_header = make_bmp({});
  // Long enough for the 14-byte file header but not for the info header after it.
  short_header.resize(30);
  // A compressed file is a BMP of an unsupported kind and gets its own message, while broken
  // headers and sizes count as not a BMP.
  std::vector<Case> cases = {
      {"empty", {}, kMsgNotBmp},
      {"short header", short_header, kMsgNotBmp},
      {"not BM", not_bm, kMsgNotBmp},
      {"core header", make_bmp({.info_size = 12}), kMsgNotBmp},
      {"RLE", make_bmp({.bits = 8, .compression = 1}), kMsgUnsupportedFeature},
      {"bitfields", make_bmp({.bits = 32, .compression = 3}), kMsgUnsupportedFeature},
      {"zero width", make_bmp({.width = 0}), kMsgNotBmp},
      {"zero height", make_bmp({.height = 0}), kMsgNotBmp},
      {"absurd width", make_bmp({.width = 0x7FFFFFFF, .height = 1, .rows = false}), kMsgNotBmp},
      {"most negative height", make_bmp({.height = INT32_MIN, .rows = false}), kMsgNotBmp},
      {"truncated rows", make_bmp({.width = 4, .height = 4, .cut = 1}), kMsgNotBmp},
      {"offset inside headers", bad_offset, kMsgNotBmp},
      {"offset beyond file", huge_offset, kMsgNotBmp},
      {"bit count 7", make_bmp({.bits = 7}), kMsgNotBmp},
      {"too many colours", make_bmp({.bits = 4, .clr_used = 17}), kMsgNotBmp},
  };
  for (const auto& c : cases) {
    auto r = read(c.file);
    EXPECT_EQ(r.dib, 0u) << c.name;
    EXPECT_EQ(r.message.id, c.message) << c.name;
    EXPECT_EQ(r.message.insert, "t.bmp") << c.name;
  }
  // A missing file and a folder are both open failures, kept apart from bad content.
  EXPECT_EQ(CreateDIBFromFile(kx::testing::output_dir() / "none.bmp").message.id, kMsgUnableToOpen);
  EXPECT_EQ(CreateDIBFromFile(kx::testing::output_dir()).message.id, kMsgUnableToOpen);
}

TEST(BmpRead, EightBitFileIsReadThenRefusedAs8014) {
  auto r = read(make_bmp({.width = 6, .height = 2, .bits = 8}));
  ASSERT_NE(r.dib, 0u);
  // The block holds the 40-byte header, 256 colours of 4 bytes and two rows of 6 pixels padded to
  // 8.
  EXPECT_EQ(platform::win::GlobalSize(r.dib), 40u + 1024u + 8u * 2u);
  title::ImageBuffer img;
  WriterMessage m;
  // Reading accepts this palette depth; the refusal comes with the conversion, which leaves the
  // image empty.
  EXPECT_EQ(DIBToImageBuffer(r.dib, img, &m), 0);
  EXPECT_EQ(m.id, kMsgDataNotSupported);
  EXPECT_FALSE(img.filled());
  GlobalFree(r.dib);
}

TEST(DibToImage, ClipboardBlockIsCheckedAgainstItsLength) {
  std::vector<std::uint8_t> block;
  BITMAPINFOHEADER h;
  h.biWidth = 5;
  h.biHeight = 4;
  h.biBitCount = 24;
  platform::win::encode(block, h);
  block.resize(40 + 16 * 4, 7);
  title::ImageBuffer img;
  WriterMessage m;
  EXPECT_EQ(DIBBytesToImageBuffer(block, img, &m), 1);
  EXPECT_EQ(img.stride, 16);

  // The copy shares its pixels with img, which lets the test show that a failed conversion left
  // the image as it was.
  auto old = img;
  block.pop_back();  // one byte short of the rows the header claims: damaged, not of another depth
  EXPECT_EQ(DIBBytesToImageBuffer(block, img, &m), 0);
  EXPECT_EQ(m.id, kMsgNotBmp);
  EXPECT_EQ(m.insert, "");  // the caller names where the block came from
  EXPECT_TRUE(img.shares_pixels_with(old));

  // Offset 16 is biCompression. The block is still one byte short, yet no message comes, so
  // compression is judged before length.
  platform::core::store_le32(block.data() + 16, 1);  // compressed: refused without a message
  EXPECT_EQ(DIBBytesToImageBuffer(block, img, &m), 0);
  EXPECT_EQ(m.id, 0);
  EXPECT_EQ(DIBBytesToImageBuffer(std::span(block.data(), 20), img, &m), 0);
  // Cleared again so that the width, at offset 4, is what gets refused.
  platform::core::store_le32(block.data() + 16, 0);
  platform::core::store_le32(block.data() + 4, 0x7FFFFFFF);  // width beyond the block
  EXPECT_EQ(DIBBytesToImageBuffer(block, img, &m), 0);
  EXPECT_EQ(m.id, kMsgNotBmp);
}

TEST(BmpWrite, FileHeaderAndRowsFollowTheDib) {
  // 101 pixels wide: stride 304.
  const std::int32_t w = 101, h = 3;
  HGLOBAL dib = platform::win::GlobalAlloc(platform::win::GHND, 40 + 304 * h);
  auto* p = static_cast<std::uint8_t*>(platform::win::GlobalLock(dib));
  std::vector<std::uint8_t> head;
  BITMAPINFOHEADER ih;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biBitCount = 24;
  ih.biClrImportant = 12345;  // a pixel handle in memory
  platform::win::encode(head, ih);
  std::memcpy(p, head.data(), 40);
  for (int i = 0; i < 304 * h; ++i) p[40 + i] = std::uint8_t(i * 7);
  platform::win::GlobalUnlock(dib);
  auto path = kx::testing::output_path("bmp");
  ASSERT_EQ(WriteBmpFile(path, dib), 0);
  auto file = writers_test::read_file(path);
  ASSERT_EQ(file.size(), 54u + 304u * h);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(platform::core::load_le32(&file[2]), 54u + 304u * h);
  EXPECT_EQ(platform::core::load_le32(&file[10]), 54u);
  // Offset 50 is biClrImportant, which must be written as zero since a memory handle means nothing
  // in a file.
  EXPECT_EQ(platform::core::load_le32(&file[14 + 36]), 0u);  // no handle in the file
  // Byte 5 of the block's first row is 5 * 7 = 35, so the file keeps the DIB's row order without a
  // flip.
  EXPECT_EQ(file[54 + 5], std::uint8_t(35));
  // Reading it back gives the same rows.
  auto back = CreateDIBFromFile(path);
  ASSERT_NE(back.dib, 0u);
  title::ImageBuffer a, b;
  ASSERT_EQ(DIBToImageBuffer(dib, a), 1);
  ASSERT_EQ(DIBToImageBuffer(back.dib, b), 1);
  EXPECT_EQ(std::memcmp(a.pixels(), b.pixels(), a.byte_size()), 0);
  GlobalFree(back.dib);

  EXPECT_EQ(WriteBmpFile(kx::testing::output_dir() / "no-dir" / "x.bmp", dib), kMsgUnableToCreate);
  GlobalFree(dib);
}

TEST(BmpWrite, MalformedDibIsRefusedAndKeepsTheOldFile) {
  HGLOBAL dib = platform::win::GlobalAlloc(platform::win::GHND, 40 + 12 * 2);
  std::vector<std::uint8_t> head;
  BITMAPINFOHEADER ih;
  ih.biWidth = 3;
  ih.biHeight = 2;
  ih.biBitCount = 24;
  platform::win::encode(head, ih);
  std::memcpy(platform::win::GlobalLock(dib), head.data(), 40);
  platform::win::GlobalUnlock(dib);
  auto path = kx::testing::output_path("old.bmp");
  writers_test::write_file(path, {1, 2, 3});
  // A DIB that claims more rows than its block holds is refused before anything is written.
  HGLOBAL short_dib = platform::win::GlobalAlloc(platform::win::GHND, 40);
  // 100 rows of 12 bytes make 1200, but the block ends after the header.
  ih.biHeight = 100;
  head.clear();
  platform::win::encode(head, ih);
  std::memcpy(platform::win::GlobalLock(short_dib), head.data(), 40);
  platform::win::GlobalUnlock(short_dib);
  EXPECT_EQ(WriteBmpFile(path, short_dib), kMsgUnableToWrite);
  EXPECT_EQ(writers_test::read_file(path), (std::vector<std::uint8_t>{1, 2, 3}));
  GlobalFree(short_dib);
  GlobalFree(dib);
}
