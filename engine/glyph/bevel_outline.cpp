// Bevel outline: every vertex moves inward by the bevel border (held back by its inset limit), and the moved
// outline of each group is cut where it crosses itself and traced into clean loops; counter-clockwise loops
// are outer contours of the front and back faces, clockwise loops their holes.

#include <algorithm>
#include <cmath>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/glyph/d3d_font.h"
#include "engine/glyph/edge_runs.h"
#include "engine/glyph/outline_geometry.h"

namespace engine::glyph {

namespace {

constexpr double kTol = 1e-11;
constexpr double kParamEnd = 0.99999999999;

struct Node {
  XY p;
  int next = -1;
  int hole = 0;
  int partner = -1;
  bool used = false;
  bool collinear = false;
};

struct Inserted {
  double param;
  int node;
};

struct Loop {
  std::vector<XY> pts;
  int hole = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  XY extremes[4];
};

void finish_loop(Loop& l) {
  // Crossings that meet in one point leave repeated points: keep one.
  std::size_t kept = 0;
  for (const XY& p : l.pts)
    if (kept == 0 || std::fabs(l.pts[kept - 1].x - p.x) > kTol || std::fabs(l.pts[kept - 1].y - p.y) > kTol)
      l.pts[kept++] = p;
  while (kept > 1 && std::fabs(l.pts[kept - 1].x - l.pts[0].x) <= kTol &&
         std::fabs(l.pts[kept - 1].y - l.pts[0].y) <= kTol)
    --kept;
  l.pts.resize(kept);
  if (l.pts.empty()) return;
  l.left = l.right = l.pts[0].x;
  l.top = l.bottom = l.pts[0].y;
  for (auto& e : l.extremes) e = l.pts[0];
  for (const XY& p : l.pts) {
    if (p.x < l.left) {
      l.left = p.x;
      l.extremes[0] = p;
    }
    if (p.y > l.top) {
      l.top = p.y;
      l.extremes[1] = p;
    }
    if (p.x > l.right) {
      l.right = p.x;
      l.extremes[2] = p;
    }
    if (p.y < l.bottom) {
      l.bottom = p.y;
      l.extremes[3] = p;
    }
  }
}

bool loop_contains(const Loop& a, const Loop& b) {
  if (!(b.left >= a.left && b.top <= a.top && b.right <= a.right && b.bottom >= a.bottom)) return false;
  for (const XY& p : b.extremes)
    if (!point_in_polygon(a.pts, p)) return false;
  return true;
}

// Whether box b meets box r: not wholly beside, above or below it. Tested for most pairs of edges of a
// group, so x and y go in the two lanes of SSE2 where it is there.
[[gnu::always_inline]] inline bool boxes_meet(const EdgeBox& b, const EdgeBox& r) {
#if defined(__SSE2__)
  const __m128d apart = _mm_or_pd(_mm_cmplt_pd(_mm_loadu_pd(&b.x1), _mm_loadu_pd(&r.x0)),
                                  _mm_cmpgt_pd(_mm_loadu_pd(&b.x0), _mm_loadu_pd(&r.x1)));
  return _mm_movemask_pd(apart) == 0;
#else
  return !(b.x1 < r.x0 || b.x0 > r.x1 || b.y1 < r.y0 || b.y0 > r.y1);
#endif
}

// Buffers of the tracing, kept across groups and the characters of a thread so that each reuses their memory.
struct TraceBuffers {
  std::vector<Node> nodes;
  std::vector<std::vector<Inserted>> cuts;
  std::vector<EdgeBox> boxes;
  EdgeRuns runs;
};

TraceBuffers& trace_buffers() {
  thread_local TraceBuffers buffers;
  return buffers;
}

// Cuts the group's moved outline (buf.nodes) at its crossings and traces the loops.
std::vector<Loop> trace_group(TraceBuffers& buf) {
  std::vector<Node>& nodes = buf.nodes;
  const int base = static_cast<int>(nodes.size());
  std::vector<std::vector<Inserted>>& cuts = buf.cuts;
  if (cuts.size() < static_cast<std::size_t>(base)) cuts.resize(static_cast<std::size_t>(base));
  for (int e = 0; e < base; ++e) cuts[static_cast<std::size_t>(e)].clear();
  bool crossings = false;
  // Edge boxes in runs: an edge is tested only against the later edges whose boxes its own box meets.
  std::vector<EdgeBox>& boxes = buf.boxes;
  boxes.resize(static_cast<std::size_t>(base));
  for (int e = 0; e < base; ++e) {
    const XY a = nodes[static_cast<std::size_t>(e)].p;
    const XY b = nodes[static_cast<std::size_t>(nodes[static_cast<std::size_t>(e)].next)].p;
    boxes[static_cast<std::size_t>(e)] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                          std::max(a.y, b.y)};
  }
  EdgeRuns& runs = buf.runs;
  runs.build(boxes, 0, base);
  for (int e1 = 0; e1 < base; ++e1) {
    const int n1 = nodes[static_cast<std::size_t>(e1)].next;
    const XY a1 = nodes[static_cast<std::size_t>(e1)].p;
    const XY b1 = nodes[static_cast<std::size_t>(n1)].p;
    const EdgeBox& box1 = boxes[static_cast<std::size_t>(e1)];
    const EdgeBox reach1{box1.x0 - kTol, box1.y0 - kTol, box1.x1 + kTol, box1.y1 + kTol};
    auto meets = [&](const EdgeBox& b) { return boxes_meet(b, reach1); };
    runs.search(boxes, e1 + 1, meets, [&](int e2) {
      const int n2 = nodes[static_cast<std::size_t>(e2)].next;
      if (n1 == e2 || n2 == e1) return;  // neighbouring edges share a node
      const XY a2 = nodes[static_cast<std::size_t>(e2)].p;
      const XY b2 = nodes[static_cast<std::size_t>(n2)].p;
      const double d1x = b1.x - a1.x, d1y = b1.y - a1.y, d2x = b2.x - a2.x, d2y = b2.y - a2.y;
      const double den = d1x * d2y - d1y * d2x;
      const double wx = a2.x - a1.x, wy = a2.y - a1.y;
      if (std::fabs(den) >= kTol) {
        const double s = (wx * d2y - wy * d2x) / den;
        const double t = (wx * d1y - wy * d1x) / den;
        if (s < -kTol || s >= kParamEnd || t < -kTol || t >= kParamEnd) return;
        Node x1, x2;
        x1.p = x2.p = XY{a1.x + s * d1x, a1.y + s * d1y};
        x1.hole = nodes[static_cast<std::size_t>(e1)].hole;
        x2.hole = nodes[static_cast<std::size_t>(e2)].hole;
        const int i1 = static_cast<int>(nodes.size()), i2 = i1 + 1;
        x1.partner = i2;
        x2.partner = i1;
        nodes.push_back(x1);
        nodes.push_back(x2);
        cuts[static_cast<std::size_t>(e1)].push_back({std::max(s, 0.0), i1});
        cuts[static_cast<std::size_t>(e2)].push_back({std::max(t, 0.0), i2});
        crossings = true;
      } else if (std::fabs(wx * d1y - wy * d1x) < kTol) {
        // Overlapping pieces of one line: loops made only of them bound nothing.
        for (int k : {e1, n1, e2, n2}) nodes[static_cast<std::size_t>(k)].collinear = true;
      }
    });
  }
  // Splice the crossing nodes into the contour order, each edge's in order of parameter.
  for (int e = 0; e < base; ++e) {
    auto& c = cuts[static_cast<std::size_t>(e)];
    if (c.empty()) continue;
    std::stable_sort(c.begin(), c.end(), [](const Inserted& a, const Inserted& b) { return a.param < b.param; });
    const int end = nodes[static_cast<std::size_t>(e)].next;
    int prev = e;
    for (const auto& ins : c) {
      nodes[static_cast<std::size_t>(prev)].next = ins.node;
      prev = ins.node;
    }
    nodes[static_cast<std::size_t>(prev)].next = end;
  }

