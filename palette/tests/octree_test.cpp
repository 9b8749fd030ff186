/*
 * Tests the octree palette through the library's pal_ calls and, in one test, directly on the
 * shared tree. The fixture creates the node heap before a test and frees it afterwards. In
 * between, build() feeds the frames of a Clip through the callback and fills a colour table, and
 * pal_GetOTDiffusionData() then maps a frame onto the entries of the tree left by that build. The
 * tree is shared state, so a diffusion depends on the build before it.
 */
#include "palette/octree_heap.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

#include "palette/pal_api.h"
#include "palette_fixture.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/k32comm.h"

using paltest::Frame;

namespace {

// Delivers the frames of a list; a frame index past the list (or `stop_at`) delivers nothing.
struct Clip {
  // Owns the bytes that deliver() hands out by pointer, so the Clip must outlive the call that
  // uses it.
  std::vector<std::vector<std::uint8_t>> dibs;
  // With -1 the whole list is served.
  int stop_at = -1;
  // Counts refused requests as well as delivered frames.
  int asked = 0;
  static LONG deliver(std::intptr_t user, LONG index, const BYTE** dib) {
    // The callback gets a single integer of user data; build() passes the Clip's address in it.
    auto* clip = reinterpret_cast<Clip*>(user);
    ++clip->asked;
    if (index == clip->stop_at || index < 0 || static_cast<std::size_t>(index) >= clip->dibs.size()) return 0;
    *dib = clip->dibs[static_cast<std::size_t>(index)].data();
    return 1;
  }
};

class Octree : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pal_CreateNodeHeap(), 1); }
  void TearDown() override { EXPECT_EQ(pal_FreeNodeHeap(), 0); }
  // The frame range includes both ends, so the last number is size - 1. A spool of -1 means that
  // no frames are written to a file.
  LONG build(Clip& clip, BITMAPINFO& out, int spool = -1) {
    return pal_GetOTCommPal(&out, 0, static_cast<LONG>(clip.dibs.size()) - 1, spool,
                            reinterpret_cast<std::intptr_t>(&clip), &Clip::deliver);
  }
};

TEST_F(Octree, FewColoursComeBackExactlyFollowedByWhite) {
  // 200 colours with distinct top six bits per channel, values on the cells' lower edge.
  Frame f = paltest::solid(20, 10, 0, 0, 0);
  std::set<std::tuple<int, int, int>> wanted;
  for (int i = 0; i < 200; ++i) {
    // Multiples of 4 keep the low two bits clear: i = 1 gives b 4, g 52 and r 40. Each channel
    // repeats after 64 steps, so the set ends up with 64 colours, and the checks below go by
    // wanted.size().
    int b = (i * 4) & 0xFC, g = ((i * 52) % 256) & 0xFC, r = ((i * 7 + 3) * 4) & 0xFC;
    std::uint8_t* p = f.pixel(i % 20, i / 20);
    p[0] = static_cast<std::uint8_t>(b);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(r);
    wanted.insert({r, g, b});
  }
  Clip clip{{paltest::packed(f)}};
  BITMAPINFO out{};
  // The result counts the entries after entry 0, which is black; biClrUsed counts that one too.
  EXPECT_EQ(build(clip, out), 235);
  EXPECT_EQ(out.bmiHeader.biClrUsed, 236u);
  EXPECT_EQ(out.bmiHeader.biSize, 40u);
  EXPECT_EQ(out.bmiColors[0].rgbRed + out.bmiColors[0].rgbGreen + out.bmiColors[0].rgbBlue, 0);
  // Compared as sets, so the test does not depend on the order in which the tree hands out
  // entries.
  std::set<std::tuple<int, int, int>> got;
  for (std::size_t i = 1; i <= wanted.size(); ++i)
    got.insert({out.bmiColors[i].rgbRed, out.bmiColors[i].rgbGreen, out.bmiColors[i].rgbBlue});
  EXPECT_EQ(got, wanted);
  for (std::size_t i = wanted.size() + 1; i < 236; ++i)
    EXPECT_EQ(out.bmiColors[i].rgbRed & out.bmiColors[i].rgbBlue, 255);

  // Diffusing the same frame walks to existing leaves; each pixel gets its own colour's entry.
  std::vector<std::uint8_t> idx(paltest::dest_bytes(f));
  ASSERT_EQ(pal_GetOTDiffusionData(f.bits.data(), &f.header, idx.data()), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const std::uint8_t* p = f.pixel(x, y);
      // The width of 20 is a multiple of 4, so the index rows have no padding and y * 20 + x finds
      // the pixel.
      const RGBQUAD& q = out.bmiColors[idx[static_cast<std::size_t>(y) * 20 + static_cast<std::size_t>(x)]];
      EXPECT_EQ(q.rgbBlue, p[0]);
      EXPECT_EQ(q.rgbGreen, p[1]);
      EXPECT_EQ(q.rgbRed, p[2]);
    }
}

