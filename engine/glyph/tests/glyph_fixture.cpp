/*
 * Records meshes, encodes hand-made polygons and measures areas for the glyph tests. The sink
 * copies each call's spans and checks the face list on the way in, so a test can look at the
 * meshes after Rebuild has returned. The area helpers share one signed formula and differ in which
 * of the font's arrays they read.
 */
#include "glyph_fixture.h"

#include "platform/core/byte_codec.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/native_outline.h"

namespace engine::glyph::testing {

bool RecordingSink::AddFaces(std::span<const MeshVector> vertices, std::span<const MeshVector> normals,
                             std::span<const std::int32_t> faceData) {
  // With refuseAfter = 2 two calls are recorded and the third is refused without a trace; a
  // negative value refuses none.
  if (refuseAfter >= 0 && static_cast<int>(calls.size()) == refuseAfter) return false;
  RecordedCall c;
  c.vertices.assign(vertices.begin(), vertices.end());
  c.normals.assign(normals.begin(), normals.end());
  c.faces.assign(faceData.begin(), faceData.end());
  std::size_t i = 0;
  while (i < c.faces.size() && c.faces[i] != 0) {
    const int n = c.faces[i++];
    // The first face sets the size for the whole call, so a mesh mixing triangles and
    // quadrilaterals is marked invalid.
    if (c.faceSize == 0) c.faceSize = n;
    if (n != c.faceSize) c.indicesValid = false;
    for (int k = 0; k < n; ++k, i += 2) {
      if (i + 1 >= c.faces.size()) {
        c.indicesValid = false;
        break;
      }
      if (c.faces[i] < 0 || c.faces[i] >= static_cast<int>(vertices.size())) c.indicesValid = false;
      if (c.faces[i + 1] < 0 || c.faces[i + 1] >= static_cast<int>(normals.size())) c.indicesValid = false;
    }
    ++c.faceCount;
  }
  if (i + 1 != c.faces.size()) c.indicesValid = false;  // must end with exactly one 0
  calls.push_back(std::move(c));
  return true;
}

std::vector<std::uint8_t> native_buffer(const std::vector<std::vector<std::pair<double, double>>>& polys) {
  std::vector<std::vector<platform::gdi::ContourPoint>> contours;
  for (const auto& p : polys) {
    std::vector<platform::gdi::ContourPoint> c;
    // Each point is flagged as on the curve, so the outline has straight sides only.
    for (const auto& [x, y] : p) c.push_back({x, y, true});
    contours.push_back(c);
  }
  return platform::gdi::encode_native_outline(contours);
}

namespace {
// Signed area, positive for counter-clockwise order; get(i) returns the i-th point as a pair, and
// n = 0 gives 0.
template <class Get>
double shoelace(int n, Get get) {
  double a = 0;
  for (int i = 0; i < n; ++i) {
    auto [x0, y0] = get(i);
    auto [x1, y1] = get((i + 1) % n);
    a += x0 * y1 - x1 * y0;
  }
  return a / 2;
}
}  // namespace

double contour_area(const CD3DFont& f, const OutlineContour& c) {
  std::vector<std::pair<double, double>> on;
  for (int k = 0; k < c.pointCount; ++k) {
    const auto& p = f.points()[static_cast<std::size_t>(c.firstPoint + k)];
    // Points of other kinds are left out, so the area is that of the polygon joining the kind 0
    // points directly.
    if (p.kind == 0) on.push_back({p.x, p.y});
  }
  return shoelace(static_cast<int>(on.size()), [&](int i) { return on[static_cast<std::size_t>(i)]; });
}

double bevel_area(const CD3DFont& f, const OutlineContour& c) {
  return shoelace(c.pointCount, [&](int i) {
    const auto& p = f.bevelPoints()[static_cast<std::size_t>(c.firstPoint + i)];
    return std::make_pair(p.x, p.y);
  });
}

double vertex_area(const CD3DFont& f, const OutlineContour& c) {
  return shoelace(c.vertexCount, [&](int i) {
    const auto& p = f.vertices()[static_cast<std::size_t>(c.firstVertex + i)];
    return std::make_pair(p.x, p.y);
  });
}

}  // namespace engine::glyph::testing
