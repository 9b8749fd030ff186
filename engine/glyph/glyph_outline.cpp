// First stage of a character: the glyph's native outline becomes contours of outline points; contours that
// touch themselves are split, and the contours are oriented and nested so that outer contours (clockwise,
// flag 0) are each followed by their holes (counter-clockwise, flag 1).

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/d3d_font.h"
#include "engine/glyph/outline_geometry.h"
#include "platform/core/byte_codec.h"

namespace engine::glyph {

using namespace platform::gdi;

// Truncation drops the part below 1/65536: 1.5 gives 98304, and -0.00001 (-0.65536 after scaling)
// gives 0.
std::int32_t DoubleToFixed(double value) {
  const double f = std::trunc(value * 65536.0);
  // The negated comparison also catches NaN, which gives INT32_MIN. Out-of-range values saturate
  // because converting them to int32 directly would be undefined.
  if (!(f > -2147483648.0)) return INT32_MIN;
  if (f > 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(f);
}

double FixedToDouble(std::int32_t fixed) { return fixed / 65536.0; }

namespace {

// Far below the 1/65536 step of the coordinates read from the buffer, so only points that coincide
// count as touching.
constexpr double kTouch = 1e-11;

// The points of a contour that the orientation, bounding box and containment tests look at.
std::vector<int> walked_points(const std::vector<OutlinePoint>& pts, const OutlineContour& c) {
  std::vector<int> idx;
  for (int k = 0; k < c.pointCount; ++k) {
    const int i = c.firstPoint + k;
    const bool control = pts[static_cast<std::size_t>(i)].kind == 1;
    // With more than three on-curve points, those alone make the polygon. With fewer, controls are
    // kept so that a shape of two curves still encloses an area: on, control, on, control, on
    // gives positions 0, 2, 3 and 4.
    if (control && (c.onCurveCount > 3 || k == 1)) continue;
    idx.push_back(i);
  }
  return idx;
}

std::vector<XY> polygon_of(const std::vector<OutlinePoint>& pts, const std::vector<int>& idx) {
  std::vector<XY> poly;
  poly.reserve(idx.size());
  for (int i : idx) poly.push_back({pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].y});
  return poly;
}

// Contours begin and end with an on-curve point, so reversing the whole range keeps that and
// leaves each control between the same two neighbours.
void reverse_contour(std::vector<OutlinePoint>& pts, const OutlineContour& c) {
  std::reverse(pts.begin() + c.firstPoint, pts.begin() + c.firstPoint + c.pointCount);
}

}  // namespace

// Needs the font already selected into dc. Earlier outline data is cleared first, so a failure or
// an empty glyph never leaves the previous character's shape behind.
int CD3DFont::Create3DFont(HDC dc, int charCode) {
  character_ = charCode;
  points_.clear();
  contours_.clear();
  vertices_.clear();
  bevelContours_.clear();
  bevelPoints_.clear();
  limitsValid_ = false;

  ABC abc;
  if (!GetCharABCWidthsA(dc, static_cast<UINT>(charCode), static_cast<UINT>(charCode), &abc)) return kBuildNotTrueType;
  // abcB is unsigned and the two bearings can be negative; the cast keeps the sum signed, so -2 +
  // 10 - 1 gives 7.
  advance_ = abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;

  const MAT2 identity{fixed_from_int(1), fixed_from_int(0), fixed_from_int(0), fixed_from_int(1)};
  GLYPHMETRICS gm;
  // The first call, without a buffer, returns only the byte count. GDI_ERROR is all ones, so it
  // turns into -1 here and is caught by the sign test.
  const auto size = static_cast<std::int32_t>(
      GetGlyphOutlineA(dc, static_cast<UINT>(charCode), GGO_NATIVE, &gm, 0, nullptr, &identity));
  if (size < 0) return kBuildNoOutline;
  if (size == 0) return kBuildOk;  // a glyph without an outline, such as a space
  std::vector<std::uint8_t> buffer;
  try {
    buffer.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return kBuildOutOfMemory;
  }
  const auto got = static_cast<std::int32_t>(GetGlyphOutlineA(dc, static_cast<UINT>(charCode), GGO_NATIVE, &gm,
                                                              static_cast<DWORD>(size), buffer.data(), &identity));
  if (got != size) return kBuildNoOutline;
  return ReadOutlineBuffer(buffer);
}

// Can be called without Create3DFont, hence the second clearing. Metrics and advance stay as they
// were. On a failure the contours added so far are neither oriented nor nested, so the status must
// be checked before using them.
int CD3DFont::ReadOutlineBuffer(std::span<const std::uint8_t> buffer) {
  points_.clear();
  contours_.clear();
  vertices_.clear();
  bevelContours_.clear();
  bevelPoints_.clear();
  limitsValid_ = false;
  try {
    points_.reserve(500);
    contours_.reserve(20);
    const std::uint64_t total = buffer.size();
    std::uint64_t at = 0;
    // Offsets are 64-bit, so adding 32-bit sizes from the buffer cannot wrap past the bounds
    // checks. A tail shorter than a polygon header is ignored.
    while (at + kPolygonHeaderSize <= total) {
      platform::core::ByteReader head(buffer.subspan(static_cast<std::size_t>(at)));
      const std::uint64_t cb = head.u32();
      const std::uint32_t type = head.u32();
      // The lower bound on cb also guarantees that the offset moves forward and the loop ends.
      if (cb < kPolygonHeaderSize || at + cb > total) return kBuildNoOutline;  // a polygon overrunning the buffer
      if (type != TT_POLYGON_TYPE) {
        at += cb;
        continue;
      }
      std::vector<OutlinePoint> polygon;
      // Braced initialisation evaluates left to right, so x is read before y; an ordinary function
      // call would not guarantee that order.
      polygon.push_back({0, FixedToDouble(head.i32()), FixedToDouble(head.i32())});
      std::uint64_t pos = at + kPolygonHeaderSize;
      const std::uint64_t end = at + cb;
      while (pos + kCurveHeaderSize <= end) {
        platform::core::ByteReader rec(
            buffer.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(end - pos)));
        const std::uint16_t kind = rec.u16();
        const std::uint64_t n = rec.u16();
        // Checked before the point array is allocated, so a false count can neither read past the
        // polygon nor ask for more memory than its bytes justify.
        if (pos + kCurveHeaderSize + n * kPointFxSize > end) return kBuildNoOutline;
        std::vector<XY> p(static_cast<std::size_t>(n));
        for (auto& q : p) {
          q.x = FixedToDouble(rec.i32());
          q.y = FixedToDouble(rec.i32());
        }
        // In a spline record every point but the last is a control, and the on-curve points
        // between controls are implied midpoints. Points A, B, C become control A, on-curve
        // (A+B)/2, control B, on-curve C, so two controls are never adjacent.
        if (kind == TT_PRIM_QSPLINE && n >= 2) {
          for (std::size_t k = 0; k + 1 < p.size(); ++k) {
            polygon.push_back({1, p[k].x, p[k].y});
            if (k + 2 == p.size()) polygon.push_back({0, p[k + 1].x, p[k + 1].y});
            else polygon.push_back({0, (p[k].x + p[k + 1].x) * 0.5, (p[k].y + p[k + 1].y) * 0.5});
          }
        } else {  // lines (and a spline of a single point, which is its end point)
          for (const auto& q : p) polygon.push_back({0, q.x, q.y});
        }
        pos += kCurveHeaderSize + n * kPointFxSize;
      }
      SplitAndAddPolygon(polygon);
      at += cb;
    }
    points_.shrink_to_fit();
    OrientAndNest();
  } catch (const std::bad_alloc&) {
    return kBuildOutOfMemory;
  }
  return kBuildOk;
}

