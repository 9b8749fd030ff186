#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/d3d/fault_hook.h"
#include "platform/d3d/rasterizer.h"
#include "platform/d3d/tests/scene_fixture.h"
#include "platform/d3d/thread_pool.h"

using namespace d3dtest;

namespace {

int count_colour(const Scene& s, Rgb8 c) {
  int n = 0;
  for (int y = 0; y < s.surface->height(); ++y)
    for (int x = 0; x < s.surface->width(); ++x) {
      const Rgb8 p = s.pixel(x, y);
      n += p.r == c.r && p.g == c.g && p.b == c.b;
    }
  return n;
}

void add_triangle(MeshBuilder& m, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 v[3] = {a, b, c};
  const Vec3 n[1] = {{0, 0, -1}};
  const std::int32_t data[] = {3, 0, 0, 1, 0, 2, 0, 0};
  ASSERT_EQ(m.AddFaces(3, v, 1, n, data, std::size(data)), D3DRM_OK);
}

// A side x side texture of 32-bit texels, painted by paint(surface).
template <typename Paint>
std::shared_ptr<Texture> make_texture(Scene& s, int side, Paint paint) {
  SurfaceDesc d;
  d.width = side;
  d.height = side;
  d.format = format_bgrx32();
  std::shared_ptr<Surface> ts;
  s.dd->CreateSurface(d, &ts);
  paint(*ts);
  std::shared_ptr<Texture> tex;
  s.rm->CreateTextureFromSurface(ts.get(), &tex);
  return tex;
}

}  // namespace

// Two triangles sharing a diagonal, each half transparent over black: with the top-left rule every pixel is
// drawn exactly once, so no pixel shows a double blend and none is left black.
TEST(Rasterizer, FillRuleCoversEachPixelOnce) {
  Scene s(37, 23);
  auto m = s.add_mesh(0x80FF0000);
  add_quad(*m, -2.0f, -2.0f, 2.0f, 2.0f, 4.0f);  // a 90-degree view: the quad fills the larger side
  auto m2 = s.add_mesh(0x80FF0000);
  // A quad that ends exactly on pixel boundaries inside the view, in 16 pieces sharing edges.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      add_quad(*m2, -0.25f + i * 0.125f, -0.25f + j * 0.125f, -0.125f + i * 0.125f, -0.125f + j * 0.125f, 2.0f);
  ASSERT_EQ(s.render(), D3DRM_OK);
  // The first quad spans 37 pixels across and 37 down, so it covers the whole 37 x 23 view once.
  int once = 0, twice = 0, other = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const int r = s.pixel(x, y).r;
      if (r == 128) ++once;
      else if (r == 192) ++twice;  // drawn by the second mesh over the first
      else ++other;
    }
  EXPECT_EQ(other, 0);
  // The pieces together span x / z in [-0.125, 0.125]: pixel centres 14.5 to 22.5 across, 7.5 to 15.5 down.
  EXPECT_EQ(twice, 81);
  EXPECT_EQ(s.pixel(14, 7).r, 192);
  EXPECT_EQ(s.pixel(13, 7).r, 128);
  EXPECT_EQ(once + twice, 37 * 23);
}

TEST(Rasterizer, CullsCounterClockwiseFacesAndTestsDepth) {
  Scene s(32, 32);
  auto m = s.add_mesh(0xFF00FF00);
  add_triangle(*m, {-0.2f, -0.2f, 1}, {0.2f, -0.2f, 1}, {0, 0.2f, 1});  // counter-clockwise: culled
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_EQ(count_colour(s, {0, 255, 0}), 0);
  // Far red drawn after near blue: blue stays in front where they overlap.
  auto near = s.add_mesh(0xFF0000FF);
  add_quad(*near, -0.2f, -0.2f, 0.2f, 0.2f, 2.0f);
  auto far = s.add_mesh(0xFFFF0000);
  add_quad(*far, -3.0f, -3.0f, 3.0f, 3.0f, 4.0f);
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_EQ(s.pixel(16, 16).b, 255);
  EXPECT_EQ(s.pixel(16, 16).r, 0);
  EXPECT_EQ(s.pixel(1, 1).r, 255);
}

