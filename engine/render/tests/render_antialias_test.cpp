/*
 * Checks the renderer's anti-aliasing from its settings tables up to the presented picture. The
 * first two tests probe the jitter table and the 16-bit dither as plain functions; the fixture
 * tests build a renderer, redraw and inspect its targets, the captured window and the read-back
 * image. Quality settings are global, so each fixture test sets the level it needs before drawing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/antialias_settings.h"
#include "engine/render/tests/render_fixture.h"
#include "platform/d3d/fault_hook.h"
#include "platform/win/global_memory.h"

using namespace rendertest;
using engine::CD3DRender;

TEST(JitterTable, PassCountsAndFirstRows) {
  const int counts[] = {1, 2, 3, 4, 8, 15, 24, 66};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(engine::JitterPassCount(i), counts[i]);
    // An offset of at most half a pixel either way keeps each pass's sample within its own pixel.
    for (const auto& p : engine::JitterPoints(i)) {
      EXPECT_LE(std::abs(p.x), 0.5);
      EXPECT_LE(std::abs(p.y), 0.5);
    }
  }
  EXPECT_EQ(engine::JitterPoints(0)[0].x, 0.0);
  EXPECT_EQ(engine::JitterPoints(2)[1].y, 0.368119);
  EXPECT_EQ(engine::JitterPoints(3)[3].x, 0.296924);
  EXPECT_EQ(engine::QualityLevelSettings(5).scale, 3);
  // This is an index into the jitter table, not a count: index 4 stands for 8 passes, and index 2
  // below for 3.
  EXPECT_EQ(engine::QualityLevelSettings(5).multipass, 4);
  EXPECT_EQ(engine::QualityLevelSettings(2).multipass, 2);
}

TEST(Dither16, RampThresholdAndPlacement) {
  // 255 everywhere on 5-6-5: green's lowest bit stays 0.
  const std::uint32_t white = engine::DitherChannel16(255, 0, 0, 0xF800) | engine::DitherChannel16(255, 0, 0, 0x07E0) |
                              engine::DitherChannel16(255, 0, 0, 0x001F);
  EXPECT_EQ(white, 0xFFDFu);
  EXPECT_EQ(engine::DitherChannel16(0, 3, 2, 0xF800), 0u);
  // 132: ramp 128, remainder 0: never rounded up.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(engine::DitherChannel16(132, x, y, 0x001F), 16u);
  // Remainder 4 is raised where the threshold is 4 or less: half the cells.
  int raised = 0;
  // The blue mask sits at bit 0, so the result is the 5-bit level itself: 136 lies halfway between
  // level 16 (128) and level 17 (144 would be 18), and comes out as one of the two neighbours.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) raised += engine::DitherChannel16(136, x, y, 0x001F) == 17u;
  EXPECT_EQ(raised, 8);
}

TEST_F(RenderTest, QualityLevelZeroRendersDirectly) {
  engine::SetQualityLevel(0);
  auto r = make(32, 120, 80);
  ASSERT_EQ(r->Redraw(), 1);
  // At level 0 the scene goes straight to the view, so the anti-aliasing target is never made.
  EXPECT_EQ(r->m_antiAlias.surface, nullptr);
  EXPECT_GT(lit_pixels(window.bgr), 200);
}

TEST_F(RenderTest, LevelFiveSupersamplesThreeTimesWithEightPasses) {
  engine::SetQualityLevel(5);
  auto r = make(32, 100, 60);
  RenderCounter count;
  ASSERT_EQ(r->Redraw(), 1);
  // The target is the 100 x 60 view times scale 3, and the 8 renders come from jitter table index
  // 4.
  EXPECT_EQ(r->m_antiAlias.width, 300);
  EXPECT_EQ(r->m_antiAlias.height, 180);
  EXPECT_EQ(r->m_antiAlias.bitsPerPixel, 24);
  EXPECT_EQ(count.renders, 8);
  EXPECT_EQ(r->m_scaleInUse, 3);
  EXPECT_EQ(r->m_view.forceUpdate, 1);
  EXPECT_EQ(window.width, 100);
  // Anti-aliased edges: some pixels between background and the lit surface.
  engine::SetQualityLevel(0);
  auto plain = make(32, 100, 60);
  plain->Redraw();
  // Copied because the next Redraw, by the other renderer, presents into the same window.
  const auto hard = window.bgr;
  engine::SetQualityLevel(5);
  r->Redraw();
  EXPECT_NE(window.bgr, hard);
  // Smoothing spreads edges into pixels that were background, so the lit count may grow; the upper
  // bound catches a picture that is shifted, doubled or washed out.
  EXPECT_GE(lit_pixels(window.bgr), lit_pixels(hard));
  EXPECT_LT(lit_pixels(window.bgr), 2 * lit_pixels(hard));
}

TEST_F(RenderTest, MultipassFifteenOnThreeHundredByTwoHundred) {
  engine::SetAntiAliasSettings(3, 5);
  auto r = make(32, 300, 200);
  RenderCounter count;
  // Each pass shifts the front plane by the j15 point over the larger side (900) of the plane's extent.
  std::vector<float> lefts;
  // Installing an empty hook is a way to get hold of the one in place, so that the new hook can
  // call it and it can be put back later.
  FaultHook inner = set_fault_hook({});
  set_fault_hook([&](std::string_view op) {
    if (op == "SetPlane") {
      platform::d3d::Plane p;
      // The hook runs before the new plane is stored, so each entry is the plane left by the call
      // before, and lefts[0] is the unshifted one.
      r->m_antiAlias.viewport->GetPlane(&p);
      lefts.push_back(p.left);
    }
    return inner ? inner(op) : DD_OK;
  });
  ASSERT_EQ(r->Redraw(), 1);
  set_fault_hook(inner);
  EXPECT_EQ(r->m_antiAlias.width, 900);
  EXPECT_EQ(r->m_antiAlias.height, 600);
  EXPECT_EQ(count.renders, 15);
  ASSERT_EQ(lefts.size(), 16u);  // 15 shifted planes, then the plane put back
  platform::d3d::Plane p;
  r->m_antiAlias.viewport->GetPlane(&p);
  // After Redraw the unshifted plane is back, so p serves as the base for the offsets. The sign is
  // negative because moving the plane left moves the picture right.
  const float width = p.right - p.left;
  // The plane read before a SetPlane is the one set by the previous call.
  EXPECT_NEAR(lefts[1] - p.left, -float(engine::JitterPoints(5)[0].x) / 900.0f * width, 1e-6);
  EXPECT_NEAR(lefts[2] - p.left, -float(engine::JitterPoints(5)[1].x) / 900.0f * width, 1e-6);
}

TEST_F(RenderTest, ScaleFallsBackWhenTheSurfaceCannotBeMade) {
  engine::SetQualityLevel(5);
  auto r = make(32, 100, 60);
  // Limited to a single failure: the attempt at scale 3 fails and the one at scale 2 succeeds,
  // giving a width of 200.
  ScopedFault once("CreateSurface", DDERR_OUTOFMEMORY, 0, 1);
  ASSERT_EQ(r->Redraw(), 1);
  EXPECT_EQ(r->m_scaleInUse, 2);
  EXPECT_EQ(r->m_antiAlias.width, 200);
  ScopedFault always("CreateSurface", DDERR_OUTOFMEMORY);
  // The existing target has to go first, or Redraw could reuse it and never reach the failing
  // CreateSurface.
  r->FreeOffscreenTarget();
  EXPECT_EQ(r->Redraw(), 0);
  EXPECT_TRUE(boxes.texts.empty());  // a failed preparation shows nothing
}

TEST_F(RenderTest, AntiAliasSurfaceIsExactAfterTheViewShrinks) {
  engine::SetQualityLevel(1);
  auto r = make(32, 100, 60);
  ASSERT_EQ(r->Redraw(), 1);
  r->Resize(50, 40);
  // The allocation stays at 100 while the view is 50 wide, so the picture now fills only part of
  // the surface. Comparing with a fresh renderer shows whether leftover size or contents leak into
  // it.
  EXPECT_EQ(r->m_antiAlias.surface->width(), 100);
  EXPECT_EQ(r->m_antiAlias.allocatedWidth, 100);
  title::ImageBuffer img;
  ASSERT_EQ(r->GetImage24(img), 1);
  EXPECT_EQ(img.width, 50);
  // The small picture matches a renderer made at that size.
  auto fresh = make(32, 50, 40);
  title::ImageBuffer ref;
  ASSERT_EQ(fresh->GetImage24(ref), 1);
  EXPECT_EQ(std::memcmp(img.pixels(), ref.pixels(), img.byte_size()), 0);
}

TEST_F(RenderTest, SixteenBitDisplayIsDitheredAndByteOrderFree) {
  engine::SetQualityLevel(1);
  std::vector<std::uint8_t> pictures[2];
  // The same scene is drawn with the anti-aliasing surface in either channel order; equal windows
  // show that the dither finds channels by the format's masks and not by byte position.
  const PixelFormat orders[2] = {format_bgr24(), format_rgb24()};
  for (int i = 0; i < 2; ++i) {
    set_creatable_formats({orders[i], format_bgrx32(), format_565()});
    auto r = make(16, 80, 40);
    ASSERT_EQ(r->m_initialised, 1);
    ASSERT_EQ(r->Redraw(), 1);
    EXPECT_EQ(r->m_antiAlias.surface->format(), orders[i]);
    EXPECT_EQ(r->m_view.surface->format(), format_565());
    pictures[i] = window.bgr;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  // 24- and 32-bit views are written in their own byte order.
  for (const PixelFormat& view : {format_rgb24(), format_bgr24(), format_rgbx32()}) {
    set_display_format(view);
    set_creatable_formats({format_bgr24()});
    auto r = make(view.bits, 80, 40);
    ASSERT_EQ(r->Redraw(), 1);
    title::ImageBuffer img;
    ASSERT_EQ(r->GetImage24(img), 1);
    // The presented picture and the 24-bit read-back agree channel for channel.
    int differ = 0;
    // window.bgr is indexed with tight rows of 80 * 3 = 240 bytes, while img.row(y) finds its own
    // row start.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80 * 3; ++x) differ += window.bgr[std::size_t(y) * 240 + x] != img.row(y)[x];
    EXPECT_EQ(differ, 0) << view.bits << " " << view.red_mask;
    // The display format set above outlives the renderer, so it is reset before the next format.
    reset_display_settings();
  }
}

TEST_F(RenderTest, RenderToSurfaceDrawsIntoTheGivenSurface) {
  // Covers both routes: level 0 draws directly, level 2 goes through the anti-aliasing target.
  for (int level : {0, 2}) {
    engine::SetQualityLevel(level);
    auto r = make(32, 64, 40);
    auto thumb = r->CreateCompatibleSurface();
    ASSERT_NE(thumb, nullptr);
    // No Redraw has run here, so the scale and pass index in use are set by hand from the current
    // settings.
    r->m_scaleInUse = engine::GetAntiAliasSettings().scale;
    r->m_multipassInUse = engine::GetAntiAliasSettings().multipass;
    ASSERT_EQ(r->RenderToSurface(*thumb), 1);
    EXPECT_GT(lit_pixels(surface_bgr(*thumb, 64, 40)), 100) << level;
  }
}

// The view is the averaged anti-aliasing surface box-filtered channel by channel, truncating, at scales 2
// and 3, though the filter runs while the passes are drawn; once the surface has changed, the view is
// filtered from the changed surface.
TEST_F(RenderTest, ViewIsTheAveragedSurfaceBoxFiltered) {
  const int w = 70, h = 45;
  // An independent reference for the filter, working on tightly packed bytes. Integer division
  // truncates: at scale 2, channels 10, 10, 10 and 13 sum to 43 and give 10, not 11.
  auto box_filtered = [&](const Surface& s, int scale) {
    const std::vector<std::uint8_t> big = surface_bgr(s, w * scale, h * scale);
    std::vector<std::uint8_t> out(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) {
          int sum = 0;
          for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i)
              sum += big[(std::size_t(y * scale + j) * w * scale + x * scale + i) * 3 + k];
          out[(std::size_t(y) * w + x) * 3 + k] = std::uint8_t(sum / (scale * scale));
        }
    return out;
  };
  for (int level : {2, 5}) {
    engine::SetQualityLevel(level);
    auto r = make(24, w, h);
    ASSERT_EQ(r->Redraw(), 1);
    Surface& aa = *r->m_antiAlias.surface;
    const int scale = r->m_scaleInUse;
    EXPECT_EQ(window.bgr, box_filtered(aa, scale)) << level;
    EXPECT_GT(lit_pixels(window.bgr), 300);
    SurfaceDesc d;
    ASSERT_EQ(aa.Lock(nullptr, &d, DDLOCK_WRITEONLY), DD_OK);
    // Paints the block behind the top left 5 x 2 view pixels: at scale 3 that is 6 rows of 15
    // pixels, 45 bytes each.
    for (int y = 0; y < 2 * scale; ++y) std::memset(d.surface + std::size_t(y) * d.pitch, 0xC8, 5 * scale * 3);
    aa.Unlock();
    // Called without a new render, so the picture filtered during the passes is out of date. It
    // has to be passed over, which RenderTarget::FilteredFor decides by the surface's generation.
    ASSERT_EQ(r->SubsampleAndConvert(*r->m_view.surface, aa, scale), 1);
    EXPECT_EQ(surface_bgr(*r->m_view.surface, w, h), box_filtered(aa, scale)) << level;
    // The first view pixel's box lies wholly in the painted block, so its average is exactly 0xC8;
    // the old picture would not be told apart from the new one without such a known value.
    EXPECT_EQ(surface_bgr(*r->m_view.surface, w, h)[0], 0xC8);
  }
}
