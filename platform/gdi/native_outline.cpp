/*
 * Turns each contour into one polygon of the byte buffer. The points are first put in an order
 * that ends on the start point, then cut into runs of on-curve and off-curve points. The runs are
 * gathered before any byte is written, because the header in front of them carries the polygon's
 * size. Coordinates become 16.16 fixed point only as they are written.
 */
#include "platform/gdi/native_outline.h"

#include <cmath>

#include "platform/core/byte_codec.h"
#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

std::int32_t to_fixed_16_16(double v) {
  double f = std::nearbyint(v * 65536.0);
  // NaN fails every ordered comparison, so the negated test catches it before the cast, which is
  // undefined for NaN and for values out of range.
  if (!(f > -2147483648.0)) return INT32_MIN;  // also NaN
  if (f > 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(f);
}

namespace {

struct Record {
  WORD type;
  std::vector<ContourPoint> points;
};

void put_point(platform::core::ByteWriter& w, const ContourPoint& p) {
  w.i32(to_fixed_16_16(p.x));
  w.i32(to_fixed_16_16(p.y));
}

}  // namespace

std::vector<std::uint8_t> encode_native_outline(const std::vector<std::vector<ContourPoint>>& contours) {
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter w(out);
  for (const auto& c : contours) {
    const std::size_t n = c.size();
    if (n == 0) continue;
    // Start on the first on-curve point; a contour of control points only starts at the midpoint of its
    // last and first points, which lies on the curve.
    std::vector<ContourPoint> seq;
    std::size_t s = 0;
    while (s < n && !c[s].on_curve) ++s;
    ContourPoint start;
    if (s == n) {
      start = {(c[n - 1].x + c[0].x) * 0.5, (c[n - 1].y + c[0].y) * 0.5, true};
      seq.assign(c.begin(), c.end());
    } else {
      start = c[s];
      // With n = 4 and s = 1 the order is 2, 3, 0; the start follows as the closing point.
      for (std::size_t k = 1; k < n; ++k) seq.push_back(c[(s + k) % n]);
    }
    seq.push_back(start);  // the closing point

    std::vector<Record> records;
    std::size_t i = 0;
    while (i < seq.size()) {
      const bool closing = i + 1 == seq.size();
      if (seq[i].on_curve) {
        if (closing) break;  // the closing line is implied
        Record r{TT_PRIM_LINE, {}};
        while (i < seq.size() && seq[i].on_curve && i + 1 < seq.size()) r.points.push_back(seq[i++]);
        records.push_back(std::move(r));
      } else {
        Record r{TT_PRIM_QSPLINE, {}};
        while (i < seq.size() && !seq[i].on_curve) r.points.push_back(seq[i++]);
        // The closing point is on the curve, so every run of control points finds its end point
        // here.
        if (i < seq.size()) r.points.push_back(seq[i++]);  // the on-curve end point
        records.push_back(std::move(r));
      }
    }
    std::size_t cb = kPolygonHeaderSize;
    for (const auto& r : records) cb += kCurveHeaderSize + kPointFxSize * r.points.size();
    w.u32(static_cast<std::uint32_t>(cb));
    w.u32(TT_POLYGON_TYPE);
    put_point(w, start);
    for (const auto& r : records) {
      w.u16(r.type);
      w.u16(static_cast<std::uint16_t>(r.points.size()));
      for (const auto& p : r.points) put_point(w, p);
    }
  }
  return out;
}

}  // namespace platform::gdi