TEST(Rasterizer, ClipsAgainstFrontAndBackPlanes) {
  Scene s(32, 32);
  s.viewport->SetBack(10);
  auto m = s.add_mesh(0xFFFFFFFF);
  // A floor from behind the camera to beyond the back plane.
  const Vec3 v[4] = {{-5, -1, -5}, {-5, -1, 50}, {5, -1, 50}, {5, -1, -5}};
  const Vec3 n[1] = {{0, 1, 0}};
  const std::int32_t data[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
  ASSERT_EQ(m->AddFaces(4, v, 1, n, data, std::size(data)), D3DRM_OK);
  ASSERT_EQ(s.render(), D3DRM_OK);
  // The bottom row is floor; the horizon is where the back plane cuts it (y = -1 at z = 10: 1.6 px below).
  EXPECT_EQ(s.pixel(16, 31).r, 255);
  EXPECT_EQ(s.pixel(16, 16).r, 0);
  EXPECT_EQ(s.pixel(16, 19).r, 255);
  EXPECT_EQ(s.pixel(16, 17).r, 0);
}

TEST(Rasterizer, PerspectiveCorrectTexture) {
  Scene s(64, 64);
  // Texture: left half black, right half white.
  SurfaceDesc d;
  d.width = 2;
  d.height = 1;
  d.format = format_bgrx32();
  std::shared_ptr<Surface> ts;
  ASSERT_EQ(s.dd->CreateSurface(d, &ts), DD_OK);
  std::memset(ts->bits() + 4, 0xFF, 4);
  std::shared_ptr<Texture> tex;
  ASSERT_EQ(s.rm->CreateTextureFromSurface(ts.get(), &tex), D3DRM_OK);
  auto m = s.add_mesh(0xFFFFFFFF);
  // A quad receding to the right: x from -1 at z 2 to 1 at z 6.
  const Vec3 v[4] = {{-1, -0.2f, 2}, {-1, 0.2f, 2}, {1, 0.2f, 6}, {1, -0.2f, 6}};
  const Vec3 n[1] = {{0, 0, -1}};
  const std::int32_t data[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
  ASSERT_EQ(m->AddFaces(4, v, 1, n, data, std::size(data)), D3DRM_OK);
  m->SetTextureCoordinates(0, 0, 0);
  m->SetTextureCoordinates(1, 0, 0);
  m->SetTextureCoordinates(2, 1, 0);
  m->SetTextureCoordinates(3, 1, 0);
  m->SetTexture(tex);
  m->SetPerspective(true);
  ASSERT_EQ(s.render(), D3DRM_OK);
  // u = 0.5 is the quad's middle (0, y, 4): screen x = 32. Linear interpolation would put it at the
  // middle between the screen edges of the quad (x -0.5 -> 0, x 1/6 -> ~42.7), i.e. near 21.
  int first_white = -1;
  for (int x = 0; x < 64; ++x)
    if (s.pixel(x, 32).r == 255) {
      first_white = x;
      break;
    }
  EXPECT_NEAR(first_white, 32, 1);
}

TEST(Rasterizer, NearestAndBilinearFiltering) {
  for (TextureQuality q : {D3DRMTEXTURE_NEAREST, D3DRMTEXTURE_LINEAR}) {
    Scene s(64, 64);
    s.device->SetTextureQuality(q);
    auto tex = make_texture(s, 2, [](Surface& ts) {
      for (int y = 0; y < 2; ++y) std::memset(ts.bits() + y * ts.pitch() + 4, 0xFF, 4);
    });
    auto m = s.add_mesh(0xFFFFFFFF);
    add_quad(*m, -0.5f, -0.5f, 0.5f, 0.5f, 1);
    m->SetTextureCoordinates(0, 0, 1);
    m->SetTextureCoordinates(1, 0, 0);
    m->SetTextureCoordinates(2, 1, 0);
    m->SetTextureCoordinates(3, 1, 1);
    m->SetTexture(tex);
    ASSERT_EQ(s.render(), D3DRM_OK);
    // Nearest: a hard edge in the middle; linear: a ramp through the middle texel centres.
    const int mid = s.pixel(24, 10).r;
    if (q == D3DRMTEXTURE_NEAREST) {
      EXPECT_EQ(mid, 0);
      EXPECT_EQ(s.pixel(40, 10).r, 255);
    } else {
      EXPECT_GT(mid, 60);
      EXPECT_LT(mid, 200);
    }
  }
}

TEST(Rasterizer, DirectionalPointAndAmbientLighting) {
  Scene s(16, 16);
  s.device->SetQuality(D3DRMRENDER_GOURAUD);
  std::shared_ptr<Light> ambient, sun;
  s.rm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.2f, 0.2f, 0.2f, &ambient);
  s.root->AddLight(ambient);
  std::shared_ptr<Frame> lf;
  s.rm->CreateFrame(s.root, &lf);
  s.rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.5f, 0.5f, 0.5f, &sun);
  lf->AddLight(sun);  // shines along +z: straight onto a face looking at the camera
  auto m = s.add_mesh(0xFF8040FF);
  add_quad(*m, -1, -1, 1, 1, 1);
  ASSERT_EQ(s.render(), D3DRM_OK);
  Rgb8 p = s.pixel(8, 8);
  EXPECT_NEAR(p.r, 0x80 * 0.7, 1);
  EXPECT_NEAR(p.g, 0x40 * 0.7, 1);
  EXPECT_NEAR(p.b, 255 * 0.7, 1);
  // Turned away, only the ambient light remains.
  lf->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 3.14159265f);
  ASSERT_EQ(s.render(), D3DRM_OK);
  p = s.pixel(8, 8);
  EXPECT_NEAR(p.b, 255 * 0.2, 1);
  // A point light near one corner: per-vertex lighting makes that side brighter.
  sun->SetType(D3DRMLIGHT_POINT);
  lf->SetPosition(s.root.get(), -1, -1, 0.5f);
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_GT(s.pixel(0, 15).b, s.pixel(15, 0).b + 20);
  // Flat shading: each triangle takes the lighting of its first corner, where Gouraud shading varies.
  EXPECT_NE(s.pixel(1, 1).b, s.pixel(5, 5).b);
  s.device->SetQuality(D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID);
  // The quad's diagonal runs along x + y = 16 on screen; each side is one triangle.
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_EQ(s.pixel(1, 1).b, s.pixel(5, 5).b);
  EXPECT_EQ(s.pixel(14, 14).b, s.pixel(10, 10).b);
  s.device->SetQuality(D3DRMRENDER_GOURAUD);
  // A material's highlight adds white where light and view meet the normal.
  lf->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 0.0001f);
  sun->SetType(D3DRMLIGHT_DIRECTIONAL);
  std::shared_ptr<Material> mat;
  s.rm->CreateMaterial(8, &mat);
  m->SetMaterial(mat);
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_GT(s.pixel(8, 8).r, 0x80 * 0.7 + 20);
}

