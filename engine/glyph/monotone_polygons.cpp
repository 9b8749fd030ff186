// Second half of the triangulator: the trapezoids are walked and split into monotone polygons along the
// diagonals they imply, and each monotone polygon is cut into triangles with a stack of reflex vertices.

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/glyph/triangulator_tables.h"

namespace engine::glyph::tri {

namespace {

enum { kFromUp = 1, kFromDown = 2 };

bool inside_polygon(Tables& tb, const Trapezoid& t) {
  if (t.merged()) return false;
  if (t.lseg <= 0 || t.rseg <= 0) return false;
  if ((t.u0 <= 0 && t.u1 <= 0) || (t.d0 <= 0 && t.d1 <= 0))  // a triangle
    return greater_than(tb.S(t.rseg).v1, tb.S(t.rseg).v0);
  return false;
}

// How far (v0 -> vp1) turns counter-clockwise from (v0 -> vpnext), negated so that the smallest turn is the
// largest value. The turn is a pseudo-angle in [0, 4) that grows with the true angle in [0, 2 pi): it keeps
// nearly collinear diagonals apart as the angle does, which cosines of tiny angles do not, without atan2.
double get_angle(const Point& vp0, const Point& vpnext, const Point& vp1) {
  const double ax = vpnext.x - vp0.x, ay = vpnext.y - vp0.y;
  const double bx = vp1.x - vp0.x, by = vp1.y - vp0.y;
  const double y = ax * by - ay * bx, x = ax * bx + ay * by;
  double turn;
  if (x == 0 && y == 0) turn = 0;
  else if (y >= 0) turn = x >= 0 ? y / (x + y) : 1 - x / (y - x);
  else turn = x < 0 ? 2 + y / (x + y) : 3 + x / (x - y);
  return -turn;
}

}  // namespace

// The link of vertex record a met first turning from (a, b) toward the segments leaving a: the one with the
// largest angle value; -1 when a has none. A single link needs no angles (every value beats the start).
int Tables::first_link_toward(const VertexChain& a, const Point& b) {
  int only = -1, links = 0;
  for (int i = 0; i < 4; ++i)
    if (a.vnext[i] > 0) {
      only = i;
      ++links;
    }
  if (links <= 1) return only;
  int best = -1;
  double angle = -8.0;
  for (int i = 0; i < 4; ++i) {
    const int nx = a.vnext[i];
    if (nx <= 0) continue;
    const double t = get_angle(a.pt, V(nx).pt, b);
    if (t > angle) {
      angle = t;
      best = i;
    }
  }
  return best;
}

bool Tables::get_vertex_positions(int v0, int v1, int* ip, int* iq) {
  // The chain to split at v0 is the first one met turning from (v0, v1) toward the segments leaving v0.
  // Nothing is written here, so each vertex is looked up once.
  const VertexChain& a = V(v0);
  const VertexChain& b = V(v1);
  const int tp = first_link_toward(a, b.pt), tq = first_link_toward(b, a.pt);
  if (tp < 0 || tq < 0 || failed) return false;
  *ip = tp;
  *iq = tq;
  return true;
}

int Tables::make_new_monotone_poly(int mcur, int v0, int v1) {
  int ip = 0, iq = 0;
  // The two ends of a diagonal come from the trapezoids' segments: points of the polygon in a sound walk.
  if (!in_one_to(v0, static_cast<unsigned>(nseg)) || !in_one_to(v1, static_cast<unsigned>(nseg)) ||
      !get_vertex_positions(v0, v1, &ip, &iq)) {
    failed = true;
    return 0;
  }
  VertexChain& a = V(v0);  // both valid once their positions were found
  VertexChain& b = V(v1);
  const int nf0 = a.nextfree, nf1 = b.nextfree;
  // A vertex touched by more than four chains: degenerate, self-touching input.
  if (nf0 < 0 || nf0 >= 4 || nf1 < 0 || nf1 >= 4 || mon_idx + 1 >= static_cast<int>(mon.size()) ||
      chain_idx + 2 >= static_cast<int>(mchain.size())) {
    failed = true;
    return 0;
  }
  const int mnew = ++mon_idx;
  const int p = a.vpos[ip];
  const int q = b.vpos[iq];
  const int i = ++chain_idx;
  const int j = ++chain_idx;
  M(i) = ChainElement{};
  M(j) = ChainElement{};
  M(i).vnum = v0;
  M(i).pt = a.pt;
  M(j).vnum = v1;
  M(j).pt = b.pt;
  M(i).next = M(p).next;
  M(M(p).next).prev = i;
  M(i).prev = j;
  M(j).next = i;
  M(j).prev = M(q).prev;
  M(M(q).prev).next = j;
  M(p).next = q;
  M(q).prev = p;
  a.vnext[ip] = v1;
  a.vpos[nf0] = i;
  a.vnext[nf0] = M(M(i).next).vnum;
  b.vpos[nf1] = j;
  b.vnext[nf1] = v0;
  a.nextfree++;
  b.nextfree++;
  mon[static_cast<std::size_t>(mcur)] = p;
  mon[static_cast<std::size_t>(mnew)] = i;
  return mnew;
}

void Tables::traverse_polygon(int mcur0, int trnum0, int from0, int dir0) {
  // Depth-first walk with an explicit stack (deep recursion on large polygons); a visit pushes its
  // follow-up visits in reverse so they run in the same order as nested calls would. Each trapezoid is
  // walked once and pushes at most four visits, so the stack never holds more than 4 * tr_idx + 1.
  const std::size_t most = 4 * static_cast<std::size_t>(tr_idx) + 1;
  if (visit_stack.size() < most) {
    try {
      visit_stack.resize(most);
    } catch (const std::bad_alloc&) {
      failed = true;
      return;
    }
  }
  Visit* const stack = visit_stack.data();
  std::size_t top = 0;
  stack[top++] = Visit{mcur0, trnum0, from0, dir0};
  while (top > 0 && !failed) {
    const Visit cur = stack[--top];
    const int trnum = cur.trnum;
    if (trnum <= 0 || trnum >= tr_idx || visited[static_cast<std::size_t>(trnum)]) continue;
    visited[static_cast<std::size_t>(trnum)] = 1;
    const Trapezoid& t = tr[trnum];  // splits move no trapezoid
    const int mcur = cur.mcur, from = cur.from, dir = cur.dir;
    // The follow-up visits go straight onto the stack and are turned round after.
    Visit* const first = stack + top;
    // A visit that its pop would pass over is not pushed: no neighbour at all, or one walked already
    // (marks are never taken back, so it would still be marked when popped).
    auto go = [&](int m, int tr_to, int d) {
      if (tr_to > 0 && tr_to < tr_idx && !visited[static_cast<std::size_t>(tr_to)])
        stack[top++] = Visit{m, tr_to, trnum, d};
    };
    auto split = [&](int a, int b) { return make_new_monotone_poly(mcur, a, b); };

    if (t.u0 <= 0 && t.u1 <= 0) {
      if (t.d0 > 0 && t.d1 > 0) {  // downward opening triangle
        const int v0 = T(t.d1).lseg, v1 = t.lseg;
        if (from == t.d1) {
          const int mnew = split(v1, v0);
          go(mcur, t.d1, kFromUp);
          go(mnew, t.d0, kFromUp);
        } else {
          const int mnew = split(v0, v1);
          go(mcur, t.d0, kFromUp);
          go(mnew, t.d1, kFromUp);
        }
      } else {
        go(mcur, t.u0, kFromDown);
        go(mcur, t.u1, kFromDown);
        go(mcur, t.d0, kFromUp);
        go(mcur, t.d1, kFromUp);
      }
    } else if (t.d0 <= 0 && t.d1 <= 0) {
      if (t.u0 > 0 && t.u1 > 0) {  // upward opening triangle
        const int v0 = t.rseg, v1 = T(t.u0).rseg;
        if (from == t.u1) {
          const int mnew = split(v1, v0);
          go(mcur, t.u1, kFromDown);
          go(mnew, t.u0, kFromDown);
        } else {
          const int mnew = split(v0, v1);
          go(mcur, t.u0, kFromDown);
          go(mnew, t.u1, kFromDown);
        }
      } else {
        go(mcur, t.u0, kFromDown);
        go(mcur, t.u1, kFromDown);
        go(mcur, t.d0, kFromUp);
        go(mcur, t.d1, kFromUp);
      }
    } else if (t.u0 > 0 && t.u1 > 0) {
      if (t.d0 > 0 && t.d1 > 0) {  // downward and upward cusps
        const int v0 = T(t.d1).lseg, v1 = T(t.u0).rseg;
        if ((dir == kFromDown && t.d1 == from) || (dir == kFromUp && t.u1 == from)) {
          const int mnew = split(v1, v0);
          go(mcur, t.u1, kFromDown);
          go(mcur, t.d1, kFromUp);
          go(mnew, t.u0, kFromDown);
          go(mnew, t.d0, kFromUp);
        } else {
          const int mnew = split(v0, v1);
          go(mcur, t.u0, kFromDown);
          go(mcur, t.d0, kFromUp);
          go(mnew, t.u1, kFromDown);
          go(mnew, t.d1, kFromUp);
        }
      } else {  // only a downward cusp
        if (equal_to(t.lo, S(linked(t.lseg)).v1)) {
          const int v0 = T(t.u0).rseg, v1 = S(linked(t.lseg)).next;
          if (dir == kFromUp && t.u0 == from) {
            const int mnew = split(v1, v0);
            go(mcur, t.u0, kFromDown);
            go(mnew, t.d0, kFromUp);
            go(mnew, t.u1, kFromDown);
            go(mnew, t.d1, kFromUp);
          } else {
            const int mnew = split(v0, v1);
            go(mcur, t.u1, kFromDown);
            go(mcur, t.d0, kFromUp);
            go(mcur, t.d1, kFromUp);
            go(mnew, t.u0, kFromDown);
          }
        } else {
          const int v0 = t.rseg, v1 = T(t.u0).rseg;
          if (dir == kFromUp && t.u1 == from) {
            const int mnew = split(v1, v0);
            go(mcur, t.u1, kFromDown);
            go(mnew, t.d1, kFromUp);
            go(mnew, t.d0, kFromUp);
            go(mnew, t.u0, kFromDown);
          } else {
            const int mnew = split(v0, v1);
            go(mcur, t.u0, kFromDown);
            go(mcur, t.d0, kFromUp);
            go(mcur, t.d1, kFromUp);
            go(mnew, t.u1, kFromDown);
          }
        }
      }
    } else if (t.u0 > 0 || t.u1 > 0) {  // no downward cusp
      if (t.d0 > 0 && t.d1 > 0) {       // only an upward cusp
        if (equal_to(t.hi, S(linked(t.lseg)).v0)) {
          const int v0 = T(t.d1).lseg, v1 = t.lseg;
          if (!(dir == kFromDown && t.d0 == from)) {
            const int mnew = split(v1, v0);
            go(mcur, t.u1, kFromDown);
            go(mcur, t.d1, kFromUp);
            go(mcur, t.u0, kFromDown);
            go(mnew, t.d0, kFromUp);
          } else {
            const int mnew = split(v0, v1);
            go(mcur, t.d0, kFromUp);
            go(mnew, t.u0, kFromDown);
            go(mnew, t.u1, kFromDown);
            go(mnew, t.d1, kFromUp);
          }
        } else {
          const int v0 = T(t.d1).lseg, v1 = S(linked(t.rseg)).next;
          if (dir == kFromDown && t.d1 == from) {
            const int mnew = split(v1, v0);
            go(mcur, t.d1, kFromUp);
            go(mnew, t.u1, kFromDown);
            go(mnew, t.u0, kFromDown);
            go(mnew, t.d0, kFromUp);
          } else {
            const int mnew = split(v0, v1);
            go(mcur, t.u0, kFromDown);
            go(mcur, t.d0, kFromUp);
            go(mcur, t.u1, kFromDown);
            go(mnew, t.d1, kFromUp);
          }
        }
      } else {  // no cusp
        if (equal_to(t.hi, S(linked(t.lseg)).v0) && equal_to(t.lo, S(linked(t.rseg)).v0)) {
          const int v0 = t.rseg, v1 = t.lseg;
          if (dir == kFromUp) {
            const int mnew = split(v1, v0);
            go(mcur, t.u0, kFromDown);
            go(mcur, t.u1, kFromDown);
            go(mnew, t.d1, kFromUp);
            go(mnew, t.d0, kFromUp);
          } else {
            const int mnew = split(v0, v1);
            go(mcur, t.d1, kFromUp);
            go(mcur, t.d0, kFromUp);
            go(mnew, t.u0, kFromDown);
            go(mnew, t.u1, kFromDown);
          }
        } else if (equal_to(t.hi, S(linked(t.rseg)).v1) && equal_to(t.lo, S(linked(t.lseg)).v1)) {
          const int v0 = S(linked(t.rseg)).next, v1 = S(linked(t.lseg)).next;
          if (dir == kFromUp) {
            const int mnew = split(v1, v0);
            go(mcur, t.u0, kFromDown);
            go(mcur, t.u1, kFromDown);
            go(mnew, t.d1, kFromUp);
            go(mnew, t.d0, kFromUp);
          } else {
            const int mnew = split(v0, v1);
            go(mcur, t.d1, kFromUp);
            go(mcur, t.d0, kFromUp);
            go(mnew, t.u0, kFromDown);
            go(mnew, t.u1, kFromDown);
          }
        } else {  // no split possible
          go(mcur, t.u0, kFromDown);
          go(mcur, t.d0, kFromUp);
          go(mcur, t.u1, kFromDown);
          go(mcur, t.d1, kFromUp);
        }
      }
    }
    std::reverse(first, stack + top);
  }
}

int Tables::split_into_monotone_polygons(int n) {
  // Only the entries this polygon can use; chain elements and polygon starts beyond them are set when made.
  std::fill(vert.begin(), vert.begin() + std::min<std::ptrdiff_t>(n + 1, static_cast<std::ptrdiff_t>(vert.size())),
            VertexChain{});
  std::fill(visited.begin(),
            visited.begin() + std::min<std::ptrdiff_t>(tr_idx + 1, static_cast<std::ptrdiff_t>(visited.size())), 0);
  std::fill(mchain.begin(),
            mchain.begin() + std::min<std::ptrdiff_t>(n + 1, static_cast<std::ptrdiff_t>(mchain.size())),
            ChainElement{});
  int tr_start = 0;
  for (int i = 1; i < tr_idx; ++i)
    if (inside_polygon(*this, tr[i])) {
      tr_start = i;
      break;
    }
  if (tr_start == 0 || failed) return 0;
  for (int i = 1; i <= n; ++i) {
    M(i).prev = S(i).prev;
    M(i).next = S(i).next;
    M(i).vnum = i;
    M(i).pt = S(i).v0;
    V(i).pt = S(i).v0;
    V(i).vnext[0] = S(i).next;
    V(i).vpos[0] = i;
    V(i).nextfree = 1;
  }
  chain_idx = n;
  mon_idx = 0;
  mon[0] = 1;
  // With neither an upper nor a lower neighbour there is nothing to walk: the one initial polygon stays.
  if (T(tr_start).u0 > 0) traverse_polygon(0, tr_start, T(tr_start).u0, kFromUp);
  else if (T(tr_start).d0 > 0) traverse_polygon(0, tr_start, T(tr_start).d0, kFromDown);
  if (failed) return 0;
  return mon_idx + 1;
}

bool Tables::triangulate_single_polygon(int nvert, int posmax, bool rhs, int max_triangles, Triangle* out) {
  int ri = 0;
  int v, vpos, endv;
  Point vpt;
  Point* const rpt = reflex_pt.data();  // the points of the reflex stack's vertices
  auto push = [&](int a, int b, int c) { out[op_idx++] = Triangle{a, b, c}; };
  if (rhs) {  // the right side is a single segment
    reflex[0] = vertex_of(posmax);
    rpt[0] = M(posmax).pt;
    const int tmp = M(posmax).next;
    reflex[1] = vertex_of(tmp);
    rpt[1] = M(tmp).pt;
    ri = 1;
    vpos = M(tmp).next;
    v = vertex_of(vpos);
    endv = vertex_of(M(posmax).prev);
  } else {  // the left side is a single segment
    int tmp = M(posmax).next;
    reflex[0] = vertex_of(tmp);
    rpt[0] = M(tmp).pt;
    tmp = M(tmp).next;
    reflex[1] = vertex_of(tmp);
    rpt[1] = M(tmp).pt;
    ri = 1;
    vpos = M(tmp).next;
    v = vertex_of(vpos);
    endv = vertex_of(posmax);
  }
  vpt = M(vpos).pt;
  const int limit = static_cast<int>(reflex.size());
  // A sound chain ends after each point was pushed and popped once; more steps mean a broken chain.
  for (int guard = 0; (v != endv || ri > 1) && !failed; ++guard) {
    if (guard > 4 * nvert + 8) return true;
    if (op_idx >= max_triangles) return true;
    if (ri > 0) {
      if (cross(vpt, rpt[ri - 1], rpt[ri]) > 0) {
        push(reflex[static_cast<std::size_t>(ri - 1)], reflex[static_cast<std::size_t>(ri)], v);  // convex: cut it off
        --ri;
      } else {
        if (ri + 1 >= limit || ri + 1 > nvert) return false;  // reflex stack overflow
        reflex[static_cast<std::size_t>(++ri)] = v;
        rpt[ri] = vpt;
        vpos = M(vpos).next;
        v = vertex_of(vpos);
        vpt = M(vpos).pt;
      }
    } else {
      reflex[static_cast<std::size_t>(++ri)] = v;
      rpt[ri] = vpt;
      vpos = M(vpos).next;
      v = vertex_of(vpos);
      vpt = M(vpos).pt;
    }
  }
  if (failed) return false;
  // A broken chain can empty the stack before its end.
  if (op_idx < max_triangles && ri >= 1)
    push(reflex[static_cast<std::size_t>(ri - 1)], reflex[static_cast<std::size_t>(ri)], v);
  return true;
}

int Tables::triangulate_monotone_pieces(int n, int polygon_count, int max_triangles, Triangle* out) {
  op_idx = 0;
  for (int i = 0; i < polygon_count && op_idx < max_triangles; ++i) {
    if (i >= static_cast<int>(mon.size())) break;
    int vcount = 1;
    bool broken = false;
    const int start = mon[static_cast<std::size_t>(i)];
    const int vfirst = vertex_of(start);
    Point ymax = M(start).pt, ymin = ymax;
    int posmax = start;
    M(start).marked = 1;
    int p = M(start).next;
    for (;;) {
      ChainElement& e = M(p);  // one look-up per element
      if (e.vnum == vfirst) break;
      if (failed) return 0;
      if (e.marked) {
        broken = true;
        break;
      }
      e.marked = 1;
      polygon_number(e.vnum);  // the point is the element's own; its number is still checked for the triangles
      const Point pt = e.pt;
      if (greater_than(pt, ymax)) {
        ymax = pt;
        posmax = p;
      }
      if (less_than(pt, ymin)) ymin = pt;
      p = e.next;
      ++vcount;
    }
    if (broken || failed) {
      failed = false;
      continue;
    }
    if (vcount < 3) continue;
    if (vcount == 3) {
      out[op_idx++] = Triangle{vertex_of(p), vertex_of(M(p).next), vertex_of(M(p).prev)};
      if (failed) return 0;
    } else {
      const int after = M(posmax).next;
      vertex_of(after);  // checked as the walk's other points are
      if (!triangulate_single_polygon(n, posmax, !equal_to(M(after).pt, ymin), max_triangles, out)) return 0;
    }
  }
  return op_idx;
}

}  // namespace engine::glyph::tri
