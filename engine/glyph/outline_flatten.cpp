// Flattening: the contours' points and quadratic curves become polygons of vertices with outward edge and
// vertex normals. Each contour is visited in reverse, so outer contours run counter-clockwise afterwards.

#include <new>

#include "engine/glyph/d3d_font.h"
#include "engine/glyph/outline_geometry.h"

namespace engine::glyph {

// Rebuilds the flattened outline from the contours' points, in two passes. The first walks each
// contour from its last point to its first and appends on-curve points and the interior samples of
// lines and curves to one shared vertex array, recording each contour's range there. The second
// reads those ranges as closed rings and derives edge normals, then vertex normals. The inset
// limits depend on these positions and normals, so they have to be computed again afterwards.
int CD3DFont::FlattenOutline() {
  limitsValid_ = false;
  if (points_.empty()) return kBuildOk;
  vertices_.clear();
  const int cs = curve_steps(), ls = line_steps();
  std::vector<double> t(static_cast<std::size_t>(cs)), t2(static_cast<std::size_t>(cs)),
      s(static_cast<std::size_t>(ls));
  for (int j = 1; j <= cs; ++j) {
    // Parameters lie strictly between 0 and 1: three steps give 0.25, 0.5 and 0.75. The end points
    // are added as vertices of their own, so 0 or 1 here would duplicate them.
    t[static_cast<std::size_t>(j - 1)] = static_cast<double>(j) / (cs + 1);
    t2[static_cast<std::size_t>(j - 1)] = t[static_cast<std::size_t>(j - 1)] * t[static_cast<std::size_t>(j - 1)];
  }
  for (int j = 1; j <= ls; ++j) s[static_cast<std::size_t>(j - 1)] = static_cast<double>(j) / (ls + 1);

  try {
    std::int64_t reserve = 0;
    // Each control point turns one segment into a curve; the rest are lines. With 4 on-curve
    // points, 1 control point, ls = 2 and cs = 3 this gives 3*2 + 1*3 + 4 = 13.
    for (const auto& c : contours_)
      reserve += static_cast<std::int64_t>(c.onCurveCount - c.controlCount) * ls +
                 static_cast<std::int64_t>(c.controlCount) * cs + c.onCurveCount;
    vertices_.reserve(static_cast<std::size_t>(reserve > 0 ? reserve : 0));

    auto add = [&](double x, double y, int corner) {
      OutlineVertex v;
      v.x = x;
      v.y = y;
      v.corner = corner;
      vertices_.push_back(v);
    };
    auto add_line = [&](const OutlinePoint& from, const OutlinePoint& to) {
      for (double f : s) add(from.x + f * (to.x - from.x), from.y + f * (to.y - from.y), 0);
    };

    for (auto& c : contours_) {
      const int first = static_cast<int>(vertices_.size());
      const int m = c.pointCount;
      const OutlinePoint* p = points_.data() + c.firstPoint;
      bool prevOn = false;
      int prevVertex = -1;  // vertex of the previous on-curve point visited
      for (int k = m - 1; k >= 1; --k) {
        const OutlinePoint& P = p[k];
        if (P.kind == 1) {
          const OutlinePoint& A = p[(k + 1) % m];  // after it in point order: where the reverse walk comes from
          const OutlinePoint& B = p[k - 1];
          for (int j = 0; j < cs; ++j) {
            const double tj = t[static_cast<std::size_t>(j)], tj2 = t2[static_cast<std::size_t>(j)];
            add(A.x + tj * 2 * (P.x - A.x) + tj2 * (A.x - 2 * P.x + B.x),
                A.y + tj * 2 * (P.y - A.y) + tj2 * (A.y - 2 * P.y + B.y), 0);
          }
          prevOn = false;
        } else {
          int corner = 0;
          if (prevOn) {
            add_line(p[k + 1], P);
            corner = 1;
            vertices_[static_cast<std::size_t>(prevVertex)].corner = 1;
          } else if (k == m - 1) {
            corner = 1;
          }
          add(P.x, P.y, corner);
          prevVertex = static_cast<int>(vertices_.size()) - 1;
          prevOn = true;
        }
      }
      // The loop stops at point 1, so a straight last segment is sampled here; a curved one
      // already ran to p[0] as its B.
      if (m >= 2 && p[1].kind == 0 && prevVertex >= 0) {
        add_line(p[1], p[0]);
        vertices_[static_cast<std::size_t>(prevVertex)].corner = 1;
      }
      // When the last point repeats the first, the ring is already closed and p[0] gets no second
      // vertex.
      if (p[0].x != p[m - 1].x || p[0].y != p[m - 1].y) {
        add(p[0].x, p[0].y, 1);
        if (p[m - 1].kind == 0) add_line(p[0], p[m - 1]);
      } else if (static_cast<int>(vertices_.size()) > first) {
        vertices_[static_cast<std::size_t>(first)].corner = 0;
      }
      c.vertexCount = static_cast<int>(vertices_.size()) - first;
      c.firstVertex = first;
    }
  } catch (const std::bad_alloc&) {
    return kBuildOutOfMemory;
  }

  for (const auto& c : contours_) {
    OutlineVertex* v = vertices_.data() + c.firstVertex;
    const int n = c.vertexCount;
    for (int i = 0; i < n; ++i) {
      const OutlineVertex& a = v[i];
      const OutlineVertex& b = v[(i + 1) % n];
      // The edge turned clockwise: (0,0) to (10,0) gives (0,-10), which points out of a
      // counter-clockwise contour.
      v[i].enx = b.y - a.y;
      v[i].eny = a.x - b.x;
      normalize2(v[i].enx, v[i].eny);
    }
    // Needs a separate loop, because vertex 0 uses the normal of the last edge.
    for (int i = 0; i < n; ++i) {
      const OutlineVertex& prev = v[(i + n - 1) % n];
      v[i].vnx = v[i].enx + prev.enx;
      v[i].vny = v[i].eny + prev.eny;
      normalize2(v[i].vnx, v[i].vny);
    }
  }
  return kBuildOk;
}

}  // namespace engine::glyph
