// Shared helpers of the glyph tests: a mesh sink that records every AddFaces call and checks its indices,
// hand-made native outline buffers, and areas of contours.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/glyph/d3d_font.h"
#include "engine/glyph/mesh_sink.h"

namespace engine::glyph::testing {

struct RecordedCall {
  std::vector<MeshVector> vertices;
  std::vector<MeshVector> normals;
  std::vector<std::int32_t> faces;
  int faceCount = 0;
  int faceSize = 0;  // 3 or 4 (0 for none)
  bool indicesValid = true;
};

class RecordingSink : public MeshSink {
 public:
  bool AddFaces(std::span<const MeshVector> vertices, std::span<const MeshVector> normals,
                std::span<const std::int32_t> faceData) override;
  std::vector<RecordedCall> calls;
  int refuseAfter = -1;  // refuse the call with this index
};

// Native outline buffer: polygons of line records.
struct HandPolygon {
  std::vector<std::pair<double, double>> points;                 // first is the start point
  std::vector<std::vector<std::pair<double, double>>> qsplines;  // optional: appended after the lines
};
std::vector<std::uint8_t> native_buffer(const std::vector<std::vector<std::pair<double, double>>>& line_polygons);

double contour_area(const CD3DFont& f, const OutlineContour& c);  // glyph contour, on-curve points
double bevel_area(const CD3DFont& f, const OutlineContour& c);    // bevel contour
double vertex_area(const CD3DFont& f, const OutlineContour& c);   // flattened contour

}  // namespace engine::glyph::testing
