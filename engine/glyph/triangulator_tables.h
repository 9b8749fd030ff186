// Tables and steps shared by the trapezoidation and the monotone split of the triangulator (internal).
// The loops read the tables unchecked: every number a table holds is -1 or 0 ("none") or a number that a
// table handed out, and no table shrinks while its numbers are in use, so an entry is always there. A
// broken structure from degenerate input that follows a "none" lands in the scratch entries -1 and 0 of
// each table; the few links that only a broken structure leaves empty, and the point numbers that leave
// the tables, are checked where they are read and set the failure flag.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/glyph/triangulator.h"

namespace engine::glyph::tri {

struct Point {
  double x = 0, y = 0;
};

struct Segment {
  Point v0, v1;
  int up = 0;  // v1 above v0: kept so that side tests need not order the end points again
  int is_inserted = 0;
  int root0 = 0, root1 = 0;
  int next = 0, prev = 0;
};

enum NodeType { kNone = 0, kXNode = 1, kYNode = 2, kSink = 3 };

// Half a cache line each, as the searches read them; the parent links, which only merging reads, are kept
// apart (Tables::qparent).
struct alignas(32) QueryNode {
  int nodetype = kNone;
  int num = 0;  // an x-node's segment, a sink's trapezoid
  Point yval;   // a y-node's point
  int left = 0, right = 0;
};
static_assert(sizeof(QueryNode) == 32);

enum { kSideLeft = 1, kSideRight = 2 };

// One cache line each: the threading and the walks read most of a trapezoid at every step.
struct alignas(64) Trapezoid {
  int lseg = -1, rseg = -1;
  Point hi, lo;
  int u0 = 0, u1 = 0, d0 = 0, d1 = 0;
  int sink = 0;  // 0 once merged into the trapezoid above
  // A third upper neighbour kept while a segment is threaded below a point with two: its number, negated
  // when the segment passed it on the right; 0 when there is none.
  int usave = 0;
  bool merged() const { return sink == 0; }
};
static_assert(sizeof(Trapezoid) == 64);

struct ChainElement {
  int prev = 0, next = 0, vnum = 0, marked = 0;
  Point pt;  // vnum's point, so that walking a chain reads one entry a step
};

struct VertexChain {
  Point pt;
  int vnext[4] = {0, 0, 0, 0};
  int vpos[4] = {0, 0, 0, 0};
  int nextfree = 0;
};

constexpr double kEps = 1e-12;

// a - b and b - a differ only in sign, so fabs answers as the larger minus the smaller would, without a branch.
inline bool fp_equal(double a, double b) { return std::fabs(a - b) <= kEps; }
// The comparisons combine their tests with & and | rather than && and ||: the outcomes are close to random
// during a search, and a mispredicted branch costs more than the few extra compares.
inline bool greater_than(const Point& a, const Point& b) {
  return (a.y > b.y + kEps) | (!(a.y < b.y - kEps) & (a.x > b.x));
}
inline bool equal_to(const Point& a, const Point& b) {
  const bool same_y = fp_equal(a.y, b.y), same_x = fp_equal(a.x, b.x);
  return same_y & same_x;
}
inline bool greater_equal(const Point& a, const Point& b) {
  return (a.y > b.y + kEps) | (!(a.y < b.y - kEps) & (a.x >= b.x));
}
inline bool less_than(const Point& a, const Point& b) {
  return (a.y < b.y - kEps) | (!(a.y > b.y + kEps) & (a.x < b.x));
}
inline double cross(const Point& v0, const Point& v1, const Point& v2) {
  return (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
}

// The turn from segment s's lower end point to its upper one and on to v, whichever way the segment runs:
// positive where v lies left of its line, negative right.
inline double turn_from_line(const Segment& s, const Point& v) {
  const Point& lo = s.up ? s.v0 : s.v1;
  const Point& hi = s.up ? s.v1 : s.v0;
  return cross(lo, hi, v);
}
// Whether v lies left of the line through segment s.
inline bool left_of_line(const Segment& s, const Point& v) { return turn_from_line(s, v) > 0.0; }

// Whether v lies left of segment s (points level with an end point by x).
inline bool left_of(const Segment& s, const Point& v) {
  const bool turn = left_of_line(s, v);
  const bool level0 = fp_equal(s.v0.y, v.y), level1 = fp_equal(s.v1.y, v.y);
  const bool by_x = v.x < (level1 ? s.v1.x : s.v0.x);
  return (level0 | level1) ? by_x : turn;
}

struct Visit {
  int mcur, trnum, from, dir;
};

// Whether i lies in 1..last: one unsigned comparison, as i <= 0 wraps around to a large value.
inline bool in_one_to(int i, unsigned last) { return static_cast<unsigned>(i) - 1u < last; }

// A table of entries numbered from 1, with the scratch entries 0 and -1 in front.
template <class X>
class Table {
 public:
  // Entries 1 .. n - 1 (and the scratch entries), each x.
  void assign(std::size_t n, const X& x) { v_.assign(n + 1, x); }
  void resize(std::size_t n) { v_.resize(n + 1); }
  // One past the last entry: numbers below it are entries.
  std::size_t size() const { return v_.empty() ? 0 : v_.size() - 1; }
  bool empty() const { return v_.empty(); }
  X& operator[](int i) { return v_.data()[i + 1]; }
  const X& operator[](int i) const { return v_.data()[i + 1]; }
  // Entry 0 and the entries after it.
  X* begin() { return v_.data() + 1; }

 private:
  std::vector<X> v_;  // v_[0] is entry -1
};

struct Tables {
  int size = 0;  // N
  Table<Segment> seg;
  Table<QueryNode> qs;
  Table<int> qparent;  // the node each node hangs from
  Table<Trapezoid> tr;
  Table<ChainElement> mchain;
  Table<VertexChain> vert;
  std::vector<int> mon;
  std::vector<int> visited;
  std::vector<int> reflex;
  std::vector<Point> reflex_pt;
  std::vector<int> permute;
  std::vector<Visit> visit_stack;
  int choose_idx = 0;
  int q_idx = 0, tr_idx = 0;
  int chain_idx = 0, mon_idx = 0, op_idx = 0;
  int nseg = 0;
  bool failed = false;
  double log2_base = 0;

  Trapezoid& T(int i) { return tr[i]; }
  QueryNode& Q(int i) { return qs[i]; }
  Segment& S(int i) { return seg[i]; }
  ChainElement& M(int i) { return mchain[i]; }
  VertexChain& V(int i) { return vert[i]; }
  // A link that a sound structure always fills; a "none" in it marks the structure broken.
  int linked(int i) {
    failed |= i <= 0;
    return i;
  }
  // i as one of the polygon's numbers (of a point, or of the segment that starts there), as it must be
  // in a sound structure: a point that leaves the tables in a triangle, a segment handed to a side test.
  int polygon_number(int i) {
    failed |= !in_one_to(i, static_cast<unsigned>(nseg));
    return i;
  }
  // The point of chain element i.
  int vertex_of(int i) { return polygon_number(mchain[i].vnum); }

  // Sizes every table for n points; false when an allocation fails.
  bool reserve_for(int n);
  void release();

  // trapezoidation.cpp
  // A zeroed node / trapezoid numbered from 1; 0 with the failure flag when the table cannot grow.
  int newnode() {
    if (static_cast<std::size_t>(q_idx) >= qs.size() && !grow_nodes()) [[unlikely]]
      return 0;
    qs[q_idx] = QueryNode{};
    qparent[q_idx] = 0;
    return q_idx++;
  }
  int newtrap() {
    if (static_cast<std::size_t>(tr_idx) >= tr.size() && !grow_traps()) [[unlikely]]
      return 0;
    tr[tr_idx] = Trapezoid{};
    return tr_idx++;
  }
  // The same left as it was, for a caller that copies a whole trapezoid into it next.
  int newtrap_to_copy_into() {
    if (static_cast<std::size_t>(tr_idx) >= tr.size() && !grow_traps()) [[unlikely]]
      return 0;
    return tr_idx++;
  }
  [[gnu::noinline]] bool grow_nodes();
  [[gnu::noinline]] bool grow_traps();
  int init_query_structure(int segnum);
  bool add_segment(int segnum);
  // The trapezoid holding end point v of a segment whose other end is vo, searched from node r; *used_vo
  // is set when a step had to look at vo (v lies on a node's line or segment end).
  int locate_endpoint(const Point& v, const Point& vo, int r, bool* used_vo = nullptr);
  // The trapezoid holding the end point of segment s (v0 above v1) that the walk along s reaches from t,
  // the trapezoid the segment enters at its other end: v1 going down, v0 going up; 0 where only the search
  // can tell (ties, or a side test that disagrees).
  int trapezoid_along_the_segment(int t, const Segment& s, bool down);
  bool is_left_of(int segnum, const Point& v);
  // Whether the segment before (first_point) or after segnum is in the structure already.
  bool inserted(int segnum, bool first_point) {
    const Segment& s = S(segnum);
    return S(first_point ? s.prev : s.next).is_inserted != 0;
  }
  void find_new_roots(int segnum);
  void merge_trapezoids(int segnum, int tfirst, int tlast, int side);
  bool build_trapezoidation(int n);
  void make_random_segment_order(int n);
  int next_random_segment();

  // monotone_polygons.cpp
  int split_into_monotone_polygons(int n);
  int triangulate_monotone_pieces(int n, int polygon_count, int max_triangles, Triangle* out);
  void traverse_polygon(int mcur, int trnum, int from, int dir);
  int make_new_monotone_poly(int mcur, int v0, int v1);
  int first_link_toward(const VertexChain& a, const Point& b);
  bool get_vertex_positions(int v0, int v1, int* ip, int* iq);
  bool triangulate_single_polygon(int nvert, int posmax, bool rhs, int max_triangles, Triangle* out);
};

Tables& tables();

}  // namespace engine::glyph::tri
