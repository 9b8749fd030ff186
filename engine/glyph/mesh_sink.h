// Where a character's mesh goes: the title's one mesh builder. The renderer adapts its Retained Mode mesh
// builder to this interface; tests record the calls. One call per kind of face (walls, each bevel strip,
// each face of a group), shaped like the mesh builder's AddFaces.
#pragma once

#include <cstdint>
#include <span>

namespace engine::glyph {

struct MeshVector {
  float x = 0, y = 0, z = 0;
};

class MeshSink {
 public:
  virtual ~MeshSink() = default;
  // vertices and normals: float triples in font units (z along the depth). faceData: for each face its
  // vertex count (4 for walls and bevel strips, 3 for front and back faces), then that many pairs
  // (vertex index, normal index) into this call's arrays; the list ends with 0. Gives false when the
  // mesh builder refuses the faces (the build then ends with status 4). No texture coordinates: the
  // renderer's texture wrap makes them.
  virtual bool AddFaces(std::span<const MeshVector> vertices, std::span<const MeshVector> normals,
                        std::span<const std::int32_t> faceData) = 0;
};

}  // namespace engine::glyph
