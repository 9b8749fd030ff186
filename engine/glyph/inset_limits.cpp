// Inset limits: for every vertex, how far it may move inward along its vertex normal before it comes as
// close to another edge of its group as it has moved. The bevel border is held back by them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/glyph/d3d_font.h"
#include "engine/glyph/edge_runs.h"
#include "engine/glyph/inset_limits.h"

namespace engine::glyph {

namespace {

constexpr double kParallel = 1e-11;
constexpr double kMaxMiter = 1.6;

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Smallest c > 0 at which q + c u is at distance c from the edge P-R, or +inf; values from `below` up are
// not looked at (a search passes the best it has), and `below` comes back when none is less.
double edge_limit(double qx, double qy, double ux, double uy, double px, double py, double rx, double ry,
                  double below) {
  const double ex = rx - px, ey = ry - py;
  const double e2 = ex * ex + ey * ey;
  const double inf = std::numeric_limits<double>::infinity();
  if (e2 == 0) return inf;
  const double elen = std::sqrt(e2);
  // Foot parameter of q + c u on the edge's line: (a + c b) / |E|^2.
  const double a = (qx - px) * ex + (qy - py) * ey;
  const double b = ux * ex + uy * ey;
  auto foot = [&](double c) { return (a + c * b) / e2; };
  double best = below;
  // Nearest point an end point: |X - q|^2 / (2 u.(X - q)); it counts where that end is the nearest point.
  auto end_candidate = [&](double xx, double xy, bool at_start) {
    const double dx = xx - qx, dy = xy - qy;
    const double den = 2 * (ux * dx + uy * dy);
    if (den <= 0) return;
    const double c = (dx * dx + dy * dy) / den;
    if (!(c > 0) || !(c < best)) return;
    const double f = foot(c);
    if (at_start ? f <= 0 : f >= 1) best = c;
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
    if (!(c > 0) || !(c < best)) continue;
    const double f = foot(c);
    if (f >= 0 && f <= 1) best = c;
  }
  return best;
}

// Squared distance from (x, y) to the box; never more than to any box inside it. Called for most edges of
// a group at every vertex, so always inline, and with x and y in the two lanes of SSE2 where it is there.
[[gnu::always_inline]] inline double box_distance2(const EdgeBox& b, double x, double y) {
#if defined(__SSE2__)
  const __m128d p = _mm_set_pd(y, x);
  const __m128d d =
      _mm_max_pd(_mm_max_pd(_mm_sub_pd(_mm_loadu_pd(&b.x0), p), _mm_sub_pd(p, _mm_loadu_pd(&b.x1))), _mm_setzero_pd());
  const __m128d d2 = _mm_mul_pd(d, d);
  return _mm_cvtsd_f64(_mm_add_sd(d2, _mm_unpackhi_pd(d2, d2)));
#else
  const double dx = std::max(std::max(b.x0 - x, x - b.x1), 0.0);
  const double dy = std::max(std::max(b.y0 - y, y - b.y1), 0.0);
  return dx * dx + dy * dy;
#endif
}

// Pruning by distance keeps this much room for the rounding of edge_limit, which is largest on edges
// nearly parallel to the direction of motion.
constexpr double kPruneSlack = 1e-3;
constexpr double kPruneSlackOfExtent = 1e-9;

// Buffers of the search, kept across the characters of a thread so that each reuses their memory.
struct SearchBuffers {
  std::vector<EdgeBox> boxes;
  std::vector<int> next, prev, stamp;
  EdgeRuns runs;
};

SearchBuffers& search_buffers() {
  thread_local SearchBuffers buffers;
  return buffers;
}

}  // namespace

double inset_limit_to_edge(const OutlineVertex& q, const OutlineVertex& P, const OutlineVertex& R, double below) {
  // An edge wholly behind q (against the inward direction) is always farther than q has moved.
  if ((P.x - q.x) * q.vnx + (P.y - q.y) * q.vny > 0 && (R.x - q.x) * q.vnx + (R.y - q.y) * q.vny > 0)
    return std::numeric_limits<double>::infinity();
  return edge_limit(q.x, q.y, -q.vnx, -q.vny, P.x, P.y, R.x, R.y, below);
}

// The limit of a vertex is the least of its limits to the edges of its group, other than the two ending at
// the vertex itself. The point at a limit c lies at q + c u and is c from the edge, so an edge that gives
// less than c meets the disc of radius c about q + c u. The search seeds c with the edge that limited the
// contour's previous vertex, then looks only at edges whose boxes meet the disc of the best c so far.
void compute_inset_limits(std::span<OutlineVertex> vertices, std::span<const OutlineContour> contours) {
  const int count = static_cast<int>(contours.size());
  SearchBuffers& buf = search_buffers();
  std::vector<EdgeBox>& boxes = buf.boxes;
  std::vector<int>& next = buf.next;
  std::vector<int>& prev = buf.prev;
  std::vector<int>& stamp = buf.stamp;
  boxes.assign(vertices.size(), EdgeBox{});
  next.assign(vertices.size(), 0);
  prev.assign(vertices.size(), 0);
  stamp.assign(vertices.size(), -1);
  for (const auto& c : contours)
    for (int i = 0; i < c.vertexCount; ++i) {
      const int e = c.firstVertex + i, n = c.firstVertex + (i + 1) % c.vertexCount;
      const OutlineVertex& P = vertices[static_cast<std::size_t>(e)];
      const OutlineVertex& R = vertices[static_cast<std::size_t>(n)];
      next[static_cast<std::size_t>(e)] = n;
      prev[static_cast<std::size_t>(n)] = e;
      boxes[static_cast<std::size_t>(e)] = {std::min(P.x, R.x), std::min(P.y, R.y), std::max(P.x, R.x),
                                            std::max(P.y, R.y)};
    }
  int stampValue = 0;
  EdgeRuns& runs = buf.runs;
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (int g = 0; g < count;) {
    int end = g + 1;
    while (end < count && contours[static_cast<std::size_t>(end)].hole) ++end;
    const int first = contours[static_cast<std::size_t>(g)].firstVertex;
    const int last = contours[static_cast<std::size_t>(end - 1)].firstVertex +
                     contours[static_cast<std::size_t>(end - 1)].vertexCount;
    if (last - first <= 0) {
      g = end;
      continue;
    }
    runs.build(boxes, first, last);
    const EdgeBox extent = runs.extent();
    const double slackOfExtent = kPruneSlackOfExtent * std::max(extent.x1 - extent.x0, extent.y1 - extent.y0);
    for (int cq = g; cq < end; ++cq) {
      const auto& qc = contours[static_cast<std::size_t>(cq)];
      int hint = -1;  // the edge that limited the previous vertex
      for (int qi = 0; qi < qc.vertexCount; ++qi) {
        const int qv = qc.firstVertex + qi;
        OutlineVertex& q = vertices[static_cast<std::size_t>(qv)];
        const int prevEdge = prev[static_cast<std::size_t>(qv)];
        double best = inf;
        int bestEdge = -1;
        double mx = 0, my = 0, reach2 = inf;  // the disc of best, with room for rounding; all, without one
        ++stampValue;
        auto visit = [&](int e) {
          if (stamp[static_cast<std::size_t>(e)] == stampValue) return;
          stamp[static_cast<std::size_t>(e)] = stampValue;
          if (e == qv || e == prevEdge) return;  // edges ending at the vertex itself
          const double c =
              inset_limit_to_edge(q, vertices[static_cast<std::size_t>(e)],
                                  vertices[static_cast<std::size_t>(next[static_cast<std::size_t>(e)])], best);
          if (!(c < best)) return;
          best = c;
          bestEdge = e;
          mx = q.x - best * q.vnx;
          my = q.y - best * q.vny;
          const double reach = best * (1 + kPruneSlack) + slackOfExtent;
          reach2 = reach * reach;
        };
        if (hint >= 0) visit(hint);
        runs.search(
            boxes, first, [&](const EdgeBox& b) { return box_distance2(b, mx, my) <= reach2; }, visit);
        hint = bestEdge;
        q.insetLimit = best == inf ? std::numeric_limits<double>::max() : best;
      }
    }
    g = end;
  }
}

int CD3DFont::ComputeInsetLimits() {
  for (auto& v : vertices_) {
    const double a = std::fabs(v.enx * v.vnx + v.eny * v.vny);
    v.miter = (a == 0 || 1 / a > kMaxMiter) ? kMaxMiter : 1 / a;
  }
  compute_inset_limits(vertices_, contours_);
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
