#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d/tests/scene_fixture.h"
#include "platform/d3d/thread_pool.h"

using namespace d3dtest;

namespace {

// Overlapping, half-transparent, lit quads on a background: order, blending and depth all show in the
// pixels, over more than one tile in both directions.
struct BatchScene : Scene {
  BatchScene() : Scene(600, 70) {
    device->SetQuality(D3DRMRENDER_GOURAUD);
    root->SetSceneBackgroundRGB(0.1f, 0.2f, 0.3f);
    std::shared_ptr<Light> sun;
    rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 0.8f, 0.6f, &sun);
    std::shared_ptr<Frame> lf;
    rm->CreateFrame(root, &lf);
    lf->AddRotation(D3DRMCOMBINE_REPLACE, 1, 1, 0, 0.6f);
    lf->AddLight(sun);
    auto m = add_mesh(0xB0FFA040);
    for (int i = 0; i < 400; ++i) {
      const float a = float(i) * 0.071f, r = 0.05f + float(i % 37) * 0.01f;
      add_quad(*m, std::cos(a) * r - 0.03f, std::sin(a) * r * 0.2f - 0.02f, std::cos(a) * r + 0.04f,
               std::sin(a) * r * 0.2f + 0.01f, 1.0f + float(i % 7) * 0.02f);
    }
    object->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 0.3f);
  }
};

// Sums of the three colour channels of every pixel over the passes a sink is handed.
struct Sums {
  std::vector<std::uint32_t> v = std::vector<std::uint32_t>(std::size_t(600) * 70 * 3, 0);
  std::vector<int> first_tile_passes;
  Device::TileSink sink() {
    return [this](const RECT& tile, const std::uint32_t* colour, int stride, int pass) {
      if (tile.left == 0 && tile.top == 0) first_tile_passes.push_back(pass);
      for (int y = tile.top; y < tile.bottom; ++y)
        for (int x = tile.left; x < tile.right; ++x)
          for (int k = 0; k < 3; ++k)
            v[(std::size_t(y) * 600 + x) * 3 + k] += (colour[std::size_t(y) * stride + x] >> (8 * k)) & 0xFF;
    };
  }
};

// Five passes on shifted front planes, each cleared, rendered and updated as a caller of the platform does.
void five_passes(BatchScene& s) {
  for (int p = 0; p < 5; ++p) {
    const float dx = 0.0007f * float(p), dy = -0.0005f * float(p);
    s.viewport->SetPlane(-0.5f + dx, 0.5f + dx, -0.5f + dy, 0.5f + dy);
    ASSERT_EQ(s.render(), D3DRM_OK);
  }
}

}  // namespace

// A batch of passes hands each tile's passes on in order and leaves exactly what the passes drawn one
// after the other leave, for any thread count.
TEST(RenderBatch, SameSumsAsPassesDrawnOneByOne) {
  BatchScene s;
  Sums one_by_one;
  s.device->set_tile_sink(one_by_one.sink());
  five_passes(s);
  EXPECT_EQ(one_by_one.first_tile_passes, (std::vector<int>{0, 0, 0, 0, 0}));
  for (int threads : {1, 3, 0}) {
    set_render_threads(threads);
    BatchScene b;
    Sums batched;
    b.device->set_tile_sink(batched.sink());
    b.device->begin_batch();
    five_passes(b);
    EXPECT_TRUE(batched.first_tile_passes.empty());  // nothing drawn before the batch ends
    b.device->end_batch(true);
    EXPECT_EQ(batched.first_tile_passes, (std::vector<int>{0, 1, 2, 3, 4})) << threads;
    EXPECT_TRUE(batched.v == one_by_one.v) << threads;
  }
  set_render_threads(0);
}

// Without a sink the surface ends as the last pass leaves it; a clear that Update applies during a batch
// takes its place among the passes; a dropped batch draws nothing.
TEST(RenderBatch, SurfaceClearsAndDroppedBatches) {
  BatchScene a, b;
  a.viewport->SetPlane(-0.4f, 0.6f, -0.5f, 0.5f);
  ASSERT_EQ(a.render(), D3DRM_OK);
  const std::vector<std::uint8_t> last(a.surface->bits(), a.surface->bits() + a.surface->pitch() * 70);

  b.device->begin_batch();
  ASSERT_EQ(b.render(), D3DRM_OK);
  b.viewport->SetPlane(-0.4f, 0.6f, -0.5f, 0.5f);
  ASSERT_EQ(b.render(), D3DRM_OK);
  b.device->end_batch(true);
  EXPECT_TRUE(std::equal(last.begin(), last.end(), b.surface->bits()));
  EXPECT_NE(b.pixel(300, 35).b, 77);

  // A render, then a clear on its own: the background wins.
  b.device->begin_batch();
  ASSERT_EQ(b.render(), D3DRM_OK);
  ASSERT_EQ(b.viewport->Clear(), D3DRM_OK);
  ASSERT_EQ(b.device->Update(), D3DRM_OK);
  b.device->end_batch(true);
  EXPECT_EQ(b.pixel(300, 35).r, 26);  // the background: 0.1, 0.2, 0.3
  EXPECT_EQ(b.pixel(300, 35).b, 77);

  // Dropped: the surface keeps the background.
  b.device->begin_batch();
  ASSERT_EQ(b.render(), D3DRM_OK);
  b.device->end_batch(false);
  EXPECT_FALSE(b.device->batching());
  EXPECT_EQ(b.pixel(300, 35).b, 77);
}