  std::vector<Loop> loops;
  const int total = static_cast<int>(nodes.size());
  auto N = [&](int i) -> Node& { return nodes[static_cast<std::size_t>(i)]; };
  if (crossings) {
    for (int start = 0; start < total; ++start) {
      if (N(start).used || N(start).partner < 0) continue;
      Loop l;
      bool all_collinear = true, all_holes = true, closed = false;
      int cur = start;
      for (int guard = 0; guard <= total; ++guard) {
        Node& n = N(cur);
        l.pts.push_back(n.p);
        n.used = true;
        all_collinear = all_collinear && n.collinear;
        all_holes = all_holes && n.hole;
        const int nxt = n.partner >= 0 ? N(n.partner).next : n.next;
        if (nxt == start || nxt == N(start).partner) {
          closed = true;
          break;
        }
        cur = nxt;
      }
      if (!closed || l.pts.size() < 3 || all_collinear) continue;  // a walk that never closes is dropped
      l.hole = all_holes ? 1 : 0;
      loops.push_back(std::move(l));
    }
  }
  for (int start = 0; start < total; ++start) {
    if (N(start).used) continue;
    Loop l;
    l.hole = N(start).hole;
    int cur = start;
    for (int guard = 0; guard <= total && !N(cur).used; ++guard) {
      N(cur).used = true;
      l.pts.push_back(N(cur).p);
      cur = N(cur).next;
    }
    if (l.pts.size() < 3) continue;  // too short to bound an area
    loops.push_back(std::move(l));
  }
  return loops;
}

}  // namespace