// Cuts a polygon wherever it returns to an earlier on-curve point, and uses up its argument. For A
// B C D B E, the match at i = 1, j = 4 cuts out B C D and leaves A B E.
void CD3DFont::SplitAndAddPolygon(std::vector<OutlinePoint>& rest) {
  std::vector<std::vector<OutlinePoint>> loops;
  std::size_t i = 0;
  while (i + 1 < rest.size()) {
    if (rest[i].kind == 0) {
      std::size_t j = i + 1;
      for (; j < rest.size(); ++j) {
        if (rest[j].kind != 0) continue;
        if (i == 0 && j + 1 == rest.size()) continue;  // the closing point repeating the start
        if (std::fabs(rest[j].x - rest[i].x) <= kTouch && std::fabs(rest[j].y - rest[i].y) <= kTouch) break;
      }
      if (j < rest.size()) {
        // The loop from i to j - 1 becomes a contour of its own; the rest goes on from j.
        std::vector<OutlinePoint> loop(rest.begin() + static_cast<std::ptrdiff_t>(i),
                                       rest.begin() + static_cast<std::ptrdiff_t>(j));
        if (loop.back().kind == 1) loop.push_back(loop.front());  // a closing curve ends on the start point
        loops.push_back(std::move(loop));
        // i stays put: after the erase it indexes the former point j, which may be touched again
        // further on.
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i), rest.begin() + static_cast<std::ptrdiff_t>(j));
        continue;
      }
    }
    ++i;
  }
  loops.push_back(std::move(rest));
  for (auto& loop : loops) {
    if (loop.size() < 3) continue;  // a repeated point or a curve folded onto itself bounds nothing
    OutlineContour c;
    c.firstPoint = static_cast<int>(points_.size());
    c.pointCount = static_cast<int>(loop.size());
    // The counts include a repeated closing point. walked_points uses the on-curve count to decide
    // whether controls take part.
    for (const auto& p : loop) (p.kind == 0 ? c.onCurveCount : c.controlCount)++;
    points_.insert(points_.end(), loop.begin(), loop.end());
    contours_.push_back(c);
  }
}

