/*
 * Drives the chunked, thumbnail and raw compression code through memory buffers. Payloads are
 * written through a storing archive into a byte vector and read back through a loading archive
 * over the same vector, and some tests inspect or damage the bytes in between. Two generators
 * supply the input, one that compresses and one that does not. Damaged data yields zero bytes or
 * an empty result, while impossible lengths raise an exception.
 */
#include "gallery/store/payload_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "gallery/store/kz_compress.h"

using namespace gallery;

namespace {

std::vector<std::uint8_t> noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

// The values climb slowly and the whole sequence repeats after 3328 bytes (3328 * 7 / 13 = 1792 =
// 7 * 256), so it compresses well.
std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 / 13);
  return v;
}

std::vector<std::uint8_t> bytes_of(const PayloadBlock& block) { return {block.data(), block.data() + block.size()}; }

}  // namespace

// The chunk count is size / 65536 + 1, so an exact multiple gets one chunk more than its data
// fills: 65535 gives 1, 65536 gives 2 and 200000 gives 4.
TEST(PayloadCodec, ChunkBoundariesRoundTrip) {
  struct Case {
    std::size_t size;
    std::uint32_t chunks;
  } cases[] = {{0, 1}, {1, 1}, {65535, 1}, {65536, 2}, {65537, 2}, {200000, 4}};
  for (const Case& c : cases) {
    auto payload = c.size % 2 ? noise(c.size, 1) : pattern(c.size);
    std::vector<std::uint8_t> bytes;
    auto out = GalleryArchive::storing(bytes, 0);
    write_chunked_payload(out, payload);
    auto in = GalleryArchive::loading(bytes, 0);
    std::uint32_t n = in.peek(4).empty() ? 0 : in.peek(4)[0] | in.peek(4)[1] << 8;
    EXPECT_EQ(n, c.chunks) << c.size;
    PayloadRead r = read_chunked_payload(in, static_cast<std::uint32_t>(c.size));
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(bytes_of(r.data), payload) << c.size;
    EXPECT_EQ(in.remaining(), 0u);
  }
}

TEST(PayloadCodec, IncompressibleFullChunkFitsTheScratchBuffer) {
  auto payload = noise(65536 * 2, 9);
  std::vector<std::uint8_t> bytes;
  auto out = GalleryArchive::storing(bytes, 0);
  write_chunked_payload(out, payload);
  auto in = GalleryArchive::loading(bytes, 0);
  EXPECT_EQ(bytes_of(read_chunked_payload(in, 65536 * 2).data), payload);
}

TEST(PayloadCodec, DamagedChunksAreZeroFilledAndReported) {
  auto payload = pattern(70000);
  std::vector<std::uint8_t> bytes;
  auto out = GalleryArchive::storing(bytes, 0);
  write_chunked_payload(out, payload);
  // Index 15 skips the chunk count (4 bytes) and the first chunk's two lengths (8), which stay
  // intact so that the second chunk can still be found.
  bytes[4 + 8 + 3] ^= 0xFF;  // inside the first chunk's compressed bytes
  auto in = GalleryArchive::loading(bytes, 0);
  PayloadRead r = read_chunked_payload(in, 70000);
  EXPECT_TRUE(r.damaged);
  ASSERT_EQ(r.data.size(), 70000u);
  const auto got = bytes_of(r.data);
  for (std::size_t i = 0; i < 65536; ++i) ASSERT_EQ(got[i], 0) << i;
  EXPECT_TRUE(std::equal(got.begin() + 65536, got.end(), payload.begin() + 65536));
}

// The words are the chunk count, then the first chunk's source and compressed lengths. In the huge
// case the count fits the size (0xFFFFFFF0 / 65536 + 1 = 65536), so the count alone does not give
// it away.
TEST(PayloadCodec, LengthsBeyondTheLimitsAreRefused) {
  auto make = [](std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    auto ar = GalleryArchive::storing(bytes, 0);
    for (auto w : words) ar.write_dword(w);
    // The padding supplies input for the small compressed lengths, so those cases are not merely
    // short of data; a length of 1000 still runs past it.
    bytes.resize(bytes.size() + 16, 0);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint32_t size;
  } cases[] = {
      {"too many chunks", make({3, 10, 4}), 10},
      {"no chunk", make({0}), 10},
      {"source length above 64 KB", make({1, 65537, 4}), 65537},
      {"chunk beyond the payload", make({1, 11, 4}), 10},
      {"compressed length above the scratch buffer", make({1, 10, 102401}), 10},
      {"huge size from tiny data", make({65536, 1, 1}), 0xFFFFFFF0u},
      {"data ends early", make({1, 10, 1000}), 10},
  };
  for (auto& c : cases) {
    auto in = GalleryArchive::loading(c.bytes, 0);
    EXPECT_THROW(read_chunked_payload(in, c.size), ArchiveException) << c.what;
  }
}

TEST(PayloadCodec, ThumbnailsCompressOrStayRaw) {
  for (auto thumb : {pattern(22000), noise(500, 3), noise(150000, 4)}) {
    std::vector<std::uint8_t> bytes;
    auto out = GalleryArchive::storing(bytes, 0);
    write_thumbnail_payload(out, thumb);
    auto in = GalleryArchive::loading(bytes, 0);
    // The leading dword is the compressed length, and 0 there marks raw bytes.
    std::uint32_t packed = in.peek(4)[0] | in.peek(4)[1] << 8 | in.peek(4)[2] << 16;
    if (thumb.size() == 22000) EXPECT_GT(packed, 0u);
    else EXPECT_EQ(packed, 0u);  // did not shrink (or exceeds the scratch buffer): stored raw
    EXPECT_EQ(bytes_of(read_thumbnail_payload(in, static_cast<std::uint32_t>(thumb.size()))), thumb);
  }
  // A compressed thumbnail that does not expand comes back as none.
  std::vector<std::uint8_t> bytes;
  auto out = GalleryArchive::storing(bytes, 0);
  write_thumbnail_payload(out, pattern(4000));
  bytes[6] ^= 0x55;
  bytes.back() ^= 0x55;
  auto in = GalleryArchive::loading(bytes, 0);
  EXPECT_TRUE(read_thumbnail_payload(in, 4000).empty());
}

TEST(KzCompress, CapacityIsRespected) {
  auto data = noise(1000, 5);
  std::vector<std::uint8_t> dest(100);
  // The length goes in as the buffer's capacity and comes back as the bytes written, so it is set
  // again before the second call.
  std::uint32_t len = 100;
  EXPECT_EQ(kzCompress(1000, data.data(), &len, dest.data()), 0);
  dest.resize(2000);
  len = 2000;
  ASSERT_EQ(kzCompress(1000, data.data(), &len, dest.data()), 1);
  // One byte short of the 1000 that the data expands to.
  std::vector<std::uint8_t> back(999);
  std::uint32_t cap = 999;
  EXPECT_EQ(kzDecompress(len, dest.data(), &cap, back.data()), 0);
}
