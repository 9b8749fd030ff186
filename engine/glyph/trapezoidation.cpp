// Seidel's randomized trapezoidation: segments inserted in random order into trapezoids and a query
// structure, in log*(n) phases with the end points of the segments not yet inserted re-located after each.

#include <cmath>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/triangulator_tables.h"

namespace engine::glyph::tri {

namespace {

constexpr double kInfinity = 1073741824.0;  // beyond any outline coordinate
constexpr int kGrowBy = 100;
constexpr int kRelocateFrom = 8192;  // segments

// Where each of the log*(n) phases ends: phase h inserts segments up to ceil(n / log2^h(n)), while
// log2^h(n) stays at least 1. ends[0] is 1; gives the number of phases.
int phase_ends(int n, int ends[8]) {
  double v = n;
  int phases = 0;
  ends[0] = 1;
  for (;;) {
    v = std::log2(v);
    if (!(v >= 1) || phases == 7) break;
    ends[++phases] = static_cast<int>(std::ceil(static_cast<double>(n) / v));
  }
  return phases;
}

// Gives a table n entries; false when that cannot be allocated.
template <class Table>
bool resized(Table& t, std::size_t n) {
  try {
    t.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

bool Tables::grow_nodes() {
  if (!resized(qs, qs.size() + kGrowBy) || !resized(qparent, qs.size())) {
    report_message(kMsgOutOfResources, "construct::newnode");
    failed = true;
    return false;
  }
  return true;
}

bool Tables::grow_traps() {
  if (!resized(tr, tr.size() + kGrowBy)) {
    report_message(kMsgOutOfResources, "construct::newtrap");
    failed = true;
    return false;
  }
  if (!resized(visited, tr.size()) || !resized(mchain, mchain.size() + kGrowBy)) {
    failed = true;
    return false;
  }
  return true;
}

void Tables::make_random_segment_order(int n) {
  crt_srand(crt_time_seed());
  // permute[1..n]: the order; the remaining entries stay in permute[i..n] while it is drawn.
  for (int i = 1; i <= n; ++i) permute[static_cast<std::size_t>(i)] = i;
  for (int i = 1; i <= n; ++i) {
    const int r = crt_rand() % (n - i + 1);
    const std::size_t pick = static_cast<std::size_t>(i + r), first = static_cast<std::size_t>(i);
    const int chosen = permute[pick];
    permute[pick] = permute[first];
    permute[first] = chosen;
  }
  choose_idx = 1;
}

int Tables::next_random_segment() {
  if (choose_idx < 1 || choose_idx > nseg) {
    failed = true;
    return 1;
  }
  return permute[static_cast<std::size_t>(choose_idx++)];
}

bool Tables::is_left_of(int segnum, const Point& v) { return left_of(S(polygon_number(segnum)), v); }

int Tables::locate_endpoint(const Point& v_in, const Point& vo_in, int r, bool* used_vo) {
  if (failed) return 0;
  // Everything the descent reads is copied into locals first: the flag written through used_vo may alias
  // any member, which would otherwise be read again at every step.
  const QueryNode* nodes = &qs[0];  // a search makes no nodes
  const Segment* segs = &seg[0];
  const Point v = v_in, vo = vo_in;
  const int steps = q_idx + 1;
  bool saw_vo = false, located = false;
  int found = 0;
  // A consistent structure is a DAG no deeper than its node count.
  for (int guard = 0; guard <= steps; ++guard) {
    const QueryNode& n = nodes[r];
    // Each step asks the common question first and the rare one only where it can arise.
    if (n.nodetype == kYNode) {
      if (greater_than(v, n.yval)) {
        r = n.right;
      } else if (equal_to(v, n.yval)) [[unlikely]] {  // v lies on the node's point: vo decides
        r = greater_than(vo, n.yval) ? n.right : n.left;
        saw_vo = true;
      } else {
        r = n.left;
      }
    } else if (n.nodetype == kXNode) {
      const Segment& sg = segs[n.num];
      const bool level0 = fp_equal(v.y, sg.v0.y), level1 = fp_equal(v.y, sg.v1.y);
      if (level0 | level1) [[unlikely]] {
        const bool at_x0 = fp_equal(v.x, sg.v0.x), at_x1 = fp_equal(v.x, sg.v1.x);
        if ((level0 & at_x0) | (level1 & at_x1)) {  // v is an end point
          saw_vo = true;
          if (fp_equal(v.y, vo.y))  // horizontal segment
            r = vo.x < v.x ? n.left : n.right;
          else r = left_of(sg, vo) ? n.left : n.right;
        } else {
          r = v.x < (level1 ? sg.v1.x : sg.v0.x) ? n.left : n.right;
        }
      } else {
        r = left_of_line(sg, v) ? n.left : n.right;
      }
    } else if (n.nodetype == kSink) {
      found = n.num;
      located = true;
      break;
    } else {
      report_message(kMsgInternalError, "construct::locate_endpoint");
      break;
    }
  }
  if (saw_vo && used_vo) *used_vo = true;
  if (!located) failed = true;
  return found;
}

int Tables::init_query_structure(int segnum) {
  const int i1 = newnode();
  const Segment s = S(segnum);
  Q(i1).nodetype = kYNode;
  Q(i1).yval = greater_than(s.v0, s.v1) ? s.v0 : s.v1;
  const int root = i1;
  const int i2 = newnode();
  Q(i1).right = i2;
  Q(i2).nodetype = kSink;
  qparent[i2] = i1;
  const int i3 = newnode();
  Q(i1).left = i3;
  Q(i3).nodetype = kYNode;
  Q(i3).yval = greater_than(s.v0, s.v1) ? s.v1 : s.v0;
  qparent[i3] = i1;
  const int i4 = newnode();
  Q(i3).left = i4;
  Q(i4).nodetype = kSink;
  qparent[i4] = i3;
  const int i5 = newnode();
  Q(i3).right = i5;
  Q(i5).nodetype = kXNode;
  Q(i5).num = segnum;
  qparent[i5] = i3;
  const int i6 = newnode();
  Q(i5).left = i6;
  Q(i6).nodetype = kSink;
  qparent[i6] = i5;
  const int i7 = newnode();
  Q(i5).right = i7;
  Q(i7).nodetype = kSink;
  qparent[i7] = i5;

  const int t1 = newtrap();  // middle left
  const int t2 = newtrap();  // middle right
  const int t3 = newtrap();  // bottom-most
  const int t4 = newtrap();  // topmost
  if (failed) return 0;
  T(t1).hi = T(t2).hi = T(t4).lo = Q(i1).yval;
  T(t1).lo = T(t2).lo = T(t3).hi = Q(i3).yval;
  T(t4).hi = Point{kInfinity, kInfinity};
  T(t3).lo = Point{-kInfinity, -kInfinity};
  T(t1).rseg = T(t2).lseg = segnum;
  T(t1).u0 = T(t2).u0 = t4;
  T(t1).d0 = T(t2).d0 = t3;
  T(t4).d0 = T(t3).u0 = t1;
  T(t4).d1 = T(t3).u1 = t2;
  T(t1).sink = i6;
  T(t2).sink = i7;
  T(t3).sink = i4;
  T(t4).sink = i2;
  Q(i2).num = t4;
  Q(i4).num = t3;
  Q(i6).num = t1;
  Q(i7).num = t2;
  S(segnum).is_inserted = 1;
  return root;
}

void Tables::find_new_roots(int segnum) {
  Segment& s = S(segnum);
  if (s.is_inserted) return;
  const Point v0 = s.v0, v1 = s.v1;
  const int r0 = T(linked(locate_endpoint(v0, v1, s.root0))).sink;
  const int r1 = T(linked(locate_endpoint(v1, v0, s.root1))).sink;
  S(segnum).root0 = r0;
  S(segnum).root1 = r1;
}

namespace {

// Points the upper link of trapezoid `below` that named `from` at `to`.
void relink_upper(Trapezoid& below, int from, int to) {
  if (below.u0 == from) below.u0 = to;
  else if (below.u1 == from) below.u1 = to;
}

}  // namespace

void Tables::merge_trapezoids(int segnum, int tfirst, int tlast, int side) {
  // Merging makes no trapezoids or nodes, so references into the tables hold through a step.
  int t = tfirst;
  if (t <= 0) return;
  Point last_lo = T(linked(tlast)).lo;  // read once, and again when tlast itself takes over the one below
  for (int guard = 0; t > 0 && guard <= tr_idx && !failed && greater_equal(T(t).lo, last_lo); ++guard) {
    Trapezoid& upper = T(t);
    int tnext = 0;
    bool cond;
    if (side == kSideLeft)
      cond = ((tnext = upper.d0) > 0 && T(tnext).rseg == segnum) || ((tnext = upper.d1) > 0 && T(tnext).rseg == segnum);
    else
      cond = ((tnext = upper.d0) > 0 && T(tnext).lseg == segnum) || ((tnext = upper.d1) > 0 && T(tnext).lseg == segnum);
    if (!cond) {
      t = tnext;
      continue;
    }
    Trapezoid& lower = T(tnext);
    if (upper.lseg != lower.lseg || upper.rseg != lower.rseg) {
      t = tnext;
      continue;
    }
    // Good neighbours: the upper trapezoid t takes over the lower one.
    QueryNode& parent = Q(qparent[lower.sink]);
    if (parent.left == lower.sink) parent.left = upper.sink;
    else parent.right = upper.sink;
    if ((upper.d0 = lower.d0) > 0) relink_upper(T(upper.d0), tnext, t);
    if ((upper.d1 = lower.d1) > 0) relink_upper(T(upper.d1), tnext, t);
    upper.lo = lower.lo;
    lower.sink = 0;
    if (t == tlast) last_lo = upper.lo;
  }
}

namespace {

// Splits the upper links of trapezoid t (being cut by segment s into t and tn).
[[gnu::always_inline]] inline void link_upper(Tables& tb, int t, int tn, const Segment& s) {
  Trapezoid& a = tb.T(t);
  Trapezoid& b = tb.T(tn);
  if (a.u0 > 0 && a.u1 > 0) {  // continuation of a chain from above
    if (a.usave != 0) {        // three upper neighbours
      if (a.usave > 0) {       // kept on the left side
        b.u0 = a.u1;
        a.u1 = -1;
        b.u1 = a.usave;
        tb.T(a.u0).d0 = t;
        tb.T(b.u0).d0 = tn;
        tb.T(b.u1).d0 = tn;
      } else {
        b.u1 = -1;
        b.u0 = a.u1;
        a.u1 = a.u0;
        a.u0 = -a.usave;
        tb.T(a.u0).d0 = t;
        tb.T(a.u1).d0 = t;
        tb.T(b.u0).d0 = tn;
      }
      a.usave = b.usave = 0;
    } else {
      b.u0 = a.u1;
      a.u1 = b.u1 = -1;
      tb.T(b.u0).d0 = tn;
    }
  } else {  // fresh segment or upward cusp
    const int tmp_u = tb.linked(a.u0);
    const int td0 = tb.T(tmp_u).d0, td1 = tb.T(tmp_u).d1;
    if (td0 > 0 && td1 > 0) {  // upward cusp
      if (tb.T(td0).rseg > 0 && !tb.is_left_of(tb.T(td0).rseg, s.v1)) {
        a.u0 = a.u1 = b.u1 = -1;
        tb.T(b.u0).d1 = tn;
      } else {  // cusp going leftwards
        b.u0 = b.u1 = a.u1 = -1;
        tb.T(a.u0).d0 = t;
      }
    } else {  // fresh segment
      tb.T(a.u0).d0 = t;
      tb.T(a.u0).d1 = tn;
    }
  }
}

// Below t the single lower trapezoid `low` gets t and tn as its upper neighbours (or the bottom triangle).
[[gnu::always_inline]] inline void link_single_lower(Tables& tb, int t, int tn, int segnum, const Segment& s,
                                                     bool is_swapped, bool tribot, const Point& last_lo, bool via_d0) {
  Trapezoid& a = tb.T(t);
  Trapezoid& b = tb.T(tn);
  const int low = via_d0 ? a.d0 : a.d1;
  if (tribot & equal_to(a.lo, last_lo)) {
    // The bottom forms a triangle.
    const int tmptriseg = is_swapped ? tb.S(segnum).prev : tb.S(segnum).next;
    if (tmptriseg > 0 && tb.is_left_of(tmptriseg, s.v0)) {  // L-R downward cusp
      tb.T(low).u0 = t;
      b.d0 = b.d1 = -1;
    } else {  // R-L downward cusp
      tb.T(via_d0 ? b.d0 : b.d1).u1 = tn;
      a.d0 = a.d1 = -1;
    }
  } else {
    Trapezoid& lw = tb.T(low);
    if (lw.u0 > 0 && lw.u1 > 0) {
      if (lw.u0 == t) lw.usave = lw.u1;  // passes through the left side
      else lw.usave = -lw.u0;
    }
    lw.u0 = t;
    lw.u1 = tn;
  }
}

// Sink node sk becomes a decision node of the given type between the new sinks `left` and `right` of
// trapezoids tleft and tright.
inline QueryNode& split_sink(Tables& tb, int sk, int type, int segnum, int left, int tleft, int right, int tright) {
  QueryNode& split = tb.Q(sk);
  split.nodetype = type;
  split.num = segnum;
  split.left = left;
  split.right = right;
  auto make_sink = [&](int node, int trnum) {
    QueryNode& sink = tb.Q(node);
    sink.nodetype = kSink;
    sink.num = trnum;
    tb.qparent[node] = sk;
  };
  make_sink(left, tleft);
  make_sink(right, tright);
  return split;
}

// Inserts end point v of segment segnum (other end vo) by splitting the trapezoid it falls in.
// shared_root is the root of the other segment ending at v, whose other end is `far`. The node made here
// for v lies on v's search path from `root`; when that path never looked at vo, the other segment's search
// for v from the same root passes through it too, and there turns toward `far`: that search may start
// where it turns to (the links of this node never change: merging redirects only links to the sinks a
// segment's threading has just made).
// `known` is the trapezoid holding v when the caller found it already (0: search from root).
int insert_endpoint(Tables& tb, int segnum, const Point& v, const Point& vo, int root, bool give_upper,
                    int& shared_root, const Point& far, int known = 0) {
  bool used_vo = false;
  const int tu = known > 0 ? known : tb.linked(tb.locate_endpoint(v, vo, root, &used_vo));
  const int tl = tb.newtrap_to_copy_into();
  if (tb.failed) return 0;
  Trapezoid& upper = tb.T(tu);  // no trapezoid is made below, so both references hold
  Trapezoid& lower = tb.T(tl);
  lower = upper;
  upper.lo = lower.hi = v;
  upper.d0 = tl;
  upper.d1 = 0;
  lower.u0 = tu;
  lower.u1 = 0;
  for (const int d : {lower.d0, lower.d1}) {
    if (d <= 0) continue;
    Trapezoid& below = tb.T(d);
    if (below.u0 == tu) below.u0 = tl;
    if (below.u1 == tu) below.u1 = tl;
  }
  const int i1 = tb.newnode();  // upper trapezoid's sink
  const int i2 = tb.newnode();  // lower trapezoid's sink
  if (tb.failed) return 0;
  const int sk = upper.sink;
  split_sink(tb, sk, kYNode, segnum, i2, tl, i1, tu).yval = v;
  upper.sink = i1;
  lower.sink = i2;
  if (!used_vo && shared_root == root) shared_root = greater_than(far, v) ? i1 : i2;
  return give_upper ? tu : tl;
}

}  // namespace

int Tables::trapezoid_along_the_segment(int t, const Segment& s, bool down) {
  const Point v = down ? s.v1 : s.v0, from = down ? s.v0 : s.v1;
  for (int guard = 0; t > 0 && guard <= tr_idx; ++guard) {
    const Trapezoid& tp = T(t);
    const Point& ahead = down ? tp.lo : tp.hi;  // the side the walk leaves by
    const Point& behind = down ? tp.hi : tp.lo;
    const bool merged = tp.merged(), ahead_at_v = fp_equal(ahead.y, v.y), behind_at_v = fp_equal(behind.y, v.y),
               ahead_at_from = fp_equal(ahead.y, from.y);
    if (merged | (tp.usave != 0) | ahead_at_v | behind_at_v | ahead_at_from) return 0;
    const bool holds_v = down ? ahead.y < v.y : ahead.y > v.y;
    // Where the segment leaves t: at v, or through the side ahead. It must lie strictly between t's sides
    // there, else the segment crosses one (or the tests are not plain) and only the search can tell.
    Point exit = v;
    if (!holds_v) exit = {s.v0.x + (ahead.y - s.v0.y) / (s.v1.y - s.v0.y) * (s.v1.x - s.v0.x), ahead.y};
    for (const int side : {tp.lseg, tp.rseg}) {
      if (side <= 0) continue;
      const double turn = turn_from_line(S(polygon_number(side)), exit);
      if (side == tp.rseg ? !(turn > 0) : !(turn < 0)) return 0;
    }
    if (holds_v) return t;
    const int left = down ? tp.d0 : tp.u0, right = down ? tp.d1 : tp.u1;
    if (left > 0 && right > 0) {  // the side of the point ahead the segment passes
      if (fp_equal(exit.x, ahead.x)) return 0;
      t = exit.x < ahead.x ? left : right;
    } else {
      t = left > 0 ? left : right;
    }
  }
  return 0;
}

// Everything it calls is inlined: the searches and walks specialise to the arguments each call site gives.
[[gnu::flatten]] bool Tables::add_segment(int segnum) {
  Segment s = S(segnum);
  bool is_swapped = false;
  if (s.up) {  // the higher end point in v0
    std::swap(s.v0, s.v1);
    std::swap(s.root0, s.root1);
    is_swapped = true;
  }
  int tfirst, tlast, tfirstr = 0, tlastr = 0;
  bool tribot = false;
  // The segments sharing the upper and the lower end point.
  Segment& next = S(S(segnum).next);
  Segment& prev = S(S(segnum).prev);
  int& upper_shared = is_swapped ? next.root0 : prev.root1;
  int& lower_shared = is_swapped ? prev.root1 : next.root0;
  const bool upper_new = !(is_swapped ? inserted(segnum, false) : inserted(segnum, true));
  const bool lower_new = !(is_swapped ? inserted(segnum, true) : inserted(segnum, false));
  // A new end point is found by walking along the segment from the trapezoid at its other end, where
  // that one is known; the search from the root is left for the rest.
  if (upper_new && !lower_new) {
    tlast = locate_endpoint(s.v1, s.v0, s.root1);
    tribot = true;
    const int above = failed ? 0 : trapezoid_along_the_segment(tlast, s, false);
    tfirst =
        insert_endpoint(*this, segnum, s.v0, s.v1, s.root0, false, upper_shared, is_swapped ? next.v1 : prev.v0, above);
    if (!failed && T(tfirst).u0 == tlast) tlast = tfirst;  // v0 split tlast: v1 lies below v0
  } else {
    if (upper_new)
      tfirst = insert_endpoint(*this, segnum, s.v0, s.v1, s.root0, false, upper_shared, is_swapped ? next.v1 : prev.v0);
    else tfirst = locate_endpoint(s.v0, s.v1, s.root0);
    if (lower_new) {
      const int below = failed ? 0 : trapezoid_along_the_segment(tfirst, s, true);
      tlast = insert_endpoint(*this, segnum, s.v1, s.v0, s.root1, true, lower_shared, is_swapped ? prev.v0 : next.v1,
                              below);
    } else {
      tlast = locate_endpoint(s.v1, s.v0, s.root1);
      tribot = true;
    }
  }
  if (failed) return false;

  // Thread the segment through the trapezoids it crosses, top to bottom, splitting each in two.
  int t = tfirst;
  // Threading changes no trapezoid's bottom, so the lowest one's is read once.
  const Point last_lo = t > 0 ? T(linked(tlast)).lo : Point{};
  // Each step makes a trapezoid, so the bound is the count before the first: a sound segment crosses no
  // more than there were, and lower links that loop in a broken structure must not go on splitting.
  const int most_crossed = tr_idx;
  for (int guard = 0; t > 0 && greater_equal(T(t).lo, last_lo); ++guard) {
    if (failed || guard > most_crossed) return false;
    const int sk = T(t).sink;
    const int i1 = newnode();               // left trapezoid's sink
    const int i2 = newnode();               // right trapezoid's sink
    const int tn = newtrap_to_copy_into();  // a copy of t below
    if (failed) return false;
    split_sink(*this, sk, kXNode, segnum, i1, t, i2, tn);
    if (t == tfirst) tfirstr = tn;
    Trapezoid& left = T(t);
    Trapezoid& right = T(tn);
    if (equal_to(left.lo, last_lo)) tlastr = tn;
    right = left;
    left.sink = i1;
    right.sink = i2;

    if (left.d0 <= 0 && left.d1 <= 0) {
      report_message(kMsgInternalError, "construct::add_segment");
      failed = true;
      return false;
    } else if (left.d0 > 0 && left.d1 <= 0) {  // only one trapezoid below
      link_upper(*this, t, tn, s);
      link_single_lower(*this, t, tn, segnum, s, is_swapped, tribot, last_lo, true);
      t = left.d0;
    } else if (left.d0 <= 0 && left.d1 > 0) {
      link_upper(*this, t, tn, s);
      link_single_lower(*this, t, tn, segnum, s, is_swapped, tribot, last_lo, false);
      t = left.d1;
    } else {  // two trapezoids below: go down the one the segment crosses
      bool i_d0 = false;
      if (fp_equal(left.lo.y, s.v0.y)) {
        i_d0 = left.lo.x > s.v0.x;
      } else {
        const double y0 = left.lo.y;
        const double yt = (y0 - s.v0.y) / (s.v1.y - s.v0.y);
        const Point tmppt{s.v0.x + yt * (s.v1.x - s.v0.x), y0};
        i_d0 = less_than(tmppt, left.lo);
      }
      link_upper(*this, t, tn, s);
      Trapezoid& below0 = T(left.d0);
      Trapezoid& below1 = T(left.d1);
      int tnext;
      if (tribot & equal_to(left.lo, last_lo)) {
        // Only at the lowest trapezoid, when the lower end point was inserted before.
        below0.u0 = t;
        below0.u1 = -1;
        below1.u0 = tn;
        below1.u1 = -1;
        right.d0 = left.d1;
        left.d1 = right.d1 = -1;
        tnext = left.d1;
      } else if (i_d0) {
        below0.u0 = t;
        below0.u1 = tn;
        below1.u0 = tn;
        below1.u1 = -1;
        left.d1 = -1;
        tnext = left.d0;
      } else {
        below0.u0 = t;
        below0.u1 = -1;
        below1.u0 = t;
        below1.u1 = tn;
        right.d0 = left.d1;
        right.d1 = -1;
        tnext = left.d1;
      }
      t = tnext;
    }
    left.rseg = right.lseg = segnum;
  }
  if (failed) return false;

  // Join the trapezoids on each side that the segment now bounds alike.
  merge_trapezoids(segnum, tfirst, tlast, kSideLeft);
  merge_trapezoids(segnum, tfirstr, tlastr, kSideRight);
  S(segnum).is_inserted = 1;
  return !failed;
}

bool Tables::build_trapezoidation(int n) {
  q_idx = tr_idx = 1;
  const int root = init_query_structure(next_random_segment());
  if (failed) return false;
  for (int i = 1; i <= n; ++i) seg[i].root0 = seg[i].root1 = root;
  int ends[8];
  const int phases = phase_ends(n, ends);
  for (int h = 1; h <= phases; ++h) {
    const int from = ends[h - 1] + 1, to = ends[h];
    for (int i = from; i <= to; ++i)
      if (!add_segment(next_random_segment())) return false;
    // Re-locating every end point only shortens later searches, and either way each point lands where it
    // lies. With the second search of each shared end point starting at its node, the searches from the old
    // roots stay cheaper than the re-location up to several thousand segments.
    if (n >= kRelocateFrom)
      for (int i = 1; i <= n; ++i) find_new_roots(i);
    if (failed) return false;
  }
  for (int i = ends[phases] + 1, to = n; i <= to; ++i)
    if (!add_segment(next_random_segment())) return false;
  return !failed;
}

}  // namespace engine::glyph::tri
