/*
 * Checks the pictures read back from a renderer: when a read-back renders again, how the 24-bit
 * image, the 8-bit mask and the 32-bit image agree, and how a DIB is laid out. The read-backs
 * share the renderer's surface, so one kind can replace what another left there; the tests
 * therefore mix them in chosen orders and compare the results. Render counts and forced lock
 * failures both come through the fault hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/render/antialias_settings.h"
#include "engine/render/tests/render_fixture.h"
#include "platform/d3d/fault_hook.h"
#include "platform/win/global_memory.h"

using namespace rendertest;

namespace {
// Turns a packed 24-bit DIB into unpadded top-down rows by skipping the 40-byte header and taking
// the stored rows from last to first. w and hgt must be the size the DIB was made with; the caller
// still has to free the handle.
std::vector<std::uint8_t> dib_pixels(HGLOBAL h, int w, int hgt) {
  const auto* p = static_cast<const std::uint8_t*>(platform::win::GlobalLock(h));
  const int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> out(std::size_t(w) * hgt * 3);
  for (int y = 0; y < hgt; ++y)
    std::memcpy(&out[std::size_t(y) * w * 3], p + 40 + std::size_t(hgt - 1 - y) * stride, std::size_t(w) * 3);
  platform::win::GlobalUnlock(h);
  return out;
}
}  // namespace

TEST_F(RenderTest, ReadBacksRenderOnlyWhenStale) {
  engine::SetQualityLevel(2);  // scale 2, three passes
  auto r = make(32, 60, 40);
  // Counting starts after the renderer is made, so draws during its construction are left out.
  RenderCounter count;
  title::ImageBuffer a, b;
  ASSERT_EQ(r->GetImage24(a), 1);
  EXPECT_EQ(count.renders, 3);
  const auto* pixels = a.pixels();
  ASSERT_EQ(r->GetImage24(a), 1);
  EXPECT_EQ(count.renders, 3);    // the second only steps the progress
  EXPECT_EQ(a.pixels(), pixels);  // written over in place
  ASSERT_EQ(r->GetImage32(b), 1);
  // Three passes with two renders each add 6 to the 3 before.
  EXPECT_EQ(count.renders, 9);  // mask and colour per pass
  ASSERT_EQ(r->GetImage24(a), 1);
  EXPECT_EQ(count.renders, 12);  // the 32-bit read-back made the 24-bit image stale
  r->Redraw();
  // The redraw's own renders go into the baseline, so only what the read-back adds is judged.
  const int after_redraw = count.renders;
  ASSERT_EQ(r->GetImage24(a), 1);
  EXPECT_GT(count.renders, after_redraw);
}

TEST_F(RenderTest, ImageMaskAndAlphaAgree) {
  engine::SetQualityLevel(2);
  auto r = make(32, 80, 50);
  title::ImageBuffer img, mask, rgba;
  ASSERT_EQ(r->GetImage24(img), 1);
  ASSERT_EQ(r->GetMask8(mask), 1);
  ASSERT_EQ(r->GetImage32(rgba), 1);
  EXPECT_EQ(img.bitsPerPixel, 24);
  EXPECT_EQ(mask.bitsPerPixel, 8);
  EXPECT_EQ(mask.stride, 80);
  EXPECT_EQ(rgba.stride, 320);
  int full = 0, edge = 0, empty = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) {
      const int m = mask.row(y)[x];
      const std::uint8_t* p = rgba.row(y) + 4 * x;
      full += m == 255;
      edge += m > 0 && m < 255;
      if (m == 0) {
        ++empty;
        // Nothing covered: colour and alpha 0.
        EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0);
      }
      EXPECT_NEAR(p[3], m, 1);
      // At full coverage no background is mixed in, so the colour bytes must equal the 24-bit
      // image exactly.
      if (m == 255) {
        EXPECT_EQ(std::memcmp(p, img.row(y) + 3 * x, 3), 0);
      }
    }
  // Floors for the three kinds of pixel make sure that the checks above met each of them.
  EXPECT_GT(full, 100);
  EXPECT_GT(edge, 20);
  EXPECT_GT(empty, 100);
  // The mask pass put the scene back: the colour read-back after it is unchanged.
  title::ImageBuffer again;
  ASSERT_EQ(r->GetImage24(again), 1);
  EXPECT_EQ(std::memcmp(again.pixels(), img.pixels(), img.byte_size()), 0);
}

TEST_F(RenderTest, MaskIgnoresTheBackgroundImageAndRestoresIt) {
  engine::SetQualityLevel(1);
  record.backgroundImage = solid_image(8, 8, 200, 0, 0);
  auto r = make(32, 60, 40);
  ASSERT_EQ(record.backgroundImageOn, 1);
  title::ImageBuffer mask;
  ASSERT_EQ(r->GetMask8(mask), 1);
  // The background picture covers the corner too, so a 0 there shows that the mask left it out.
  EXPECT_EQ(mask.row(0)[0], 0);
  EXPECT_EQ(record.backgroundImageOn, 1);
  EXPECT_EQ(r->m_scene->background_image(), r->m_backgroundTexture);
}

TEST_F(RenderTest, DibAfterOtherReadBacksIsTheAveragedPicture) {
  engine::SetQualityLevel(2);
  auto r = make(32, 60, 40);
  title::ImageBuffer img, mask;
  ASSERT_EQ(r->GetImage24(img), 1);
  ASSERT_EQ(r->GetMask8(mask), 1);  // leaves a white silhouette in the surface
  HGLOBAL dib = r->CreateDIB(60, 40);
  ASSERT_NE(dib, 0u);
  const auto pixels = dib_pixels(dib, 60, 40);
  // The DIB is the averaged picture of the 24-bit image (up to the rounding of its two-step average), not
  // the silhouette.
  int worst = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 180; ++x)
      worst = std::max(worst, std::abs(int(pixels[std::size_t(y) * 180 + x]) - int(img.row(y)[x])));
  EXPECT_LE(worst, 1);
  EXPECT_GT(lit_pixels(pixels), 100);
  platform::win::GlobalFree(dib);
}

TEST_F(RenderTest, DibLayout) {
  engine::SetQualityLevel(0);
  auto r = make(32, 5, 3);
  HGLOBAL dib = r->CreateDIB(5, 3);
  ASSERT_NE(dib, 0u);
  // Five pixels are 15 bytes, padded to 16, and three such rows follow the 40-byte header: 88
  // bytes in all.
  EXPECT_EQ(platform::win::GlobalSize(dib), 40u + 16u * 3u);
  const auto* p = static_cast<const std::uint8_t*>(platform::win::GlobalLock(dib));
  // Only the low byte of each field is read, which is enough for values below 256.
  EXPECT_EQ(p[0], 40);
  EXPECT_EQ(p[4], 5);
  EXPECT_EQ(p[8], 3);
  EXPECT_EQ(p[12], 1);
  EXPECT_EQ(p[14], 24);
  EXPECT_EQ(p[20], 48);  // image size 16 x 3
  platform::win::GlobalUnlock(dib);
  platform::win::GlobalFree(dib);
  HGLOBAL clip = r->CreateClipboardDIB();
  EXPECT_NE(clip, 0u);
  platform::win::GlobalFree(clip);
  EXPECT_EQ(r->CreateDIB(0, 3), 0u);
}

TEST_F(RenderTest, LockFailuresAreShownWithTheResultText) {
  engine::SetQualityLevel(1);
  auto r = make(32, 20, 20);
  title::ImageBuffer img;
  // The fault is set only after the renderer exists, so it hits the read-back and not the
  // construction.
  ScopedFault f("Surface::Lock", DDERR_SURFACEBUSY);
  EXPECT_EQ(r->GetImage24(img), 0);
  EXPECT_FALSE(img.filled());
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_NE(boxes.texts[0].find("ToAccBuffer(Lock)"), std::string::npos);
  EXPECT_NE(boxes.texts[0].find("already locked"), std::string::npos);
  EXPECT_EQ(boxes.contexts[0], 0x30000u + 8003u);
}
