/*
 * Stores light and material settings and computes a mesh's texture coordinates from a wrap. Each
 * setter asks the fault hook first, so a refused call leaves the old value. Both public wrap calls
 * end in one private routine and differ only in the matrix that carries the mesh into the wrap's
 * space. That routine writes one coordinate pair per vertex back into the mesh.
 */
#include "platform/d3d/rm_objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/d3d/fault_hook.h"
#include "platform/d3d/rm_frame.h"
#include "platform/d3d/rm_mesh_builder.h"

namespace platform::d3d {

HRESULT Light::SetType(LightType type) {
  if (HRESULT hr = check_fault("Light::SetType"); hr != DD_OK) return hr;
  type_ = type;
  return D3DRM_OK;
}

HRESULT Light::SetColorRGB(float r, float g, float b) {
  if (HRESULT hr = check_fault("Light::SetColorRGB"); hr != DD_OK) return hr;
  colour_ = {r, g, b};
  return D3DRM_OK;
}

HRESULT Material::SetPower(float power) {
  if (HRESULT hr = check_fault("Material::SetPower"); hr != DD_OK) return hr;
  power_ = power;
  return D3DRM_OK;
}

HRESULT Material::SetSpecular(float r, float g, float b) {
  if (HRESULT hr = check_fault("Material::SetSpecular"); hr != DD_OK) return hr;
  specular_ = {r, g, b};
  return D3DRM_OK;
}

HRESULT Wrap::Apply(MeshBuilder* mesh) {
  if (!mesh) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("Wrap::Apply"); hr != DD_OK) return hr;
  return apply(Matrix4::identity(), mesh);
}

HRESULT Wrap::ApplyRelative(Frame* frame, MeshBuilder* mesh) {
  if (!mesh || !frame) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("Wrap::ApplyRelative"); hr != DD_OK) return hr;
  // Mesh to world, then world to reference. With no reference frame the wrap is taken as given in
  // world space.
  Matrix4 m = frame->world();
  if (reference_) m = m * reference_->world().affine_inverse();
  return apply(m, mesh);
}

HRESULT Wrap::apply(const Matrix4& to_reference, MeshBuilder* mesh) {
  const Vec3 z = normalize(p_.direction);
  Vec3 x = normalize(cross(p_.up, z));
  if (length(x) == 0) return D3DRMERR_BADVALUE;  // up parallel to the direction
  const Vec3 y = cross(z, x);
  const auto& verts = mesh->vertices();
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  // Chrome depends on directions alone, so the wrap's origin plays no part here.
  if (p_.type == D3DRMWRAP_CHROME) {
    // Per vertex the sum of its corner normals, placed into the reference frame.
    std::vector<Vec3> sum(verts.size());
    for (const Corner& c : mesh->corners()) sum[c.vertex] = sum[c.vertex] + mesh->normals()[c.normal];
    for (std::size_t i = 0; i < verts.size(); ++i) {
      const Vec3 n = normalize(to_reference.transform_vector(sum[i]));
      const Vec3 nw{dot(n, x), dot(n, y), dot(n, z)};
      const Vec3 d{0, 0, 1};
      // Mirrors +z about the normal: nw = (0, 0, -1) gives r = (0, 0, -1), so u = v = 0.5 before
      // scale and offset.
      const Vec3 r = d - nw * (2.0f * dot(d, nw));
      mesh->SetTextureCoordinates(std::uint32_t(i), p_.su * (r.x * 0.5f + 0.5f) + p_.ou,
                                  p_.sv * (0.5f - r.y * 0.5f) + p_.ov);
    }
    return D3DRM_OK;
  }
  for (std::size_t i = 0; i < verts.size(); ++i) {
    const Vec3 q = to_reference.transform_point(verts[i]) - p_.origin;
    const Vec3 w{dot(q, x), dot(q, y), dot(q, z)};
    float u = 0, v = 0;
    switch (p_.type) {
      case D3DRMWRAP_FLAT:
        u = w.x;
        v = w.y;
        break;
      case D3DRMWRAP_CYLINDER:
        // A fraction of a turn from -0.5 to 0.5, 0 along the wrap's direction; w = (1, 0, 0) gives
        // 0.25.
        u = std::atan2(w.x, w.z) / kTwoPi;
        v = w.y;
        break;
      default: {  // sphere
        const float l = length(w);
        u = std::atan2(w.x, w.z) / kTwoPi;
        // Runs from 0 at +y to 1 at -y. Rounding can push the ratio past 1, where acos gives NaN,
        // hence the clamp.
        v = l > 0 ? std::acos(std::clamp(w.y / l, -1.0f, 1.0f)) / std::numbers::pi_v<float> : 0.0f;
        break;
      }
    }
    mesh->SetTextureCoordinates(std::uint32_t(i), p_.su * u + p_.ou, p_.sv * v + p_.ov);
  }
  return D3DRM_OK;
}

}  // namespace platform::d3d
