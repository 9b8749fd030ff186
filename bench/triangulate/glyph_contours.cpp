/*
 * Produces polygons for the triangulator from two sources: the glyph outlines of a font face, and
 * a seeded generator. For a face, each outline goes from GDI through a CD3DFont, whose bevel
 * contours are then cut into groups of one outer contour and its holes. Both sources put a dummy
 * point in slot 0, so that real points are numbered from 1.
 */
#include "glyph_contours.h"

#include <cmath>
#include <cstring>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/d3d_font.h"
#include "platform/gdi/gdi_font.h"

namespace bench {

using namespace platform::gdi;
using namespace engine::glyph;

namespace {
// Accepts the mesh and drops it: face_groups reads only the contours that Rebuild leaves in the
// font.
class NullSink : public MeshSink {
 public:
  bool AddFaces(std::span<const MeshVector>, std::span<const MeshVector>, std::span<const std::int32_t>) override {
    return true;
  }
};
}  // namespace

std::vector<PolygonInput> face_groups(const std::string& face) {
  set_progress_step([] { return false; });
  set_message_sink([](int, const std::string&) {});
  std::vector<PolygonInput> out;
  CD3DFont proto;
  LOGFONTA lf = proto.logFont;
  lf.lfFaceName.fill(0);
  // At most 31 characters are copied, so the zero fill above still ends the name.
  std::memcpy(lf.lfFaceName.data(), face.data(), std::min<std::size_t>(face.size(), 31));
  HDC dc = GetDC(0);
  HFONT probe = CreateFontIndirectA(&lf);
  SelectObject(dc, probe);
  OUTLINETEXTMETRICA otm;
  if (!GetOutlineTextMetricsA(dc, sizeof otm, &otm)) return out;
  std::uint8_t maxp[6] = {};
  GetFontData(dc, 0x6D617870, 0, maxp, 6);
  // The count is stored high byte first: bytes 0x0A, 0x3D give 2621. If nothing is read, the
  // zeroed buffer gives no glyphs.
  const int glyphs = (maxp[4] << 8) | maxp[5];
  SelectObject(dc, nullptr);
  DeleteObject(probe);
  lf.lfHeight = static_cast<LONG>(otm.otmEMSquare);
  HFONT font = CreateFontIndirectA(&lf);
  SelectObject(dc, font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  const MAT2 id{fixed_from_int(1), fixed_from_int(0), fixed_from_int(0), fixed_from_int(1)};
  CD3DFont f;
  f.edgeStyle = 0;
  f.lineSteps = 0;
  f.SetMetrics(tm.tmHeight, tm.tmAscent, tm.tmDescent);
  std::vector<std::uint8_t> buf;
  for (int g = 0; g < glyphs; ++g) {
    GLYPHMETRICS gm;
    // The call without a buffer only asks for the size; glyphs with no outline, such as a space,
    // give 0 and are skipped.
    const DWORD size = GetGlyphOutlineA(dc, static_cast<UINT>(g), GGO_NATIVE | GGO_GLYPH_INDEX, &gm, 0, nullptr, &id);
    if (size == GDI_ERROR || size == 0) continue;
    buf.resize(size);
    GetGlyphOutlineA(dc, static_cast<UINT>(g), GGO_NATIVE | GGO_GLYPH_INDEX, &gm, size, buf.data(), &id);
    NullSink sink;
    if (f.ReadOutlineBuffer(buf) != kBuildOk || f.Rebuild(&sink, 0) != kBuildOk) continue;
    const auto& bc = f.bevelContours();
    for (std::size_t c = 0; c < bc.size();) {
      PolygonInput in;
      in.points.push_back({0, 0});
      // A group runs up to the next contour that isn't a hole: outer, hole, outer gives one
      // polygon with two counts and one with a single count.
      std::size_t end = c + 1;
      while (end < bc.size() && bc[end].hole) ++end;
      for (; c < end; ++c) {
        in.counts.push_back(bc[c].pointCount);
        for (int k = 0; k < bc[c].pointCount; ++k) {
          const auto& p = f.bevelPoints()[static_cast<std::size_t>(bc[c].firstPoint + k)];
          in.points.push_back({p.x, p.y});
        }
      }
      out.push_back(std::move(in));
    }
  }
  SelectObject(dc, nullptr);
  DeleteObject(font);
  ReleaseDC(0, dc);
  free_triangulator();
  return out;
}

PolygonInput random_polygon(int n, int holes, std::uint32_t seed) {
  PolygonInput in;
  in.points.push_back({0, 0});
  std::uint32_t s = seed;
  auto next = [&] {
    // Unsigned wraparound is the modulus; the top 24 bits scaled by 2^24 give a value from 0 to
    // just under 1.
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  };
  // The holes' points come out of n: 100 points with 2 holes leave 92 for the outer contour.
  const int outer = n - 4 * holes;
  in.counts.push_back(outer);
  for (int i = 0; i < outer; ++i) {
    const double a = 2 * M_PI * i / outer, r = 800 + 200 * next();
    in.points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  // Holes on a grid inside the radius of 500, clockwise.
  const int side = static_cast<int>(std::ceil(std::sqrt(holes)));
  for (int h = 0; h < holes; ++h) {
    // A hole starts 0.2 of a cell in and is at most 0.6 wide, so it ends before 0.8 and can't
    // touch its neighbour. With no holes side is 0, but this division is never reached.
    const double cell = 700.0 / side;
    const double x = -350 + cell * (h % side) + cell * 0.2, y = -350 + cell * (h / side) + cell * 0.2;
    const double w = cell * (0.3 + 0.3 * next());
    in.counts.push_back(4);
    in.points.push_back({x, y});
    in.points.push_back({x, y + w});
    in.points.push_back({x + w, y + w});
    in.points.push_back({x + w, y});
  }
  return in;
}

}  // namespace bench
