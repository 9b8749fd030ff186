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
  for (const auto& c : contours_)
    for (int i = 0; i < c.vertexCount; ++i) {
      const OutlineVertex& P = vertices_[static_cast<std::size_t>(c.firstVertex + i)];
      const OutlineVertex& R = vertices_[static_cast<std::size_t>(c.firstVertex + (i + 1) % c.vertexCount)];
      boxes[static_cast<std::size_t>(c.firstVertex + i)] = {std::min(P.x, R.x), std::min(P.y, R.y), std::max(P.x, R.x), std::max(P.y, R.y)};
    }
  for (int g = 0; g < count;) {
    int end = g + 1;
    while (end < count && contours_[static_cast<std::size_t>(end)].hole) ++end;
    for (int cq = g; cq < end; ++cq) {
      const auto& qc = contours_[static_cast<std::size_t>(cq)];
      for (int qi = 0; qi < qc.vertexCount; ++qi) {
        OutlineVertex& q = vertices_[static_cast<std::size_t>(qc.firstVertex + qi)];
        double best = std::numeric_limits<double>::infinity();
        // The point at the limit is as far from the edge as from q, so an edge more than twice the best
        // limit away from q cannot give a smaller one. Edges of q's own contour, from q on, come first:
        // they give small limits early.
        auto visit = [&](int ce, int i) {
          const auto& ec = contours_[static_cast<std::size_t>(ce)];
          const int n = ec.vertexCount;
          const int j = (i + 1) % n;
          if (ce == cq && (i == qi || j == qi)) return;  // edges ending at the vertex itself
          const Box& b = boxes[static_cast<std::size_t>(ec.firstVertex + i)];
          const double dx = q.x < b.x0 ? b.x0 - q.x : (q.x > b.x1 ? q.x - b.x1 : 0);
          const double dy = q.y < b.y0 ? b.y0 - q.y : (q.y > b.y1 ? q.y - b.y1 : 0);
          if (dx * dx + dy * dy > 4 * best * best) return;
          const OutlineVertex& P = vertices_[static_cast<std::size_t>(ec.firstVertex + i)];
          const OutlineVertex& R = vertices_[static_cast<std::size_t>(ec.firstVertex + j)];
          // An edge wholly behind q (against the inward direction) is always farther than q has moved.
          if ((P.x - q.x) * q.vnx + (P.y - q.y) * q.vny > 0 && (R.x - q.x) * q.vnx + (R.y - q.y) * q.vny > 0) return;
          best = std::min(best, edge_limit(q.x, q.y, -q.vnx, -q.vny, P.x, P.y, R.x, R.y));
        };
        for (int k = 1; k <= qc.vertexCount; ++k) {
          const int fwd = (qi + k) % qc.vertexCount, back = (qi - k + 2 * qc.vertexCount) % qc.vertexCount;
          visit(cq, fwd);
          if (back != fwd) visit(cq, back);
          if (2 * k >= qc.vertexCount) break;
        }
        for (int ce = g; ce < end; ++ce) {
          if (ce == cq) continue;
          const int n = contours_[static_cast<std::size_t>(ce)].vertexCount;
          for (int i = 0; i < n; ++i) visit(ce, i);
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
