// Inset limits: for every vertex, how far it may move inward along its vertex normal before it comes as
// close to another edge of its group as it has moved. The bevel border is held back by them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/glyph/d3d_font.h"

namespace engine::glyph {

namespace {

constexpr double kParallel = 1e-11;
constexpr double kMaxMiter = 1.6;

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Smallest c > 0 at which q + c u is at distance c from the edge P-R, or +inf.
double edge_limit(double qx, double qy, double ux, double uy, double px, double py, double rx, double ry) {
  const double ex = rx - px, ey = ry - py;
  const double e2 = ex * ex + ey * ey;
  const double inf = std::numeric_limits<double>::infinity();
  if (e2 == 0) return inf;
  const double elen = std::sqrt(e2);
  // Foot parameter of q + c u on the edge's line: (a + c b) / |E|^2.
  const double a = (qx - px) * ex + (qy - py) * ey;
  const double b = ux * ex + uy * ey;
  auto foot = [&](double c) { return (a + c * b) / e2; };
  double best = inf;
  // Nearest point an end point: |X - q|^2 / (2 u.(X - q)); it counts where that end is the nearest point.
  auto end_candidate = [&](double xx, double xy, bool at_start) {
    const double dx = xx - qx, dy = xy - qy;
    const double den = 2 * (ux * dx + uy * dy);
    if (den <= 0) return;
    const double c = (dx * dx + dy * dy) / den;
    if (!(c > 0)) return;
    const double f = foot(c);
    if (at_start ? f <= 0 : f >= 1) best = std::min(best, c);
  };
  end_candidate(px, py, true);
  end_candidate(rx, ry, false);
  // Nearest point inside the edge: the signed distance to the line is +-c.
  const double k0 = cross2(ex, ey, qx - px, qy - py);  // |E| x signed distance of q
  const double k1 = cross2(ex, ey, ux, uy);            // its change per unit of c
  for (double side : {1.0, -1.0}) {
    const double den = side * elen - k1;
    if (std::fabs(den) < kParallel * elen) continue;
    const double c = k0 / den;
    if (!(c > 0)) continue;
    const double f = foot(c);
    if (f >= 0 && f <= 1) best = std::min(best, c);
  }
  return best;
}

}  // namespace

int CD3DFont::ComputeInsetLimits() {
  for (auto& v : vertices_) {
    const double a = std::fabs(v.enx * v.vnx + v.eny * v.vny);
    v.miter = (a == 0 || 1 / a > kMaxMiter) ? kMaxMiter : 1 / a;
  }
  const int count = static_cast<int>(contours_.size());
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<Box> boxes(vertices_.size());
  std::vector<int> next(vertices_.size());
  for (const auto& c : contours_)
    for (int i = 0; i < c.vertexCount; ++i) {
      const OutlineVertex& P = vertices_[static_cast<std::size_t>(c.firstVertex + i)];
      const OutlineVertex& R = vertices_[static_cast<std::size_t>(c.firstVertex + (i + 1) % c.vertexCount)];
      next[static_cast<std::size_t>(c.firstVertex + i)] = c.firstVertex + (i + 1) % c.vertexCount;
      boxes[static_cast<std::size_t>(c.firstVertex + i)] = {std::min(P.x, R.x), std::min(P.y, R.y), std::max(P.x, R.x), std::max(P.y, R.y)};
    }
  std::vector<int> stamp(vertices_.size(), -1);
  std::vector<int> cellStart, cellEdges;
  int stampValue = 0;
  for (int g = 0; g < count;) {
    int end = g + 1;
    while (end < count && contours_[static_cast<std::size_t>(end)].hole) ++end;
    // Edges of the group in a uniform grid, so that each vertex looks only at the edges near it.
    const int first = contours_[static_cast<std::size_t>(g)].firstVertex;
    const int last = contours_[static_cast<std::size_t>(end - 1)].firstVertex + contours_[static_cast<std::size_t>(end - 1)].vertexCount;
    const int edges = last - first;
    if (edges <= 0) {
      g = end;
      continue;
    }
    double gx0 = boxes[static_cast<std::size_t>(first)].x0, gy0 = boxes[static_cast<std::size_t>(first)].y0;
    double gx1 = gx0, gy1 = gy0;
    for (int e = first; e < last; ++e) {
      const Box& b = boxes[static_cast<std::size_t>(e)];
      gx0 = std::min(gx0, b.x0);
      gy0 = std::min(gy0, b.y0);
      gx1 = std::max(gx1, b.x1);
      gy1 = std::max(gy1, b.y1);
    }
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(edges))), 1, 256);
    const double cell = std::max({(gx1 - gx0) / side, (gy1 - gy0) / side, 1e-9});
    auto cx_of = [&](double x) { return std::clamp(static_cast<int>((x - gx0) / cell), 0, side - 1); };
    auto cy_of = [&](double y) { return std::clamp(static_cast<int>((y - gy0) / cell), 0, side - 1); };
    cellStart.assign(static_cast<std::size_t>(side * side + 1), 0);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int> fill;
      if (pass == 1) {
        for (int c = 0; c < side * side; ++c) cellStart[static_cast<std::size_t>(c + 1)] += cellStart[static_cast<std::size_t>(c)];
        cellEdges.assign(static_cast<std::size_t>(cellStart.back()), 0);
        fill.assign(cellStart.begin(), cellStart.end() - 1);
      }
      for (int e = first; e < last; ++e) {
        const Box& b = boxes[static_cast<std::size_t>(e)];
        for (int y = cy_of(b.y0); y <= cy_of(b.y1); ++y)
          for (int x = cx_of(b.x0); x <= cx_of(b.x1); ++x) {
            const int c = y * side + x;
            if (pass == 0)
              ++cellStart[static_cast<std::size_t>(c + 1)];
            else
              cellEdges[static_cast<std::size_t>(fill[static_cast<std::size_t>(c)]++)] = e;
          }
      }
    }
    // Which contour each edge of the group belongs to, for the edges ending at the vertex itself.
    for (int cq = g; cq < end; ++cq) {
      const auto& qc = contours_[static_cast<std::size_t>(cq)];
      for (int qi = 0; qi < qc.vertexCount; ++qi) {
        const int qv = qc.firstVertex + qi;
        OutlineVertex& q = vertices_[static_cast<std::size_t>(qv)];
        const int prevEdge = qc.firstVertex + (qi + qc.vertexCount - 1) % qc.vertexCount;
        double best = std::numeric_limits<double>::infinity();
        ++stampValue;
        // The point at the limit is as far from the edge as from q, so an edge more than twice the best
        // limit away from q cannot give a smaller one.
        auto visit = [&](int e) {
          if (stamp[static_cast<std::size_t>(e)] == stampValue) return;
          stamp[static_cast<std::size_t>(e)] = stampValue;
          if (e == qv || e == prevEdge) return;  // edges ending at the vertex itself
          const Box& b = boxes[static_cast<std::size_t>(e)];
          const double dx = q.x < b.x0 ? b.x0 - q.x : (q.x > b.x1 ? q.x - b.x1 : 0);
          const double dy = q.y < b.y0 ? b.y0 - q.y : (q.y > b.y1 ? q.y - b.y1 : 0);
          if (dx * dx + dy * dy > 4 * best * best) return;
          const OutlineVertex& P = vertices_[static_cast<std::size_t>(e)];
          const OutlineVertex& R = vertices_[static_cast<std::size_t>(next[static_cast<std::size_t>(e)])];
          // An edge wholly behind q (against the inward direction) is always farther than q has moved.
          if ((P.x - q.x) * q.vnx + (P.y - q.y) * q.vny > 0 && (R.x - q.x) * q.vnx + (R.y - q.y) * q.vny > 0) return;
          best = std::min(best, edge_limit(q.x, q.y, -q.vnx, -q.vny, P.x, P.y, R.x, R.y));
        };
        // Rings of cells around q's cell; cells of ring r + 1 and beyond are at least r cells away.
        const int cx = cx_of(q.x), cy = cy_of(q.y);
        for (int r = 0; r < side; ++r) {
          if ((r - 1) * cell > 2 * best) break;
          for (int y = cy - r; y <= cy + r; ++y) {
            if (y < 0 || y >= side) continue;
            const bool edgeRow = y == cy - r || y == cy + r;
            for (int x = cx - r; x <= cx + r; x += (edgeRow || r == 0) ? 1 : 2 * r) {
              if (x < 0 || x >= side) continue;
              const int c = y * side + x;
              for (int k = cellStart[static_cast<std::size_t>(c)]; k < cellStart[static_cast<std::size_t>(c + 1)]; ++k)
                visit(cellEdges[static_cast<std::size_t>(k)]);
            }
          }
        }
        q.insetLimit = std::isinf(best) ? std::numeric_limits<double>::max() : best;
      }
    }
    g = end;
  }
  limitsValid_ = true;
  return kBuildOk;
}

int CD3DFont::ComputeExtrusion() {
  for (auto& v : vertices_) {
    if (bevelStage_) {
      v.outsetX = v.x + outwardPushUnits_ * v.miter * v.vnx;
      v.outsetY = v.y + outwardPushUnits_ * v.miter * v.vny;
    } else {
      v.outsetX = v.x;
      v.outsetY = v.y;
    }
  }
  return kBuildOk;
}

}  // namespace engine::glyph
