/*
 * Exercises the global memory handles through a whole life cycle, then the byte layout of the
 * stored Windows records. The memory tests watch the process-wide block count and the results
 * given for handles already freed. The record test encodes into a byte vector, compares sizes and
 * decodes again.
 */
#include "platform/win/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/win_records.h"

using namespace platform::win;

TEST(GlobalMemory, ZeroInitLockResizeFree) {
  // Compared as a difference, so blocks held elsewhere in the process do not matter.
  std::size_t before = GlobalBlockCount();
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, 0u);
  auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  std::memset(p, 7, 16);
  EXPECT_EQ(GlobalUnlock(h), 0);
  ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 32u);
  // Locked again because resizing may move the block; byte 15 is the last old one, byte 16 the
  // first added.
  p = static_cast<std::uint8_t*>(GlobalLock(h));
  EXPECT_EQ(p[15], 7);
  EXPECT_EQ(p[16], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalBlockCount(), before + 1);
  EXPECT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(GlobalBlockCount(), before);
  // A freed or unknown handle is refused everywhere.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  // GlobalFree gives 0 on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(h), h);
}

TEST(GlobalMemory, AbsurdSizeIsRefused) { EXPECT_EQ(GlobalAlloc(GHND, std::uint64_t{1} << 50), 0u); }

TEST(WinRecords, StoredSizesAndRoundTrip) {
  BITMAPINFOHEADER bih;
  bih.biWidth = 3;
  bih.biHeight = -2;
  bih.biBitCount = 24;
  std::vector<std::uint8_t> buf;
  encode(buf, bih);
  EXPECT_EQ(buf.size(), kBitmapInfoHeaderSize);
  BITMAPINFOHEADER back;
  ASSERT_TRUE(decode(buf, back));
  EXPECT_EQ(back.biHeight, -2);
  // One byte short of the 40-byte header.
  EXPECT_FALSE(decode(std::span(buf).first(39), back));

  buf.clear();
  encode(buf, LOGFONTA{});
  EXPECT_EQ(buf.size(), kLogFontSize);
  buf.clear();
  encode(buf, BITMAPFILEHEADER{});
  EXPECT_EQ(buf.size(), kBitmapFileHeaderSize);
  buf.clear();
  encode(buf, WAVEFORMATEX{});
  EXPECT_EQ(buf.size(), kWaveFormatExSize);

  // Rows are padded to 4 bytes: 3 * 24 = 72 bits take 12 bytes, and 33 bits take 8.
  EXPECT_EQ(dib_stride(3, 24), 12u);
  EXPECT_EQ(dib_stride(1, 8), 4u);
  EXPECT_EQ(dib_stride(33, 1), 8u);
  EXPECT_EQ(dib_stride(-1, 24), 0u);
}