// Inserts the contours one by one into a containment tree linked by index, then writes them out
// again in outer-then-holes order. Points keep their places until that final rewrite, because the
// walked and extreme indices refer to the old order.
void CD3DFont::OrientAndNest() {
  const int count = static_cast<int>(contours_.size());
  if (count == 0) return;
  std::vector<int> ccw(static_cast<std::size_t>(count));
  std::vector<std::vector<int>> walked(static_cast<std::size_t>(count));
  std::vector<std::vector<XY>> polys(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    auto& c = contours_[static_cast<std::size_t>(k)];
    walked[static_cast<std::size_t>(k)] = walked_points(points_, c);
    polys[static_cast<std::size_t>(k)] = polygon_of(points_, walked[static_cast<std::size_t>(k)]);
    // The direction as read is remembered here and decides later which contours to reverse; a sum
    // of exactly zero counts as clockwise.
    ccw[static_cast<std::size_t>(k)] = turning_sum(polys[static_cast<std::size_t>(k)]) > 0 ? 1 : 0;
    c.hole = ccw[static_cast<std::size_t>(k)];
  }
  // A lone contour must be an outer one whichever way it was drawn, so no tree is needed.
  if (count == 1) {
    if (ccw[0]) {
      reverse_contour(points_, contours_[0]);
      contours_[0].hole = 0;
    }
    return;
  }

  for (int k = 0; k < count; ++k) {
    auto& c = contours_[static_cast<std::size_t>(k)];
    bool first = true;
    // The box covers the walked points only, and on ties the first index found is kept.
    for (int i : walked[static_cast<std::size_t>(k)]) {
      const auto& p = points_[static_cast<std::size_t>(i)];
      if (first || p.x < c.left) {
        c.left = p.x;
        c.leftmost = i;
      }
      if (first || p.y > c.top) {
        c.top = p.y;
        c.topmost = i;
      }
      if (first || p.x > c.right) {
        c.right = p.x;
        c.rightmost = i;
      }
      if (first || p.y < c.bottom) {
        c.bottom = p.y;
        c.bottommost = i;
      }
      first = false;
    }
    c.nextSibling = c.prevSibling = c.firstChild = c.parent = -1;
  }
  // The cheap box test comes first, then b's four extreme points stand in for the whole contour,
  // which suffices as long as contours do not cross each other.
  auto contains = [&](int a, int b) {
    const auto& A = contours_[static_cast<std::size_t>(a)];
    const auto& B = contours_[static_cast<std::size_t>(b)];
    if (!(B.left >= A.left && B.top <= A.top && B.right <= A.right && B.bottom >= A.bottom)) return false;
    const auto& poly = polys[static_cast<std::size_t>(a)];
    if (poly.size() < 3) return false;
    for (int i : {B.leftmost, B.topmost, B.rightmost, B.bottommost}) {
      const auto& p = points_[static_cast<std::size_t>(i)];
      if (!point_in_polygon(poly, {p.x, p.y})) return false;
    }
    return true;
  };
  auto C = [&](int i) -> OutlineContour& { return contours_[static_cast<std::size_t>(i)]; };

  int root = 0;
  for (int c = 1; c < count; ++c) {
    int n = root;
    // Each step goes down or sideways in the tree; the cap ends the walk even if the links were
    // ever to form a cycle.
    for (int guard = 0; guard <= count * count; ++guard) {
      if (contains(n, c)) {
        // A childless n takes c as its first child; otherwise the search goes on among n's
        // children for a tighter fit.
        if (C(n).firstChild < 0) {
          C(n).firstChild = c;
          C(c).parent = n;
          break;
        }
        n = C(n).firstChild;
      } else if (contains(c, n)) {
        // c takes n's place among its siblings and n becomes c's only child.
        C(c).parent = C(n).parent;
        C(c).prevSibling = C(n).prevSibling;
        C(c).nextSibling = C(n).nextSibling;
        // Whatever led to n must now lead to c: the previous sibling, else the parent's
        // first-child link, else the root. n's own links are reset only afterwards, since these
        // lines still read them.
        if (C(n).prevSibling >= 0) C(C(n).prevSibling).nextSibling = c;
        else if (C(n).parent >= 0) C(C(n).parent).firstChild = c;
        else root = c;
        if (C(n).nextSibling >= 0) C(C(n).nextSibling).prevSibling = c;
        C(n).parent = c;
        C(n).prevSibling = C(n).nextSibling = -1;
        C(c).firstChild = n;
        // Later siblings of c that lie in c move to the front of c's children.
        for (int s = C(c).nextSibling; s >= 0;) {
          const int next = C(s).nextSibling;
          if (contains(c, s)) {
            if (C(s).prevSibling >= 0) C(C(s).prevSibling).nextSibling = next;
            if (next >= 0) C(next).prevSibling = C(s).prevSibling;
            C(s).parent = c;
            C(s).prevSibling = -1;
            C(s).nextSibling = C(c).firstChild;
            C(C(c).firstChild).prevSibling = s;
            C(c).firstChild = s;
          }
          s = next;
        }
        break;
      } else {
        // c is unrelated to every sibling on this level, so it goes at the end of the list under
        // the same parent.
        if (C(n).nextSibling < 0) {
          C(n).nextSibling = c;
          C(c).prevSibling = n;
          C(c).parent = C(n).parent;
          break;
        }
        n = C(n).nextSibling;
      }
    }
  }

  // Even depth: outer contours; odd depth: holes. Islands inside holes join the root list.
  std::vector<int> roots;
  for (int r = root; r >= 0 && static_cast<int>(roots.size()) <= count; r = C(r).nextSibling) roots.push_back(r);
  // roots grows during the loop, so it is indexed rather than iterated, and islands inside islands
  // are reached too. With 0 containing 1 and 1 containing 2, roots becomes 0, 2 and the output
  // order is 0, 1 (hole), 2.
  for (std::size_t k = 0; k < roots.size() && roots.size() <= static_cast<std::size_t>(count); ++k)
    for (int h = C(roots[k]).firstChild; h >= 0; h = C(h).nextSibling)
      for (int island = C(h).firstChild; island >= 0; island = C(island).nextSibling) roots.push_back(island);

  std::vector<OutlinePoint> newPoints;
  std::vector<OutlineContour> newContours;
  newPoints.reserve(points_.size());
  std::vector<char> written(static_cast<std::size_t>(count), 0);
  auto write = [&](int k, bool hole) {
    if (written[static_cast<std::size_t>(k)]) return;
    written[static_cast<std::size_t>(k)] = 1;
    // Works on a copy because the loops below still follow the links of the original after writing
    // it.
    OutlineContour c = C(k);
    const bool is_ccw = ccw[static_cast<std::size_t>(k)] != 0;
    const auto first = points_.begin() + c.firstPoint;
    const std::size_t at = newPoints.size();
    newPoints.insert(newPoints.end(), first, first + c.pointCount);
    // Outer contours must end up clockwise and holes counter-clockwise, so a reversal is due
    // exactly when the drawn direction disagrees with the role.
    if (is_ccw != hole) std::reverse(newPoints.begin() + static_cast<std::ptrdiff_t>(at), newPoints.end());
    c.firstPoint = static_cast<int>(at);
    c.hole = hole ? 1 : 0;
    c.nextSibling = c.prevSibling = c.firstChild = c.parent = -1;
    newContours.push_back(c);
  };
  for (int r : roots) {
    write(r, false);
    for (int h = C(r).firstChild; h >= 0; h = C(h).nextSibling) write(h, true);
  }
  // Contours the tree did not reach are left out of the result; this is reported, but the build
  // goes on.
  if (static_cast<int>(newContours.size()) < count) report_message(kMsgInternalError, "CD3DFont::Create3DFont(1)");
  // Both arrays are replaced together, since each new firstPoint is an offset into newPoints.
  points_ = std::move(newPoints);
  contours_ = std::move(newContours);
}

}  // namespace engine::glyph
