// Retained Mode scene objects of the stand-in that carry no geometry: lights, materials, textures made from
// surfaces, and texture wraps (flat, cylindrical, spherical, chrome) that compute a mesh's texture
// coordinates. Created through Direct3DRM (retained_mode.h); shared between frames and mesh builders.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/d3d_result.h"
#include "platform/d3d/math3d.h"
#include "platform/d3d/surface.h"

namespace platform::d3d {

class Frame;
class MeshBuilder;

struct ColourF {
  float r = 0, g = 0, b = 0;
};

enum LightType { D3DRMLIGHT_AMBIENT = 0, D3DRMLIGHT_POINT = 1, D3DRMLIGHT_SPOT = 2, D3DRMLIGHT_DIRECTIONAL = 3 };

class Light {
 public:
  Light(LightType type, ColourF colour) : type_(type), colour_(colour) {}
  HRESULT SetType(LightType type);
  HRESULT SetColorRGB(float r, float g, float b);
  LightType type() const { return type_; }
  ColourF colour() const { return colour_; }

 private:
  LightType type_;
  ColourF colour_;
};

class Material {
 public:
  explicit Material(float power) : power_(power) {}
  HRESULT SetPower(float power);
  HRESULT SetSpecular(float r, float g, float b);
  float power() const { return power_; }
  ColourF specular() const { return specular_; }

 private:
  float power_;
  ColourF specular_{1, 1, 1};
};

// Texels are copied from the surface when the texture is made, as 0xAARRGGBB.
class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint32_t> texels)
      : width_(width), height_(height), texels_(std::move(texels)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint32_t* texels() const { return texels_.data(); }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> texels_;
};

enum WrapType { D3DRMWRAP_FLAT = 0, D3DRMWRAP_CYLINDER = 1, D3DRMWRAP_SPHERE = 2, D3DRMWRAP_CHROME = 3 };

struct WrapParams {
  WrapType type = D3DRMWRAP_FLAT;
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  Vec3 up{0, 1, 0};
  float ou = 0, ov = 0, su = 1, sv = 1;
};

class Wrap {
 public:
  Wrap(const WrapParams& p, std::shared_ptr<Frame> reference) : p_(p), reference_(std::move(reference)) {}
  // Texture coordinates from the mesh's own coordinates in the wrap's space.
  HRESULT Apply(MeshBuilder* mesh);
  // The same with the mesh placed by `frame` and the wrap given in its reference frame; chrome reflects the
  // viewing direction (+z of the reference frame) about the placed normals.
  HRESULT ApplyRelative(Frame* frame, MeshBuilder* mesh);
  const WrapParams& params() const { return p_; }

 private:
  HRESULT apply(const Matrix4& to_wrap_space, MeshBuilder* mesh);
  WrapParams p_;
  std::shared_ptr<Frame> reference_;
};

}  // namespace platform::d3d