int CD3DFont::BuildBevelOutline() {
  bevelStage_ = 2;
  if (!limitsValid_) ComputeInsetLimits();
  for (auto& v : vertices_) {
    double d = bevelBorderUnits_ * v.miter;
    const double limit = insetFraction * v.insetLimit;
    if (limit < d) d = limit;
    v.insetX = v.x - d * v.vnx;
    v.insetY = v.y - d * v.vny;
  }
  bevelContours_.clear();
  bevelPoints_.clear();
  try {
    bevelContours_.reserve(contours_.size());
    bevelPoints_.reserve(vertices_.size());
    const int count = static_cast<int>(contours_.size());
    for (int g = 0; g < count;) {
      int end = g + 1;
      while (end < count && contours_[static_cast<std::size_t>(end)].hole) ++end;
      TraceBuffers& buf = trace_buffers();
      std::vector<Node>& nodes = buf.nodes;
      nodes.clear();
      for (int c = g; c < end; ++c) {
        const auto& oc = contours_[static_cast<std::size_t>(c)];
        if (oc.vertexCount < 3) continue;
        const int first = static_cast<int>(nodes.size());
        for (int i = 0; i < oc.vertexCount; ++i) {
          const auto& v = vertices_[static_cast<std::size_t>(oc.firstVertex + i)];
          Node n;
          n.p = XY{v.insetX, v.insetY};
          n.next = first + (i + 1) % oc.vertexCount;
          n.hole = c == g ? 0 : 1;
          nodes.push_back(n);
        }
      }
      nodes.reserve(nodes.size() + 20);
      std::vector<Loop> loops = trace_group(buf);
      std::vector<int> outers, holes;
      for (std::size_t k = 0; k < loops.size(); ++k) {
        finish_loop(loops[k]);
        if (loops[k].pts.size() < 3) continue;
        if (polygon_orientation(loops[k].pts) > 0) {
          loops[k].hole = 0;
          outers.push_back(static_cast<int>(k));
        } else {
          loops[k].hole = 1;
          holes.push_back(static_cast<int>(k));
        }
      }
      std::vector<std::vector<int>> holesOf(loops.size());
      for (int h : holes) {
        auto it = std::find_if(outers.begin(), outers.end(), [&](int o) {
          return loop_contains(loops[static_cast<std::size_t>(o)], loops[static_cast<std::size_t>(h)]);
        });
        if (it != outers.end()) {
          holesOf[static_cast<std::size_t>(*it)].push_back(h);
        } else {  // a hole inside no outer loop turns into an outer loop
          auto& l = loops[static_cast<std::size_t>(h)];
          std::reverse(l.pts.begin(), l.pts.end());
          l.hole = 0;
          outers.push_back(h);
        }
      }
      auto append = [&](const Loop& l) {
        OutlineContour c;
        c.firstPoint = static_cast<int>(bevelPoints_.size());
        c.pointCount = static_cast<int>(l.pts.size());
        c.hole = l.hole;
        bevelPoints_.insert(bevelPoints_.end(), l.pts.begin(), l.pts.end());
        bevelContours_.push_back(c);
      };
      for (int o : outers) {
        append(loops[static_cast<std::size_t>(o)]);
        for (int h : holesOf[static_cast<std::size_t>(o)]) append(loops[static_cast<std::size_t>(h)]);
      }
      g = end;
    }
  } catch (const std::bad_alloc&) {
    return kBuildOutOfMemory;
  }
  return kBuildOk;
}

}  // namespace engine::glyph
