// Entry points of the triangulator and the sizing of its process-wide tables.

#include "engine/glyph/triangulator.h"

#include <cmath>
#include <new>

#include "engine/glyph/triangulator_tables.h"
#include "platform/core/trace.h"

namespace engine::glyph {

using platform::core::trace;
using platform::core::TraceArea;

namespace tri {

// Runs the triangulation as a chain of stages over one set of tables that lives as long as the
// process. Loading checks the contours, sizes the tables, writes the points as closed rings of
// segments numbered from 1 and draws the random order; the trapezoidation, the monotone split and
// the sweep then work on what the stage before left there. The stages must therefore run in that
// order with the same n, and a new load replaces the previous polygon.
Tables& tables() {
  static Tables t;
  return t;
}

// Sizes only grow until a release. N counts entry 0, so n points need n + 1: from empty, 150
// points give N = 200, a later 250 gives 251, and 100 after that keeps 251 with the old contents
// in place.
bool Tables::reserve_for(int n) {
  int wanted = size;
  if (size == 0) wanted = n + 1 > 200 ? n + 1 : 200;
  else if (n + 1 > size) wanted = n + 1;
  if (wanted == size && !seg.empty()) return true;
  const std::size_t N = static_cast<std::size_t>(wanted);
  try {
    seg.assign(N, Segment{});
    qs.assign(8 * N, QueryNode{});
    qparent.assign(8 * N, 0);
    tr.assign(4 * N, Trapezoid{});
    mchain.assign(4 * N, ChainElement{});
    vert.assign(N, VertexChain{});
    mon.assign(N, 0);
    visited.assign(4 * N, 0);
    reflex.assign(N, 0);
    reflex_pt.assign(N, Point{});
  } catch (const std::bad_alloc&) {
    // Some tables may already have the new size; dropping them all sets size to 0, so the next
    // call sizes every one again.
    release();
    return false;
  }
  size = wanted;
  return true;
}

void Tables::release() {
  seg = {};
  qs = {};
  qparent = {};
  tr = {};
  mchain = {};
  vert = {};
  mon = {};
  visited = {};
  reflex = {};
  reflex_pt = {};
  permute = {};
  size = 0;
}

}  // namespace tri

int init_triangulator(int n) {
  tri::Tables& tb = tri::tables();
  // Bounded by the table too, since this can be called before any table is sized.
  for (int i = 1; i <= n && i < static_cast<int>(tb.seg.size()); ++i) tb.seg[i].is_inserted = 0;
  try {
    if (tb.permute.size() < static_cast<std::size_t>(n) + 1) tb.permute.resize(static_cast<std::size_t>(n) + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  tb.make_random_segment_order(n);
  tb.log2_base = std::log(2.0);
  return 0;
}

void free_triangulator() { tri::tables().release(); }

int triangulator_table_size() { return tri::tables().size; }

int load_contours(int contour_count, const int* points_per_contour, const TriPoint* points) {
  if (contour_count <= 0 || !points_per_contour || !points) return 0;
  // 64 bits, as a sum of int counts could overflow before the limit below is tested.
  std::int64_t total = 0;
  for (int c = 0; c < contour_count; ++c) {
    if (points_per_contour[c] < 3) {  // a contour needs three points to bound anything
      trace(TraceArea::Mesh, "triangulator: contour %d of %d has %d points", c + 1, contour_count,
            points_per_contour[c]);
      return 0;
    }
    total += points_per_contour[c];
  }
  if (total > (1 << 24)) {
    trace(TraceArea::Mesh, "triangulator: %lld points are more than it takes", static_cast<long long>(total));
    return 0;
  }
  const int n = static_cast<int>(total);
  tri::Tables& tb = tri::tables();
  if (!tb.reserve_for(n)) return 0;
  tb.failed = false;
  tb.nseg = n;
  tb.seg[0] = tri::Segment{};
  // Each segment is written whole in one pass over the caller's points.
  bool in_range = true;
  int i = 1;
  for (int c = 0; c < contour_count; ++c) {
    // Contours of 4 and 3 points take segments 1..4 and 5..7; segment 4 leads back to 1, and
    // segment 5 has 7 before it.
    const int first = i, last = i + points_per_contour[c] - 1;
    for (; i <= last; ++i) {
      const int next = i == last ? first : i + 1;
      tri::Segment& s = tb.seg[i];
      // A kept table still holds the last polygon's inserted flags and roots.
      s = tri::Segment{};
      s.v0 = tri::Point{points[i][0], points[i][1]};
      s.v1 = tri::Point{points[next][0], points[next][1]};
      s.up = tri::greater_than(s.v1, s.v0);
      s.next = next;
      s.prev = i == first ? last : i - 1;
      // Testing v0 is enough, as each v1 is the v0 of another segment in its contour. A NaN fails
      // the comparison and is refused as well.
      in_range &= (std::fabs(s.v0.x) < 1e9) & (std::fabs(s.v0.y) < 1e9);
    }
  }
  if (!in_range) {
    for (int k = 1; k <= n; ++k) {  // coordinates beyond the structure's bounds cannot be placed
      const tri::Point& p = tb.seg[k].v0;
      if (!(std::fabs(p.x) < 1e9) || !(std::fabs(p.y) < 1e9)) {
        trace(TraceArea::Mesh, "triangulator: point %d (%g, %g) is out of range", k, p.x, p.y);
        return 0;
      }
    }
  }
  if (init_triangulator(n) != 0) return 0;
  return n;
}

bool trapezoidate_contours(int n) { return tri::tables().build_trapezoidation(n); }

int split_into_monotone(int n) { return tri::tables().split_into_monotone_polygons(n); }

int triangulate_monotone(int n, int polygons, int max_triangles, Triangle* triangles_out) {
  tri::Tables& tb = tri::tables();
  const int count = tb.triangulate_monotone_pieces(n, polygons, max_triangles, triangles_out);
  // The checks on links and point numbers only ever set this flag, so it is cleared once the count
  // is known.
  tb.failed = false;
  return count;
}

int triangulate_contours(int contour_count, const int* points_per_contour, const TriPoint* points, int max_triangles,
                         Triangle* triangles_out) {
  if (max_triangles <= 0 || !triangles_out) return 0;
  const int n = load_contours(contour_count, points_per_contour, points);
  if (n == 0) return 0;
  if (!trapezoidate_contours(n)) {
    trace(TraceArea::Mesh, "triangulator: no trapezoidation of %d contours, %d points (crossing edges?)", contour_count,
          n);
    return 0;
  }
  const int polygons = split_into_monotone(n);
  if (polygons <= 0) {
    trace(TraceArea::Mesh, "triangulator: %d contours, %d points gave no monotone polygons", contour_count, n);
    return 0;
  }
  return triangulate_monotone(n, polygons, max_triangles, triangles_out);
}

}  // namespace engine::glyph