TEST_F(Octree, BlackFrameEmptyRangeAndStoppedCallback) {
  Clip black{{paltest::packed(paltest::solid(8, 8, 0, 0, 0))}};
  BITMAPINFO out{};
  EXPECT_EQ(build(black, out), 235);
  // The frame's black gets entry 1 although entry 0 is black already; white fills the rest.
  EXPECT_EQ(out.bmiColors[1].rgbRed, 0);
  EXPECT_EQ(out.bmiColors[2].rgbRed, 255);
  EXPECT_EQ(out.bmiColors[235].rgbBlue, 255);

  ASSERT_EQ(pal_CreateNodeHeap(), 1);
  BITMAPINFO empty{};
  // The range 5 to 4 is empty. deliver() would dereference the user data of 0, so this also shows
  // that the callback is not called.
  EXPECT_EQ(pal_GetOTCommPal(&empty, 5, 4, -1, 0, &Clip::deliver), 1);
  EXPECT_EQ(empty.bmiColors[0].rgbRed, 0);
  EXPECT_EQ(empty.bmiColors[1].rgbRed, 255);
  EXPECT_EQ(empty.bmiHeader.biClrUsed, 236u);

  // Frames 0 and 1 are delivered and the request for frame 2 is refused, which makes three
  // requests. The build then gives 0 and must leave the caller's table alone.
  Clip stopped{{}, 2};
  for (int i = 0; i < 5; ++i) stopped.dibs.push_back(paltest::packed(paltest::generated(0, 16, 16, i)));
  BITMAPINFO untouched{};
  untouched.bmiColors[3] = RGBQUAD{9, 9, 9, 9};
  c32ResetDLLErrInfo();
  EXPECT_EQ(build(stopped, untouched), 0);
  EXPECT_EQ(stopped.asked, 3);
  EXPECT_EQ(untouched.bmiColors[3].rgbRed, 9);
  EXPECT_EQ(untouched.bmiHeader.biClrUsed, 0u);
  EXPECT_FALSE(c32GetDLLErrInfo().has_value());  // no error recorded
}

TEST_F(Octree, ManyWhiteFramesStayWhite) {
  // 60 white 640x480 frames: more pixels than 32 bits can count in colour sums.
  Clip clip;
  // 18,432,000 pixels of 255 add up to 4,700,160,000 per channel, above the 32-bit limit of
  // 4,294,967,295. A wrapped sum would darken the averaged colour.
  clip.dibs.assign(60, paltest::packed(paltest::solid(640, 480, 255, 255, 255)));
  BITMAPINFO out{};
  EXPECT_EQ(build(clip, out), 235);
  EXPECT_EQ(out.bmiColors[1].rgbRed, 255);
  EXPECT_EQ(out.bmiColors[1].rgbGreen, 255);
  EXPECT_EQ(out.bmiColors[1].rgbBlue, 255);
}