TEST(Rasterizer, WireframeFlatAndBackgroundImage) {
  Scene s(32, 32);
  s.root->SetSceneBackgroundRGB(0, 0, 1);
  auto m = s.add_mesh(0xFFFFFFFF);
  add_quad(*m, -0.25f, -0.25f, 0.25f, 0.25f, 1);
  s.device->SetQuality(D3DRMSHADE_FLAT | D3DRMFILL_WIREFRAME);
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_EQ(s.pixel(16, 16).b, 255);  // inside stays background
  EXPECT_EQ(s.pixel(16, 16).r, 0);
  EXPECT_GT(count_colour(s, {255, 255, 255}), 40);  // the outline
  // A background image is stretched over the viewport.
  SurfaceDesc d;
  d.width = 2;
  d.height = 1;
  d.format = format_bgrx32();
  std::shared_ptr<Surface> ts;
  s.dd->CreateSurface(d, &ts);
  ts->bits()[2] = 0xFF;  // left texel red
  std::shared_ptr<Texture> tex;
  s.rm->CreateTextureFromSurface(ts.get(), &tex);
  s.root->SetSceneBackgroundImage(tex);
  s.device->SetQuality(D3DRMSHADE_FLAT | D3DRMFILL_SOLID);
  ASSERT_EQ(s.render(), D3DRM_OK);
  EXPECT_EQ(s.pixel(2, 2).r, 255);
  EXPECT_EQ(s.pixel(30, 2).r, 0);
}

TEST(Rasterizer, SixteenBitTargetsAndDither) {
  for (const PixelFormat& f : {format_565(), format_555()}) {
    Scene s(16, 16, f);
    auto m = s.add_mesh(0xFF808080);
    add_quad(*m, -1, -1, 1, 1, 1);
    ASSERT_EQ(s.render(), D3DRM_OK);
    EXPECT_EQ(s.pixel(3, 3).r, 128);
    s.device->SetDither(true);
    ASSERT_EQ(s.render(), D3DRM_OK);
    EXPECT_GE(s.pixel(3, 3).r, 128);
  }
}

