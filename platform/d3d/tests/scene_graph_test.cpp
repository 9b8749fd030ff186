/*
 * Checks frame transforms, mesh building, texture wraps and viewport limits, mostly against values
 * worked out by hand. The tests draw no scene: they read back matrices, texture coordinates, boxes
 * and error codes. Each test builds its own objects, and a ScopedFault makes the entry point it
 * names fail until its block ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/d3d/fault_hook.h"
#include "platform/d3d/retained_mode.h"

using namespace platform::d3d;

namespace {
void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}
// As a float this is not exactly a right angle, so its cosine is tiny but not zero; that is why
// turned points are compared with a tolerance.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
}  // namespace

TEST(Frame, TransformsComposeAsRowVectors) {
  std::shared_ptr<Direct3DRM> rm;
  ASSERT_EQ(Direct3DRMCreate(&rm), D3DRM_OK);
  std::shared_ptr<Frame> scene, parent, child;
  rm->CreateFrame(nullptr, &scene);
  rm->CreateFrame(scene, &parent);
  rm->CreateFrame(parent, &child);
  // Left-handed: a quarter turn about z takes x to y.
  parent->AddRotation(D3DRMCOMBINE_REPLACE, 0, 0, 1, kHalfPi);
  expect_near(parent->world().transform_point({1, 0, 0}), {0, 1, 0});
  // Scale, then rotations applied after one another, then the position.
  child->AddScale(D3DRMCOMBINE_REPLACE, 2, 2, 2);
  child->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, kHalfPi);  // (2,0,0) -> (0,2,0)
  child->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, kHalfPi);  // (0,2,0) -> (0,0,2)
  child->SetPosition(parent.get(), 1, 0, 0);
  // The position is added last and is neither scaled nor turned: (0, 0, 2) moves by 1 along x to
  // (1, 0, 2).
  expect_near(child->local().transform_point({1, 0, 0}), {1, 0, 2});
  // The parent's turn applies after the child's own transform.
  expect_near(child->world().transform_point({1, 0, 0}), {0, 1, 2});
  // Placing relative to the scene accounts for the parent.
  child->SetPosition(scene.get(), 5, 0, 0);
  // The parent is still turned by a quarter, so in its axes the child now sits at (0, -5, 0),
  // which the turn takes to (5, 0, 0).
  expect_near(child->world().transform_point({0, 0, 0}), {5, 0, 0});
  // Detaching keeps the frame; re-adding restores it.
  EXPECT_EQ(parent->DeleteChild(child.get()), D3DRM_OK);
  EXPECT_EQ(child->parent(), nullptr);
  // The first call already cut the link, so a second one finds no such child.
  EXPECT_EQ(parent->DeleteChild(child.get()), D3DRMERR_NOTFOUND);
  EXPECT_EQ(scene->AddChild(child), D3DRM_OK);
  EXPECT_EQ(child->parent(), scene.get());
  // The scene is the child's own ancestor; accepting it would make the walk up to the root
  // endless.
  EXPECT_EQ(child->AddChild(scene), D3DRMERR_BADVALUE);  // no cycles
  {
    ScopedFault f("CreateFrame", D3DRMERR_BADALLOC);
    std::shared_ptr<Frame> x;
    EXPECT_EQ(rm->CreateFrame(scene, &x), D3DRMERR_BADALLOC);
  }
}

TEST(MeshBuilder, FacesBoxTranslateScale) {
  MeshBuilder m;
  Box b;
  ASSERT_EQ(m.GetBox(&b), D3DRM_OK);  // an empty mesh: the origin
  expect_near(b.min, {0, 0, 0});
  expect_near(b.max, {0, 0, 0});
  const Vec3 v[4] = {{0, 0, 1}, {0, 1, 1}, {1, 1, 2}, {1, 0, 2}};
  const Vec3 n[2] = {{0, 0, -1}, {0, 1, 0}};
  // The corner count, then a vertex and normal index per corner, then 0 to end the list. The first
  // two corners use normal 0, the last two normal 1.
  const std::int32_t quad[] = {4, 0, 0, 1, 0, 2, 1, 3, 1, 0};
  ASSERT_EQ(m.AddFaces(4, v, 2, n, quad, std::size(quad)), D3DRM_OK);
  EXPECT_EQ(m.face_count(), 1u);
  // The quad is split into two triangles, 2 * 3 = 6 indices, while its 4 corners are stored once
  // and shared.
  EXPECT_EQ(m.triangles().size(), 6u);
  EXPECT_EQ(m.corners().size(), 4u);
  // Bad lists add nothing.
  const std::int32_t bad_index[] = {3, 0, 0, 1, 0, 4, 0, 0};
  // The second corner names normal 2, but two normals are numbered 0 and 1. In the list above,
  // vertex 4 is past the four given.
  const std::int32_t bad_normal[] = {3, 0, 0, 1, 2, 2, 0, 0};
  // Three whole corners, but the array ends without the closing 0.
  const std::int32_t unterminated[] = {3, 0, 0, 1, 0, 2, 0};
  const std::int32_t too_few[] = {2, 0, 0, 1, 0, 0};
  EXPECT_EQ(m.AddFaces(4, v, 2, n, bad_index, std::size(bad_index)), D3DRMERR_BADVALUE);
  EXPECT_EQ(m.AddFaces(4, v, 2, n, bad_normal, std::size(bad_normal)), D3DRMERR_BADVALUE);
  EXPECT_EQ(m.AddFaces(4, v, 2, n, unterminated, std::size(unterminated)), D3DRMERR_BADVALUE);
  EXPECT_EQ(m.AddFaces(4, v, 2, n, too_few, std::size(too_few)), D3DRMERR_BADVALUE);
  // A refused list must not leave its vertices behind either: the count is still that of the one
  // good call.
  EXPECT_EQ(m.vertex_count(), 4u);
  {
    ScopedFault f("AddFaces", D3DRMERR_BADALLOC);
    EXPECT_EQ(m.AddFaces(4, v, 2, n, quad, std::size(quad)), D3DRMERR_BADALLOC);
  }
  // The order matters. The low corner (0, 0, 1) moves to (1, 2, 4) and doubles to (2, 4, 8);
  // scaling first would give (1, 2, 5).
  m.Translate(1, 2, 3);
  m.Scale(2, 2, 2);
  m.GetBox(&b);
  expect_near(b.min, {2, 4, 8});
  expect_near(b.max, {4, 6, 10});
}

TEST(Wrap, FlatCylinderSphereAndChrome) {
  std::shared_ptr<Direct3DRM> rm;
  Direct3DRMCreate(&rm);
  std::shared_ptr<Frame> scene, title;
  rm->CreateFrame(nullptr, &scene);
  rm->CreateFrame(scene, &title);
  MeshBuilder m;
  const Vec3 v[3] = {{1, 2, 0}, {0, 1, 1}, {-1, 0, 0}};
  const Vec3 n[1] = {{0, 0, -1}};
  const std::int32_t tri[] = {3, 0, 0, 1, 0, 2, 0, 0};
  m.AddFaces(3, v, 1, n, tri, std::size(tri));
  std::shared_ptr<Wrap> w;
  // Flat: u, v from the wrap's x and y axes, scaled and offset.
  ASSERT_EQ(rm->CreateWrap(D3DRMWRAP_FLAT, title, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0.5f, 0.25f, 2, 3, &w), D3DRM_OK);
  w->Apply(&m);
  // Two floats are kept per vertex, so entries 0 and 1 belong to (1, 2, 0): u is 2.5 and v is
  // 6.25.
  EXPECT_FLOAT_EQ(m.uv()[0], 2 * 1 + 0.5f);
  EXPECT_FLOAT_EQ(m.uv()[1], 3 * 2 + 0.25f);
  // Cylinder: u is the angle about the up axis, v the height.
  rm->CreateWrap(D3DRMWRAP_CYLINDER, title, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, &w);
  w->Apply(&m);
  EXPECT_NEAR(m.uv()[2], 0.0f, 1e-6);    // (0, 1, 1) lies on the direction
  EXPECT_NEAR(m.uv()[4], -0.25f, 1e-6);  // (-1, 0, 0): a quarter turn the other way
  EXPECT_NEAR(m.uv()[3], 1.0f, 1e-6);
  rm->CreateWrap(D3DRMWRAP_SPHERE, title, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, &w);
  w->Apply(&m);
  // The third vertex (-1, 0, 0) has no height above the wrap's origin, so v is halfway between the
  // poles.
  EXPECT_NEAR(m.uv()[5], 0.5f, 1e-6);  // on the equator
  // Chrome follows the placed normals: turning the title turns the reflection.
  rm->CreateWrap(D3DRMWRAP_CHROME, scene, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, &w);
  // The mesh hangs on no frame here; the title passed in says how its normals are placed.
  w->ApplyRelative(title.get(), &m);
  const float u0 = m.uv()[0];
  title->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 0.5f);
  w->ApplyRelative(title.get(), &m);
  EXPECT_NE(m.uv()[0], u0);
  EXPECT_EQ(rm->CreateWrap(WrapType(4), title, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, &w), D3DRMERR_BADVALUE);
  // The direction and the up vector are both the y axis, which leaves no side axis to measure u
  // along.
  EXPECT_EQ(rm->CreateWrap(D3DRMWRAP_FLAT, title, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, &w), D3DRMERR_BADVALUE);
}

TEST(Viewport, PlanesFieldAndOrder) {
  std::shared_ptr<DirectDraw> dd;
  DirectDrawCreate(&dd);
  dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  SurfaceDesc d;
  d.width = 8;
  d.height = 8;
  d.format = format_bgrx32();
  std::shared_ptr<Surface> s;
  dd->CreateSurface(d, &s);
  std::shared_ptr<Direct3DRM> rm;
  Direct3DRMCreate(&rm);
  std::shared_ptr<Frame> scene, cam;
  rm->CreateFrame(nullptr, &scene);
  rm->CreateFrame(scene, &cam);
  std::shared_ptr<Device> dev;
  ASSERT_EQ(rm->CreateDeviceFromSurface(software_rgb_device(), dd.get(), s, &dev), D3DRM_OK);
  GUID unknown;
  unknown.bytes[0] = 1;
  std::shared_ptr<Device> none;
  EXPECT_EQ(rm->CreateDeviceFromSurface(unknown, dd.get(), s, &none), D3DRMERR_BADDEVICE);
  std::shared_ptr<Viewport> vp;
  // Nine columns do not fit on a surface eight wide.
  EXPECT_EQ(rm->CreateViewport(dev, cam, 0, 0, 9, 8, &vp), D3DRMERR_BADVALUE);
  ASSERT_EQ(rm->CreateViewport(dev, cam, 0, 0, 8, 8, &vp), D3DRM_OK);
  EXPECT_EQ(vp->SetFront(200), D3DRMERR_BADVALUE);  // behind the back plane
  EXPECT_EQ(vp->SetBack(0.5f), D3DRMERR_BADVALUE);  // in front of the front plane
  EXPECT_EQ(vp->SetFront(2), D3DRM_OK);
  EXPECT_EQ(vp->SetField(0.8f), D3DRM_OK);
  Plane p;
  vp->GetPlane(&p);
  // On a square viewport the field is half the side of the front plane, so 0.8 gives -0.8 to 0.8,
  // even with the front at distance 2.
  EXPECT_FLOAT_EQ(p.left, -0.8f);
  EXPECT_FLOAT_EQ(p.top, 0.8f);
  EXPECT_EQ(vp->SetPlane(-0.1f, 0.3f, -0.2f, 0.2f), D3DRM_OK);
  vp->GetPlane(&p);
  EXPECT_FLOAT_EQ(p.right, 0.3f);
  // Left 1 lies to the right of right 0, so the plane would have a negative width.
  EXPECT_EQ(vp->SetPlane(1, 0, 0, 1), D3DRMERR_BADVALUE);
  EXPECT_EQ(dev->SetShades(0), D3DRMERR_BADVALUE);
  // The right and bottom edges are exclusive: 8 is still inside an 8 x 8 surface, 9 is not.
  EXPECT_EQ(dev->ForceUpdate(0, 0, 9, 8), D3DRMERR_BADVALUE);
  EXPECT_EQ(dev->ForceUpdate(0, 0, 8, 8), D3DRM_OK);
}
