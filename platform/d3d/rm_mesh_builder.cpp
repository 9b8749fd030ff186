/*
 * Collects polygon faces and derives from them the indexed triangles a renderer needs. AddFaces
 * appends to the raw lists of vertices, normals, texture coordinates and face corners; the setters
 * and transforms then edit these or the surface attributes in place. Triangles, shared corners and
 * edge flags are built lazily, on the first call of an accessor that finds them out of date.
 */
#include "platform/d3d/rm_mesh_builder.h"

#include <algorithm>
#include <unordered_map>

#include "platform/d3d/fault_hook.h"

#include <atomic>

namespace platform::d3d {

std::uint64_t MeshBuilder::next_id() {
  // Atomic, so builders made on different threads still get distinct ids. Counting from 1 leaves 0
  // free, which is the mesh_id of an unused Device::LightingCache.
  static std::atomic<std::uint64_t> counter{1};
  return counter++;
}

HRESULT MeshBuilder::AddFaces(std::uint32_t vertex_count, const Vec3* vertices, std::uint32_t normal_count,
                              const Vec3* normals, const std::int32_t* data, std::size_t data_count) {
  if (HRESULT hr = check_fault("AddFaces"); hr != DD_OK) return hr;
  if ((vertex_count && !vertices) || (normal_count && !normals) || !data) return D3DRMERR_BADVALUE;
  // Validate the whole list before anything is added.
  std::size_t i = 0, faces = 0;
  // Each face is a count n followed by n pairs of vertex and normal index, and a count of 0 ends
  // the list: one triangle without normals is 3, 0,0, 1,0, 2,0, 0. A list that runs out before its
  // 0 is refused. The 64-bit product keeps a huge n from overflowing past the length test.
  for (;;) {
    if (i >= data_count) return D3DRMERR_BADVALUE;
    const std::int32_t n = data[i++];
    if (n == 0) break;
    if (n < 3 || std::uint64_t(n) * 2 > data_count - i) return D3DRMERR_BADVALUE;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t v = data[i + 2 * k], nn = data[i + 2 * k + 1];
      if (v < 0 || std::uint32_t(v) >= vertex_count) return D3DRMERR_BADVALUE;
      if (normal_count ? (nn < 0 || std::uint32_t(nn) >= normal_count) : nn != 0) return D3DRMERR_BADVALUE;
    }
    i += 2 * std::size_t(n);
    ++faces;
  }
  // Indices in the list count from this call's own arrays, so they are shifted by what is already
  // stored: after a first call with 4 vertices, index 2 of the next call means vertex 6.
  const std::uint32_t vbase = std::uint32_t(vertices_.size());
  std::uint32_t nbase = std::uint32_t(normals_.size());
  try {
    vertices_.insert(vertices_.end(), vertices, vertices + vertex_count);
    uv_.resize(vertices_.size() * 2, 0.0f);
    if (normal_count == 0) {
      // Without normals the check above has forced every normal index to 0, so all faces of this
      // call share this single entry.
      normals_.push_back({0, 0, -1});
    } else {
      normals_.insert(normals_.end(), normals, normals + normal_count);
    }
    // Reads without bounds checks, relying on the validation pass having walked the same list.
    for (i = 0;;) {
      const std::int32_t n = data[i++];
      if (n == 0) break;
      face_sizes_.push_back(std::uint32_t(n));
      for (std::int32_t k = 0; k < n; ++k, i += 2)
        face_corners_.push_back({vbase + std::uint32_t(data[i]), nbase + std::uint32_t(data[i + 1])});
    }
  } catch (const std::bad_alloc&) {
    return D3DRMERR_BADALLOC;
  }
  (void)faces;
  invalidate();
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetColor(std::uint32_t argb) {
  if (HRESULT hr = check_fault("MeshBuilder::SetColor"); hr != DD_OK) return hr;
  colour_ = argb;
  changed();
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetColorRGB(float r, float g, float b) {
  auto c = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return SetColor(0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b));
}

HRESULT MeshBuilder::SetMaterial(std::shared_ptr<Material> material) {
  if (HRESULT hr = check_fault("SetMaterial"); hr != DD_OK) return hr;
  material_ = std::move(material);
  changed();
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetTexture(std::shared_ptr<Texture> texture) {
  if (HRESULT hr = check_fault("SetTexture"); hr != DD_OK) return hr;
  texture_ = std::move(texture);
  changed();
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetPerspective(bool on) {
  if (HRESULT hr = check_fault("SetPerspective"); hr != DD_OK) return hr;
  perspective_ = on;
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetTextureCoordinates(std::uint32_t vertex, float u, float v) {
  if (vertex >= vertices_.size()) return D3DRMERR_BADVALUE;
  // Two floats per vertex: vertex 3 uses entries 6 and 7.
  uv_[2 * vertex] = u;
  changed();
  uv_[2 * vertex + 1] = v;
  return D3DRM_OK;
}

HRESULT MeshBuilder::Translate(float x, float y, float z) {
  if (HRESULT hr = check_fault("Translate"); hr != DD_OK) return hr;
  // Normals are left alone, since moving a mesh does not change its directions.
  for (Vec3& v : vertices_) v = v + Vec3{x, y, z};
  changed();
  return D3DRM_OK;
}

HRESULT MeshBuilder::Scale(float x, float y, float z) {
  if (HRESULT hr = check_fault("Scale"); hr != DD_OK) return hr;
  for (Vec3& v : vertices_) v = {v.x * x, v.y * y, v.z * z};
  changed();
  // Normals follow the inverse scale, so lighting stays right under a non-uniform scale.
  if (x != 0 && y != 0 && z != 0)
    for (Vec3& n : normals_) n = normalize(Vec3{n.x / x, n.y / y, n.z / z});
  return D3DRM_OK;
}

HRESULT MeshBuilder::GetBox(Box* out) const {
  if (!out) return D3DRMERR_BADVALUE;
  // An empty mesh succeeds with a default box. Otherwise the box starts at the first vertex and
  // also covers vertices that no face uses.
  if (vertices_.empty()) {
    *out = Box{};
    return D3DRM_OK;
  }
  Box b{vertices_[0], vertices_[0]};
  for (const Vec3& v : vertices_) {
    b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
    b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
  }
  *out = b;
  return D3DRM_OK;
}

void MeshBuilder::build_topology() const {
  corners_.clear();
  triangles_.clear();
  edges_.clear();
  std::unordered_map<std::uint64_t, std::uint32_t> index;
  index.reserve(face_corners_.size());
  std::vector<std::uint32_t> ids(face_corners_.size());
  for (std::size_t i = 0; i < face_corners_.size(); ++i) {
    const Corner& c = face_corners_[i];
    // Corners are shared only when both vertex and normal match, so hard edges keep separate
    // corners: a cube with 8 vertices and 6 face normals gets 24.
    const std::uint64_t key = (std::uint64_t(c.vertex) << 32) | c.normal;
    auto [it, fresh] = index.emplace(key, std::uint32_t(corners_.size()));
    if (fresh) corners_.push_back(c);
    ids[i] = it->second;
  }
  std::size_t at = 0;
  for (std::uint32_t n : face_sizes_) {
    // Splits the face into a fan around its first corner, which suits convex faces: a quad gives
    // corners 0, 1, 2 and 0, 2, 3. The flags mark which triangle sides lie on the face's outline,
    // 1 for the first, 2 for the middle and 4 for the last; the quad gets 3 and 6, leaving out the
    // diagonal, and a lone triangle gets 7.
    for (std::uint32_t k = 1; k + 1 < n; ++k) {
      triangles_.push_back(ids[at]);
      triangles_.push_back(ids[at + k]);
      triangles_.push_back(ids[at + k + 1]);
      edges_.push_back(std::uint8_t((k == 1 ? 1 : 0) | 2 | (k + 2 == n ? 4 : 0)));
    }
    at += n;
  }
  // Set last, so if an allocation throws midway the next accessor starts over from cleared lists.
  topology_valid_ = true;
}

// Although const, the first call after a change writes the cached lists, so two threads must not
// make it at the same time. A later rebuild refills the same vector, so a held reference then
// shows new contents.
const std::vector<Corner>& MeshBuilder::corners() const {
  if (!topology_valid_) build_topology();
  return corners_;
}

const std::vector<std::uint8_t>& MeshBuilder::face_edges() const {
  if (!topology_valid_) build_topology();
  return edges_;
}

const std::vector<std::uint32_t>& MeshBuilder::triangles() const {
  if (!topology_valid_) build_topology();
  return triangles_;
}

}  // namespace platform::d3d
