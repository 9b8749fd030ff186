/*
 * Draws style presets through the Direct3D thumbnail renderer and judges the pixels that come
 * back. The fixture pins the random seed and resets the device list and display settings on both
 * sides of a test, because that state lives outside the fixture and would leak into the next one.
 * The folder reaches the renderer through the factory it is given, which is bound to the fixture's
 * window and a colour depth.
 */
#include <gtest/gtest.h>

#include "editor/presets/d3d_thumbnail_renderer.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/tests/presets_fixture.h"
#include "engine/glyph/crt_random.h"
#include "engine/render/antialias_settings.h"
#include "platform/d3d/direct_draw.h"
#include "platform/d3d/memory_window.h"

using namespace presettest;
using namespace editor::presets;

namespace {

class ThumbnailRenderTest : public PresetTest {
 protected:
  void SetUp() override {
    PresetTest::SetUp();
    engine::glyph::crt_pin_seed(12345u);
    platform::d3d::reset_device_list();
    platform::d3d::reset_display_settings();
  }
  void TearDown() override {
    engine::glyph::crt_pin_seed(std::nullopt);
    platform::d3d::reset_device_list();
    platform::d3d::reset_display_settings();
    PresetTest::TearDown();
  }
  platform::d3d::MemoryWindow window;
};

// Counts pixels with a nonzero colour byte. It steps three bytes per pixel, so the image must be
// 24-bit; going through row() keeps padding at the row ends out of the count.
int lit(const title::ImageBuffer& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.row(y) + 3 * x;
      n += (p[0] | p[1] | p[2]) != 0;
    }
  return n;
}

}  // namespace

TEST_F(ThumbnailRenderTest, StylePresetThumbnailWithTheRealRenderer) {
  D3DThumbnailRendererFactory factory(&window, 32);
  CStyleFolder f(dir);
  f.SetRendererFactory(&factory);
  title::TitleRecord sample;
  sample.set_text("Ab");
  f.LoadSampleRecord(sample);
  title::TitleRecord flat, deep;
  // The two items differ in extrusion and edge, so that their pictures have to differ as well.
  flat.extrusion = 0.0;
  flat.edgeStyle = title::kEdgeNone;
  deep.extrusion = 1.5;
  deep.edgeStyle = title::kEdgeRound;
  deep.bevelIntensity = 10.0;
  PresetSource a{&flat}, b{&deep};
  f.AddItem(0, a);
  f.AddItem(1, b);
  const engine::AntiAliasSettings before = engine::GetAntiAliasSettings();
  const title::ImageBuffer* t0 = f.RenderThumbnail(0);
  ASSERT_TRUE(t0) << (boxes.texts.empty() ? "" : boxes.texts[0]);
  EXPECT_EQ(t0->bitsPerPixel, 24);
  EXPECT_EQ(t0->width, 64);
  EXPECT_EQ(t0->height, 64);
  const int lit0 = lit(*t0);
  // 64 * 64 / 50 is 81 in integers, so at least 82 lit pixels are needed.
  EXPECT_GT(lit0, 64 * 64 / 50);  // the title shows against the black background
  // A copy, so the comparison does not depend on what the second render does to the buffer behind
  // t0.
  const std::vector<std::uint8_t> first(t0->pixels(), t0->pixels() + t0->byte_size());
  const title::ImageBuffer* t1 = f.RenderThumbnail(1);
  ASSERT_TRUE(t1);
  EXPECT_NE(std::vector<std::uint8_t>(t1->pixels(), t1->pixels() + t1->byte_size()), first);
  // Rendering puts the item into the folder's sample, which therefore still carries the values of
  // item 1, drawn last.
  EXPECT_EQ(f.Sample()->extrusion, 1.5);
  // The shelf's anti-aliasing is its own: the editor's settings are back after the thumbnails.
  EXPECT_EQ(engine::GetAntiAliasSettings().scale, before.scale);
  EXPECT_EQ(engine::GetAntiAliasSettings().multipass, before.multipass);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ThumbnailRenderTest, EightBitDisplaysGetNoRenderer) {
  D3DThumbnailRendererFactory factory(&window, 8);
  title::TitleRecord r;
  EXPECT_FALSE(factory.Create(r, 64, 64, 2));
}
