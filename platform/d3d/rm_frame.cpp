/*
 * Keeps the frame hierarchy and the transform of each frame within its parent. Ownership runs
 * downwards: a parent shares ownership of its children, visuals and lights, while a child holds
 * only a bare pointer back, so every change of the tree has to keep child list and parent pointer
 * in step. Transform calls edit the local matrix alone, and world() multiplies up the chain afresh
 * on each call, so moving a parent moves its descendants without any update.
 */
#include "platform/d3d/rm_frame.h"

#include <algorithm>

#include "platform/d3d/fault_hook.h"

namespace platform::d3d {

Frame::~Frame() {
  // A child can outlive its parent through another shared pointer, and its back pointer would then
  // dangle; it becomes a root instead.
  for (auto& c : children_) c->parent_ = nullptr;
}

HRESULT Frame::AddChild(const std::shared_ptr<Frame>& child) {
  if (!child || child.get() == this) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("AddChild"); hr != DD_OK) return hr;
  for (Frame* p = this; p; p = p->parent_)
    if (p == child.get()) return D3DRMERR_BADVALUE;  // would make a cycle
  if (child->parent_ == this) return D3DRM_OK;
  // The argument may refer to the very pointer stored in the old parent's list, which DeleteChild
  // erases. This copy keeps the frame alive until it is in the new list.
  std::shared_ptr<Frame> keep = child;
  if (child->parent_) child->parent_->DeleteChild(child.get());
  child->parent_ = this;
  children_.push_back(keep);
  return D3DRM_OK;
}

HRESULT Frame::DeleteChild(Frame* child) {
  if (HRESULT hr = check_fault("DeleteChild"); hr != DD_OK) return hr;
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return D3DRMERR_NOTFOUND;
  (*it)->parent_ = nullptr;
  // The erase may release the last reference and destroy the child, which is why its parent
  // pointer is cleared beforehand.
  children_.erase(it);
  return D3DRM_OK;
}

HRESULT Frame::AddVisual(const std::shared_ptr<MeshBuilder>& visual) {
  if (!visual) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("AddVisual"); hr != DD_OK) return hr;
  visuals_.push_back(visual);
  return D3DRM_OK;
}

HRESULT Frame::DeleteVisual(MeshBuilder* visual) {
  if (HRESULT hr = check_fault("DeleteVisual"); hr != DD_OK) return hr;
  auto it = std::find_if(visuals_.begin(), visuals_.end(), [&](const auto& v) { return v.get() == visual; });
  if (it == visuals_.end()) return D3DRMERR_NOTFOUND;
  visuals_.erase(it);
  return D3DRM_OK;
}

HRESULT Frame::AddLight(const std::shared_ptr<Light>& light) {
  if (!light) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("AddLight"); hr != DD_OK) return hr;
  lights_.push_back(light);
  return D3DRM_OK;
}

HRESULT Frame::DeleteLight(Light* light) {
  auto it = std::find_if(lights_.begin(), lights_.end(), [&](const auto& l) { return l.get() == light; });
  if (it == lights_.end()) return D3DRMERR_NOTFOUND;
  lights_.erase(it);
  return D3DRM_OK;
}

Matrix4 Frame::world() const {
  Matrix4 m = local_;
  // The order matters: own matrix first, then each ancestor outwards. A child at (1, 0, 0) under
  // an unrotated, unscaled parent at (0, 0, 5) ends up at (1, 0, 5).
  for (const Frame* p = parent_; p; p = p->parent_) m = m * p->local_;
  return m;
}

HRESULT Frame::SetPosition(Frame* reference, float x, float y, float z) {
  if (HRESULT hr = check_fault("SetPosition"); hr != DD_OK) return hr;
  Vec3 p{x, y, z};
  if (reference && reference != parent_) {
    // From the reference's coordinates into the parent's.
    p = reference->world().transform_point(p);
    if (parent_) p = parent_->world().affine_inverse().transform_point(p);
  }
  // Only the translation row changes; rotation and scale stay. With an untransformed root as
  // reference and a parent moved to (0, 0, 5), the position (0, 0, -8) is stored as (0, 0, -13).
  local_.m[3][0] = p.x;
  local_.m[3][1] = p.y;
  local_.m[3][2] = p.z;
  return D3DRM_OK;
}

// Before applies m in the frame's own coordinates, after in the parent's. For a frame at (5, 0,
// 0), a rotation put before turns it on the spot, while one put after swings it around the
// parent's origin.
void Frame::combine(CombineType c, const Matrix4& m) {
  if (c == D3DRMCOMBINE_REPLACE) local_ = m;
  else if (c == D3DRMCOMBINE_BEFORE) local_ = m * local_;
  else local_ = local_ * m;
}

HRESULT Frame::AddScale(CombineType c, float x, float y, float z) {
  if (HRESULT hr = check_fault("AddScale"); hr != DD_OK) return hr;
  combine(c, Matrix4::scaling(x, y, z));
  return D3DRM_OK;
}

HRESULT Frame::AddRotation(CombineType c, float x, float y, float z, float theta) {
  if (HRESULT hr = check_fault("AddRotation"); hr != DD_OK) return hr;
  if (x == 0 && y == 0 && z == 0) return D3DRMERR_BADVALUE;
  combine(c, Matrix4::rotation({x, y, z}, theta));
  return D3DRM_OK;
}

HRESULT Frame::AddTransform(CombineType c, const Matrix4& m) {
  if (HRESULT hr = check_fault("AddTransform"); hr != DD_OK) return hr;
  combine(c, m);
  return D3DRM_OK;
}

HRESULT Frame::SetSceneBackgroundRGB(float r, float g, float b) {
  if (HRESULT hr = check_fault("SetSceneBackgroundRGB"); hr != DD_OK) return hr;
  background_ = {r, g, b};
  return D3DRM_OK;
}

HRESULT Frame::SetSceneBackgroundImage(std::shared_ptr<Texture> texture) {
  if (HRESULT hr = check_fault("SetSceneBackgroundImage"); hr != DD_OK) return hr;
  background_image_ = std::move(texture);
  return D3DRM_OK;
}

}  // namespace platform::d3d