TEST_F(Octree, OtherDepthsAreConvertedAndLargerFramesGetALargerCopy) {
  // An 8-bit frame (256-entry table) followed by a larger 32-bit frame.
  std::vector<std::uint8_t> eight;
  BITMAPINFOHEADER h8;
  h8.biWidth = 4;
  h8.biHeight = 2;
  h8.biBitCount = 8;
  platform::win::encode(eight, h8);
  // 40 header bytes, 256 table entries of 4 bytes, and two rows of 4 indices.
  eight.resize(40 + 1024 + 8, 0);
  eight[40 + 4 * 5 + 2] = 200;  // entry 5: red 200
  for (int i = 0; i < 8; ++i) eight[40 + 1024 + static_cast<std::size_t>(i)] = 5;
  std::vector<std::uint8_t> big;
  BITMAPINFOHEADER h32;
  h32.biWidth = 64;
  h32.biHeight = 64;
  h32.biBitCount = 32;
  platform::win::encode(big, h32);
  big.resize(40 + 64 * 64 * 4, 0);
  for (std::size_t i = 0; i < 64 * 64; ++i) big[40 + 4 * i + 1] = 100;  // green 100
  // The small frame comes first, so a working copy sized for it would not hold the second one.
  Clip clip{{eight, big}};
  std::string spool_path = kx::testing::output_path("spool.bin").string();
  int fd = ::open(spool_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  BITMAPINFO out{};
  EXPECT_EQ(build(clip, out, fd), 235);
  ::close(fd);
  std::set<std::tuple<int, int, int>> got;
  for (int i = 1; i < 236; ++i)
    got.insert({out.bmiColors[i].rgbRed, out.bmiColors[i].rgbGreen, out.bmiColors[i].rgbBlue});
  EXPECT_TRUE(got.count({200, 0, 0}));
  EXPECT_TRUE(got.count({0, 100, 0}));

  // The spool holds each frame as a size word, a 24-bit header and its rows.
  std::ifstream in(spool_path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 24-bit rows take 12 and 192 bytes. With size word and header the frames come to 68 and
  // 12,332 bytes.
  std::size_t first = 4 + 40 + 12 * 2, second = 4 + 40 + 192 * 64;
  ASSERT_EQ(bytes.size(), first + second);
  platform::core::ByteReader r(bytes);
  // The size word leaves out its own 4 bytes.
  EXPECT_EQ(r.u32(), 40u + 24);
  BITMAPINFOHEADER back;
  ASSERT_TRUE(platform::win::decode(std::span<const std::uint8_t>(bytes).subspan(4), back));
  EXPECT_EQ(back.biBitCount, 24);
  EXPECT_EQ(back.biWidth, 4);
  // The pixels start at 44, after the size word and the header; red is the third byte of a pixel.
  EXPECT_EQ(bytes[44 + 2], 200);  // first pixel: blue 0, green 0, red 200
}

TEST_F(Octree, UnseenColoursFallBackAndMissesAreRefused) {
  Clip clip{{paltest::packed(paltest::solid(4, 4, 0, 0, 0))}};
  BITMAPINFO out{};
  // The tree now knows black alone, and the frames below ask it for other colours.
  ASSERT_EQ(build(clip, out), 235);
  // A black frame with one white pixel: white's cell was never seen.
  Frame f = paltest::solid(4, 4, 0, 0, 0);
  f.pixel(1, 0)[0] = f.pixel(1, 0)[1] = f.pixel(1, 0)[2] = 255;
  std::vector<std::uint8_t> idx(paltest::dest_bytes(f));
  c32ResetDLLErrInfo();
  EXPECT_EQ(pal_GetOTDiffusionData(f.bits.data(), &f.header, idx.data()), -995);
  auto info = c32GetDLLErrInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->module, 16901);
  EXPECT_EQ(info->step, 2);
  EXPECT_EQ(info->point, 4);  // left-to-right row
  // On an odd row the place says right-to-left.
  Frame g = paltest::solid(4, 2, 0, 0, 0);
  // Row 1 is the odd row; the red pixel there has no leaf in the tree either.
  g.pixel(2, 1)[2] = 255;
  EXPECT_EQ(pal_GetOTDiffusionData(g.bits.data(), &g.header, idx.data()), -995);
  EXPECT_EQ(c32GetDLLErrInfo()->point, 3);
  // 24-bit only.
  f.header.biBitCount = 32;
  EXPECT_EQ(pal_GetOTDiffusionData(f.bits.data(), &f.header, idx.data()), -995);
  EXPECT_EQ(c32GetDLLErrInfo()->point, 1);
}

TEST_F(Octree, TheNodeAfterTheLastOneIsRefused) {
  // The tree is touched directly here, so the test takes its lock itself. The guard ends with the
  // test body, before TearDown() frees the heap.
  std::lock_guard<std::mutex> guard(pal::octree_lock());
  pal::OctreeHeap& tree = pal::octree();
  LONG r = 1;
  // The three arguments take bits 0 to 5, 6 to 11 and 12 to 17 of i, so no colour repeats below
  // 262,144; i = 65 gives 4, 4 and 0. The limit of 100000 ends the loop should insert() keep
  // succeeding.
  std::uint32_t i = 0;
  // Distinct colours without reduction until the heap is full.
  for (; i < 100000 && r == 1; ++i)
    r = tree.insert(static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>((i >> 6) * 4),
                    static_cast<std::uint8_t>((i >> 12) * 4));
  EXPECT_EQ(r, -999);
  // The refused insert must not raise the count above the heap's 2048 nodes.
  EXPECT_EQ(tree.nodes_in_use(), 2048u);
  auto info = c32GetDLLErrInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->step, 4);
  EXPECT_EQ(info->point, 1);
  EXPECT_EQ(info->error, 19001);
}

// Pins palette and indices separately, so a failure tells whether the build or the diffusion
// changed. A change in the palette can change the indices as well.
TEST_F(Octree, GoldenPalettesAndIndices) {
  struct Case {
    int kind;
    std::uint64_t palette, indices;
  } cases[] = {{0, 7326331948919984905ull, 18385935307627944214ull},
               {1, 9271951083725906215ull, 9319059790342209747ull},
               {2, 6584227918988731169ull, 9312787464570836658ull}};
  for (const Case& c : cases) {
    // A fresh heap keeps the colours of the previous case out of this palette.
    ASSERT_EQ(pal_CreateNodeHeap(), 1);
    Clip clip;
    for (int t = 0; t < 3; ++t) clip.dibs.push_back(paltest::packed(paltest::generated(c.kind, 64, 48, t)));
    BITMAPINFO out{};
    ASSERT_EQ(build(clip, out), 235);
    // Holds blue, green and red without the reserved byte, so the hash covers just the colours.
    std::vector<std::uint8_t> table;
    for (int i = 0; i < 236; ++i)
      table.insert(table.end(), {out.bmiColors[i].rgbBlue, out.bmiColors[i].rgbGreen, out.bmiColors[i].rgbRed});
    // Made with the same arguments as the clip's second frame, so the build has seen this frame's
    // colours.
    Frame f = paltest::generated(c.kind, 64, 48, 1);
    std::vector<std::uint8_t> idx(paltest::dest_bytes(f));
    ASSERT_EQ(pal_GetOTDiffusionData(f.bits.data(), &f.header, idx.data()), 1);
    EXPECT_EQ(paltest::fnv1a(table), c.palette) << c.kind;
    EXPECT_EQ(paltest::fnv1a(idx), c.indices) << c.kind;
  }
}

}  // namespace
