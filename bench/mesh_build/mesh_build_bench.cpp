// Building the meshes of a 32-character title (default style, round bevel, extrusion 2) character by
// character, against the GLU tessellator alone triangulating the same flattened contours twice (front and
// back faces): ours is the whole build (outlines, bevels, sides, normals and caps), GLU the caps only. A
// third line times our triangulator on exactly GLU's work, the same caps twice. All three run in
// interleaved rounds; a time is the median round. A first, untimed build checks every face of the meshes
// (indices within their arrays), and our caps must have as many triangles as GLU's. Prints milliseconds per
// title and per character; last line: ratio (GLU-alone median / our whole-build median).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "../triangulate/glu_peer.h"
#include "../triangulate/glyph_contours.h"
#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "engine/glyph/title_shape.h"
#include "engine/glyph/triangulator.h"
#include "title/title_record.h"

using namespace engine::glyph;

namespace {

class CountingSink : public MeshSink {
 public:
  bool AddFaces(std::span<const MeshVector> v, std::span<const MeshVector> n,
                std::span<const std::int32_t> f) override {
    vertices += static_cast<long>(v.size());
    if (check) {
      // Faces of k corners, each a vertex and a normal index within the arrays, the list ended by one 0.
      std::size_t i = 0;
      while (i < f.size() && f[i] > 0) {
        const std::int32_t k = f[i++];
        for (std::int32_t j = 0; j < k; ++j, i += 2)
          if (i + 1 >= f.size() || f[i] < 0 || std::size_t(f[i]) >= v.size() || f[i + 1] < 0 ||
              std::size_t(f[i + 1]) >= n.size())
            broken = true;
      }
      broken = broken || i + 1 != f.size() || f[i] != 0;
    }
    return true;
  }
  long vertices = 0;
  bool check = false, broken = false;
};

constexpr const char* kText = "ZINNIA 3D titles, bevelled & lit";  // 32 characters

}  // namespace

int main() {
  static_assert(std::char_traits<char>::length(kText) == 32);
  set_progress_step([] { return false; });
  set_message_sink([](int, const std::string&) {});
  crt_pin_seed(1);
  title::TitleRecord record;  // the default title: Arial bold, round bevel
  record.extrusion = 2.0;
  const int chars = 32;

  std::vector<CD3DFont> title(chars);
  for (auto& ch : title) apply_title_shape(ch, record);
  std::vector<bench::PolygonInput> caps;
  long vertices = 0;
  bool broken = false;
  auto build_title = [&](bool check) {
    CountingSink sink;
    sink.check = check;
    for (int i = 0; i < chars; ++i)
      if (title[static_cast<std::size_t>(i)].Build(0, &sink, static_cast<unsigned char>(kText[i]), i == 0) != kBuildOk)
        std::exit(1);
    free_triangulator();
    vertices = sink.vertices;
    broken = sink.broken;
  };
  build_title(true);  // untimed: every face of the meshes checked
  if (broken) {
    std::fprintf(stderr, "the title's meshes have faces outside their vertex or normal arrays\n");
    return 1;
  }
  // The same flattened contours (the faces' bevel contours), grouped as the faces get them.
  for (const auto& ch : title) {
    const auto& bc = ch.bevelContours();
    for (std::size_t c = 0; c < bc.size();) {
      bench::PolygonInput in;
      in.points.push_back({0, 0});
      std::size_t end = c + 1;
      while (end < bc.size() && bc[end].hole) ++end;
      for (; c < end; ++c) {
        in.counts.push_back(bc[c].pointCount);
        for (int k = 0; k < bc[c].pointCount; ++k) {
          const auto& p = ch.bevelPoints()[static_cast<std::size_t>(bc[c].firstPoint + k)];
          in.points.push_back({p.x, p.y});
        }
      }
      caps.push_back(std::move(in));
    }
  }
  bench::GluTessellator tess;
  long triangles = 0, our_triangles = 0;
  std::vector<Triangle> out;
  bench::Interleaved t(3);
  t.run(
      200, [&] { build_title(false); },
      [&] {
        triangles = 0;
        for (int side = 0; side < 2; ++side)
          for (const auto& in : caps) triangles += tess.triangulate(in.counts, in.points);
      },
      [&] {
        our_triangles = 0;
        for (int side = 0; side < 2; ++side)
          for (const auto& in : caps) {
            const int room = int(in.points.size()) - 1 + 2 * int(in.counts.size()) + 2;
            if (out.size() < std::size_t(room)) out.resize(std::size_t(room));
            our_triangles +=
                triangulate_contours(int(in.counts.size()), in.counts.data(), in.points.data(), room, out.data());
          }
        free_triangulator();
      });
  const double ours_ms = t.median(0), glu_ms = t.median(1), caps_ms = t.median(2);
  // The caps are simple polygons: both sides must cut them into as many triangles.
  if (our_triangles != triangles) {
    std::fprintf(stderr, "our caps have %ld triangles, GLU's %ld\n", our_triangles, triangles);
    return 1;
  }
  std::printf("ours is the whole build (outlines, bevels, sides, normals, caps); GLU triangulates the caps only\n");
  std::printf("%-34s %12s %14s\n", "", "ms per title", "ms per char");
  std::printf("%-34s %12.3f %14.4f   (%ld vertices)\n", "ours: full character builds", ours_ms, ours_ms / chars,
              vertices);
  std::printf("%-34s %12.3f %14.4f   (%ld triangles)\n", "GLU: front and back caps only", glu_ms, glu_ms / chars,
              triangles);
  std::printf("%-34s %12.3f %14.4f   (%ld triangles)\n", "ours: the same caps triangulated", caps_ms, caps_ms / chars,
              our_triangles);
  std::printf("%-34s %12.2f\n", "caps: GLU ms / ours ms", glu_ms / caps_ms);
  std::printf("ratio: %.2f\n", glu_ms / ours_ms);
  return 0;
}
