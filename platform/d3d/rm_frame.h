// Retained Mode frames of the stand-in: a hierarchy with one transform per frame relative to its parent
// (row vectors: world = local * parent's world), child frames, visuals (mesh builders), lights, and for the
// scene root its background colour and image. Combine rules as on the platform: replace, before, after.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d/d3d_result.h"
#include "platform/d3d/math3d.h"
#include "platform/d3d/rm_objects.h"

namespace platform::d3d {

enum CombineType { D3DRMCOMBINE_REPLACE = 0, D3DRMCOMBINE_BEFORE = 1, D3DRMCOMBINE_AFTER = 2 };

class Frame : public std::enable_shared_from_this<Frame> {
 public:
  HRESULT AddChild(const std::shared_ptr<Frame>& child);
  HRESULT DeleteChild(Frame* child);
  HRESULT AddVisual(const std::shared_ptr<MeshBuilder>& visual);
  HRESULT DeleteVisual(MeshBuilder* visual);
  HRESULT AddLight(const std::shared_ptr<Light>& light);
  HRESULT DeleteLight(Light* light);

  // Places the frame's origin at (x, y, z) in `reference`'s coordinates (null: the parent's).
  HRESULT SetPosition(Frame* reference, float x, float y, float z);
  HRESULT AddScale(CombineType combine, float x, float y, float z);
  HRESULT AddRotation(CombineType combine, float x, float y, float z, float theta);
  HRESULT AddTransform(CombineType combine, const Matrix4& m);

  HRESULT SetSceneBackgroundRGB(float r, float g, float b);
  HRESULT SetSceneBackgroundImage(std::shared_ptr<Texture> texture);

  const Matrix4& local() const { return local_; }
  Matrix4 world() const;
  Frame* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Frame>>& children() const { return children_; }
  const std::vector<std::shared_ptr<MeshBuilder>>& visuals() const { return visuals_; }
  const std::vector<std::shared_ptr<Light>>& lights() const { return lights_; }
  ColourF background() const { return background_; }
  const std::shared_ptr<Texture>& background_image() const { return background_image_; }
  ~Frame();

 private:
  void combine(CombineType combine, const Matrix4& m);
  Matrix4 local_;
  Frame* parent_ = nullptr;
  std::vector<std::shared_ptr<Frame>> children_;
  std::vector<std::shared_ptr<MeshBuilder>> visuals_;
  std::vector<std::shared_ptr<Light>> lights_;
  ColourF background_;
  std::shared_ptr<Texture> background_image_;
};

}  // namespace platform::d3d
