#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>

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

// Sums of the three colour channels of every pixel: of the surface after each pass drawn on its own, or
// as a sum sink hands them after each tile's last pass, with the tiles it was handed.
struct Sums {
  std::vector<std::uint32_t> v = std::vector<std::uint32_t>(std::size_t(600) * 70 * 3, 0);
  std::vector<RECT> tiles;
  std::vector<int> pass_counts;
  std::mutex mutex;
  void add(const Scene& s) {
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 600; ++x) {
        const Rgb8 c = s.pixel(x, y);
        const std::uint8_t k[3] = {c.b, c.g, c.r};
        for (int i = 0; i < 3; ++i) v[(std::size_t(y) * 600 + x) * 3 + i] += k[i];
      }
  }
  Device::SumSink sink() {
    return [this](const RECT& tile, const std::uint32_t* colour, int stride, const std::uint16_t* before, int passes) {
      const std::lock_guard lock(mutex);
      tiles.push_back(tile);
      pass_counts.push_back(passes);
      const int w = tile.right - tile.left;
      for (int y = tile.top; y < tile.bottom; ++y)
        for (int x = tile.left; x < tile.right; ++x) {
          const std::size_t i = std::size_t(y - tile.top) * w + (x - tile.left);
          for (int k = 0; k < 3; ++k)
            v[(std::size_t(y) * 600 + x) * 3 + k] =
                ((colour[std::size_t(y - tile.top) * stride + (x - tile.left)] >> (8 * k)) & 0xFF) +
                (before ? before[4 * i + k] : 0);
        }
    };
  }
};

// Five passes on shifted front planes, each cleared, rendered and updated as a caller of the platform does;
// with `each`, called after every pass.
void five_passes(BatchScene& s, const std::function<void()>& each = {}) {
  for (int p = 0; p < 5; ++p) {
    const float dx = 0.0007f * float(p), dy = -0.0005f * float(p);
    s.viewport->SetPlane(-0.5f + dx, 0.5f + dx, -0.5f + dy, 0.5f + dy);
    ASSERT_EQ(s.render(), D3DRM_OK);
    if (each) each();
  }
}

}  // namespace

// A batch drawn with a sum sink hands each tile on once, after its last pass, with exactly the sums of the
// passes drawn one after the other, for any thread count; the tiles cover the viewport with sides that are
// multiples of the block asked for, and neither the surface nor the device's buffers change.
TEST(RenderBatch, SumsOfATileAfterItsLastPass) {
  BatchScene s;
  Sums one_by_one;
  five_passes(s, [&] { one_by_one.add(s); });
  for (int threads : {1, 3, 0}) {
    set_render_threads(threads);
    BatchScene b;
    const std::vector<std::uint8_t> before(b.surface->bits(), b.surface->bits() + b.surface->pitch() * 70);
    const std::vector<std::uint32_t> colours = b.device->colour_buffer();
    Sums batched;
    b.device->set_sum_sink(batched.sink(), 3);
    b.device->begin_batch();
    five_passes(b);
    EXPECT_TRUE(batched.tiles.empty());  // nothing drawn before the batch ends
    b.device->end_batch(true);
    EXPECT_TRUE(batched.v == one_by_one.v) << threads;
    long area = 0;
    for (const RECT& t : batched.tiles) {
      area += long(t.right - t.left) * (t.bottom - t.top);
      EXPECT_TRUE((t.right - t.left) % 3 == 0 || t.right == 600) << t.left << " " << t.right;
      EXPECT_TRUE((t.bottom - t.top) % 3 == 0 || t.bottom == 70) << t.top << " " << t.bottom;
    }
    EXPECT_EQ(area, 600L * 70);
    EXPECT_EQ(batched.pass_counts, std::vector<int>(batched.tiles.size(), 5));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), b.surface->bits()));
    EXPECT_TRUE(b.device->colour_buffer() == colours);
  }
  set_render_threads(0);
  // A render on its own is one pass, handed on without sums before it.
  BatchScene one;
  Sums single;
  one.device->set_sum_sink(single.sink());
  ASSERT_EQ(one.render(), D3DRM_OK);
  BatchScene plain;
  Sums drawn;
  ASSERT_EQ(plain.render(), D3DRM_OK);
  drawn.add(plain);
  EXPECT_TRUE(single.v == drawn.v);
  EXPECT_EQ(single.pass_counts, std::vector<int>(single.tiles.size(), 1));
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

// Passes whose front planes are moved by less than half a pixel share one set-up, clipped at the centred
// view's sides: a face reaching past every side of the viewport still covers each pixel in every pass,
// also along the edges.
TEST(RenderBatch, MovedPassesCoverTheViewportEdges) {
  Scene s(64, 40);
  s.root->SetSceneBackgroundRGB(0, 0, 0);
  add_quad(*s.add_mesh(0xFFFFFFFF), -2.0f, -2.0f, 2.0f, 2.0f, 1.5f);
  long least = 1 << 30;
  s.device->set_sum_sink(
      [&](const RECT& tile, const std::uint32_t* colour, int stride, const std::uint16_t* before, int passes) {
        EXPECT_EQ(passes, 4);
        const int w = tile.right - tile.left;
        for (int y = 0; y < tile.bottom - tile.top; ++y)
          for (int x = 0; x < w; ++x)
            least = std::min<long>(
                least, long(colour[std::size_t(y) * stride + x] & 0xFF) + before[(std::size_t(y) * w + x) * 4]);
      });
  s.device->begin_batch();
  for (const float dx : {0.45f, -0.45f})
    for (const float dy : {0.45f, -0.45f}) {
      const float px = 1.0f / 64;  // the plane's width per pixel
      s.viewport->SetPlane(-0.5f - dx * px, 0.5f - dx * px, -0.5f - dy * px, 0.5f - dy * px);
      ASSERT_EQ(s.render(), D3DRM_OK);
    }
  s.device->end_batch(true);
  EXPECT_EQ(least, 4 * 255);
}
