// Retained Mode mesh builder of the stand-in: vertices, normals and faces (each corner a vertex and a normal
// index), texture coordinates per vertex, one colour with alpha, material, texture and perspective switch for
// the whole mesh, translate, scale and bounding box. The renderer's title mesh and the character meshes add
// their faces here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/d3d_result.h"
#include "platform/d3d/math3d.h"
#include "platform/d3d/rm_objects.h"

namespace platform::d3d {

struct Box {
  Vec3 min, max;
};

struct Corner {
  std::uint32_t vertex = 0;
  std::uint32_t normal = 0;
};

class MeshBuilder {
 public:
  MeshBuilder() = default;
  MeshBuilder(const MeshBuilder&) = delete;
  MeshBuilder& operator=(const MeshBuilder&) = delete;
  // Adds faces from a data list: per face its corner count (3 or more), then per corner a vertex index and a
  // normal index into the arrays of this call; the list ends with a 0. Indices out of range, a count below 3
  // or a list without its end are refused with D3DRMERR_BADVALUE and add nothing.
  HRESULT AddFaces(std::uint32_t vertex_count, const Vec3* vertices, std::uint32_t normal_count, const Vec3* normals,
                   const std::int32_t* data, std::size_t data_count);
  HRESULT SetColor(std::uint32_t argb);
  HRESULT SetColorRGB(float r, float g, float b);
  HRESULT SetMaterial(std::shared_ptr<Material> material);
  HRESULT SetTexture(std::shared_ptr<Texture> texture);
  HRESULT SetPerspective(bool on);
  HRESULT SetTextureCoordinates(std::uint32_t vertex, float u, float v);
  HRESULT Translate(float x, float y, float z);
  HRESULT Scale(float x, float y, float z);
  // The smallest box around all vertices; an empty mesh gives a box at the origin.
  HRESULT GetBox(Box* out) const;

  std::size_t vertex_count() const { return vertices_.size(); }
  std::size_t face_count() const { return face_sizes_.size(); }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<float>& uv() const { return uv_; }  // u, v per vertex
  std::uint32_t colour() const { return colour_; }
  const std::shared_ptr<Material>& material() const { return material_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  bool perspective() const { return perspective_; }

  // Unique corners and the triangles over them (faces fanned), kept until the faces change.
  // A process-wide identity and a count of changes, so that a device can keep what it computed for the
  // mesh between passes.
  std::uint64_t id() const { return id_; }
  std::uint64_t revision() const { return revision_; }

  const std::vector<Corner>& corners() const;
  const std::vector<std::uint32_t>& triangles() const;
  // Per triangle: bit i set when its edge from corner i to corner i + 1 is an edge of the face (not a
  // diagonal of the fan), for wireframe drawing.
  const std::vector<std::uint8_t>& face_edges() const;

 private:
  void invalidate() {
    topology_valid_ = false;
    ++revision_;
  }
  void changed() { ++revision_; }
  std::uint64_t id_ = next_id();
  std::uint64_t revision_ = 0;
  static std::uint64_t next_id();
  void build_topology() const;
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<float> uv_;
  std::vector<std::uint32_t> face_sizes_;
  std::vector<Corner> face_corners_;
  std::uint32_t colour_ = 0xFFFFFFFF;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture> texture_;
  bool perspective_ = false;
  mutable bool topology_valid_ = false;
  mutable std::vector<Corner> corners_;
  mutable std::vector<std::uint32_t> triangles_;
  mutable std::vector<std::uint8_t> edges_;
};

}  // namespace platform::d3d
