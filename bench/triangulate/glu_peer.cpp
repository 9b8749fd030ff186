/*
 * Feeds numbered contours to a GLU tessellator and collects the point numbers it reports, three
 * per triangle. The constructor sets up one tessellator with its callbacks, and triangulate reuses
 * it and the buffers, so calls on one object must not overlap. Point numbers travel through GLU as
 * the vertex pointers themselves and reach indices_ through the Output passed as polygon data.
 */
#include "glu_peer.h"

#include <GL/glu.h>

#include <utility>

namespace bench {

namespace {

struct Output {
  std::vector<int>& indices;
  int combined = 0;  // points made by the combine callback (not expected for simple input)
};

#ifndef CALLBACK
#define CALLBACK
#endif

void CALLBACK on_begin(GLenum, void*) {}
void CALLBACK on_edge(GLboolean, void*) {}  // its presence makes GLU emit separate triangles only
void CALLBACK on_vertex(void* vertex, void* data) {
  static_cast<Output*>(data)->indices.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(vertex)));
}
void CALLBACK on_end(void*) {}
void CALLBACK on_combine(GLdouble[3], void* [4], GLfloat[4], void** out, void* data) {
  // Made points become -1, -2 and so on, so they can't collide with input numbers, which start at
  // 1.
  auto* o = static_cast<Output*>(data);
  *out = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1 - o->combined++));
}
void CALLBACK on_error(GLenum, void*) {}

}  // namespace

GluTessellator::GluTessellator() : tess_(gluNewTess()) {
  auto* t = static_cast<GLUtesselator*>(tess_);
  using CB = void(CALLBACK*)();
  gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<CB>(on_begin));
  gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<CB>(on_edge));
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<CB>(on_vertex));
  gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<CB>(on_end));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<CB>(on_combine));
  gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<CB>(on_error));
  // With the odd rule a hole stays empty whichever way it runs: a point in it lies within two
  // contours, an even number.
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(t, 0, 0, 1);
}

GluTessellator::~GluTessellator() { gluDeleteTess(static_cast<GLUtesselator*>(tess_)); }

int GluTessellator::triangulate(const std::vector<int>& counts, const std::vector<engine::glyph::TriPoint>& points,
                                std::vector<int>* triangles) {
  auto* t = static_cast<GLUtesselator*>(tess_);
  indices_.clear();
  Output out{indices_};
  std::vector<GLdouble>& coords = coords_;
  coords.resize(points.size() * 3);  // GLU keeps pointers into it until the polygon ends
  for (std::size_t i = 0; i < points.size(); ++i) {
    coords[3 * i] = points[i][0];
    coords[3 * i + 1] = points[i][1];
    coords[3 * i + 2] = 0;
  }
  gluTessBeginPolygon(t, &out);
  // Slot 0 of points is a placeholder, and k runs on across contours: counts {4, 3} take points 1
  // to 4, then 5 to 7.
  std::size_t k = 1;
  for (int n : counts) {
    gluTessBeginContour(t);
    for (int i = 0; i < n; ++i, ++k)
      gluTessVertex(t, &coords[3 * k], reinterpret_cast<void*>(static_cast<std::intptr_t>(k)));
    gluTessEndContour(t);
  }
  gluTessEndPolygon(t);
  const int n = static_cast<int>(indices_.size() / 3);
  if (triangles) *triangles = indices_;
  return n;
}

}  // namespace bench