TEST(Rasterizer, SameResultForAnyThreadCount) {
  auto draw = [](int threads) {
    set_render_threads(threads);
    Scene s(300, 200);
    s.device->SetQuality(D3DRMRENDER_GOURAUD);
    std::shared_ptr<Light> sun;
    s.rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &sun);
    std::shared_ptr<Frame> lf;
    s.rm->CreateFrame(s.root, &lf);
    lf->AddRotation(D3DRMCOMBINE_REPLACE, 1, 1, 0, 0.6f);
    lf->AddLight(sun);
    auto m = s.add_mesh(0xC0FFA040);
    // Many overlapping, half-transparent slivers: order matters, so any reordering would show.
    for (int i = 0; i < 9000; ++i) {
      const float a = float(i) * 0.0137f, r = 0.05f + float(i % 97) * 0.004f;
      const float cx = std::cos(a) * r, cy = std::sin(a) * r;
      add_quad(*m, cx - 0.02f, cy - 0.015f, cx + 0.03f, cy + 0.01f, 1.0f + float(i % 5) * 0.01f);
    }
    s.object->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 0.3f);
    s.object->SetPosition(s.root.get(), 0, 0, 0.3f);
    EXPECT_EQ(s.render(), D3DRM_OK);
    return std::vector<std::uint8_t>(s.surface->bits(), s.surface->bits() + s.surface->pitch() * 200);
  };
  const auto one = draw(1), many = draw(7);
  set_render_threads(0);
  EXPECT_TRUE(one == many);
}

// The span filler and the corner lighting step four pixels or corners, or as many as the processor holds;
// each pixel's value is the same either way, in every mode (flat or Gouraud, lit with a highlight,
// textured, blended) and at tile edges.
TEST(Rasterizer, SameResultForAnyFillWidth) {
  auto draw = [](int lanes, std::uint32_t quality) {
    set_fill_lanes(lanes);
    Scene s(300, 120);
    s.device->SetQuality(quality);
    s.device->SetTextureQuality(D3DRMTEXTURE_LINEAR);
    std::shared_ptr<Light> lamp;
    s.rm->CreateLightRGB(D3DRMLIGHT_POINT, 1, 0.9f, 0.8f, &lamp);
    std::shared_ptr<Frame> lf;
    s.rm->CreateFrame(s.root, &lf);
    lf->SetPosition(s.root.get(), -0.3f, 0.2f, 0.2f);
    lf->AddLight(lamp);
    std::shared_ptr<Material> mat;
    s.rm->CreateMaterial(6, &mat);
    auto glass = s.add_mesh(0xB0FF8040);
    glass->SetMaterial(mat);
    for (int i = 0; i < 400; ++i) {
      const float a = float(i) * 0.31f, r = 0.1f + float(i % 37) * 0.02f;
      add_quad(*glass, std::cos(a) * r - 0.2f, std::sin(a) * r * 0.4f, std::cos(a) * r + 0.05f * float(i % 7),
               std::sin(a) * r * 0.4f + 0.03f, 1.0f + float(i % 3) * 0.01f);
    }
    auto tex = make_texture(s, 4, [](Surface& ts) {
      for (int i = 0; i < 4 * ts.pitch(); ++i) ts.bits()[i] = std::uint8_t(i * 37);
    });
    auto tiles = s.add_mesh(0xFFFFFFFF);
    add_quad(*tiles, -1.2f, -0.5f, 1.2f, 0.1f, 1.05f);
    for (int k = 0; k < 4; ++k) tiles->SetTextureCoordinates(k, float(k / 2) * 3.0f, float((k + 1) % 4 / 2) * 1.5f);
    tiles->SetTexture(tex);
    tiles->SetPerspective(true);
    s.object->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 0.4f);
    EXPECT_EQ(s.render(), D3DRM_OK);
    return std::vector<std::uint8_t>(s.surface->bits(), s.surface->bits() + s.surface->pitch() * 120);
  };
  for (std::uint32_t quality :
       {std::uint32_t(D3DRMRENDER_GOURAUD), std::uint32_t(D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID)}) {
    const auto four = draw(4, quality), widest = draw(0, quality);
    EXPECT_TRUE(four == widest) << quality;
  }
  set_fill_lanes(0);
}

// Finite coordinates far past any sane scene, as damaged titles once brought them: a side wall from in front
// of the eye to 1e10, corners at 3e38, a front plane of 1e-30, a negative material power and texture
// coordinates past any integer. Every fill mode survives them, and the sane quad beside them is still drawn.
TEST(Rasterizer, SurvivesExtremeFiniteCoordinates) {
  struct Case {
    const char* what;
    Vec3 a, b, c;
    float front = 1, back = 3e38f;
  };
  const Case cases[] = {
      {"side wall to 1e10", {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 1e10f}, {0.5f, -0.5f, 1e10f}},
      // Two faces of a title extruded by 1e10, as its camera saw them: clipped at the front plane, their
      // corner came out with w = 0.
      {"wall through the eye",
       {-2.64106f, -0.335331f, -8e8f},
       {-3.20261f, -0.335331f, -8e8f},
       {-3.20261f, -0.335331f, 8e8f},
       0.01f,
       8e8f},
      {"wall through the eye, other half",
       {-3.20261f, -0.335331f, -8e8f},
       {-2.66973f, 0.345078f, -8e8f},
       {-2.66973f, 0.345078f, 8e8f},
       0.01f,
       8e8f},
      {"wall from 1e10 behind the eye", {-1, -1, -1e10f}, {-1, 1, 1e10f}, {1, -1, 1e10f}},
      {"corners at 3e38", {-3e38f, -1, 2}, {0, 3e38f, 2}, {3e38f, -1, 2}},
      {"depths of 3e38", {-1, -1, 3e38f}, {0, 1, 2}, {1, -1, -3e38f}},
      {"front plane of 1e-30", {-1, -1, 1e-29f}, {-0.9f, 1, 1e-30f}, {-0.8f, -1, 2e-30f}, 1e-30f},
  };
  const std::uint32_t qualities[] = {D3DRMRENDER_GOURAUD, D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID,
                                     D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_WIREFRAME,
                                     D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_POINTS};
  for (const Case& c : cases)
    for (std::uint32_t quality : qualities) {
      SCOPED_TRACE(::testing::Message() << c.what << ", quality " << quality);
      Scene s(64, 48);
      s.device->SetQuality(quality);
      s.viewport->SetBack(c.back);
      s.viewport->SetFront(c.front);
      s.viewport->SetField(c.front * 0.41421356f);  // 45 degrees
      std::shared_ptr<Light> lamp;
      s.rm->CreateLightRGB(D3DRMLIGHT_POINT, 1, 1, 1, &lamp);
      std::shared_ptr<Frame> lf;
      s.rm->CreateFrame(s.root, &lf);
      lf->SetPosition(s.root.get(), 0, 0, 1e-3f);
      lf->AddLight(lamp);
      std::shared_ptr<Material> mat;
      s.rm->CreateMaterial(-40, &mat);
      auto extreme = s.add_mesh(0xFFFFFFFF);
      extreme->SetMaterial(mat);
      const Vec3 v[3] = {c.a, c.b, c.c};
      const Vec3 n[1] = {{0, 0, -1}};
      const std::int32_t data[] = {3, 0, 0, 1, 0, 2, 0, 0};
      ASSERT_EQ(extreme->AddFaces(3, v, 1, n, data, std::size(data)), D3DRM_OK);
      for (int k = 0; k < 3; ++k) extreme->SetTextureCoordinates(k, 3e38f * float(k - 1), 1e20f);
      extreme->SetTexture(make_texture(s, 4, [](Surface&) {}));
      extreme->SetPerspective(true);
      auto sane = s.add_mesh(0xFF00FF00);
      add_quad(*sane, 0.5f, -0.5f, 1, 0.5f, 2);
      EXPECT_EQ(s.render(), D3DRM_OK);
      int green = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) green += s.pixel(x, y).g > 0 && s.pixel(x, y).r == 0;
      // (Past a front plane of 1e-30 every depth rounds to the far end, so nothing is drawn there.)
      if ((quality & D3DRMFILL_MASK) == D3DRMFILL_SOLID && c.front == 1) {
        EXPECT_GT(green, 0);
      }
    }
}

TEST(Rasterizer, RenderRefusesLockedAndLostSurfaces) {
  Scene s(8, 8);
  SurfaceDesc d;
  s.surface->Lock(nullptr, &d, 0);
  EXPECT_EQ(s.viewport->Render(s.root.get()), DDERR_SURFACEBUSY);
  s.surface->Unlock();
  s.surface->lose();
  EXPECT_EQ(s.viewport->Render(s.root.get()), DDERR_SURFACELOST);
  s.surface->Restore();
  ScopedFault f("Viewport::Render", D3DRMERR_BADVALUE);
  EXPECT_EQ(s.viewport->Render(s.root.get()), D3DRMERR_BADVALUE);
}
