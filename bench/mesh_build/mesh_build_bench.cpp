// Building the meshes of a 32-character title (default style, round bevel, extrusion 2) character by
// character, against the GLU tessellator alone triangulating the same flattened contours twice (front and
// back faces). Prints milliseconds per title and per character; last line: ratio (GLU-alone time / ours).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "../triangulate/glu_peer.h"
#include "../triangulate/glyph_contours.h"
#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "engine/glyph/title_shape.h"
#include "engine/glyph/triangulator.h"
#include "title/title_record.h"

using namespace engine::glyph;
using Clock = std::chrono::steady_clock;

namespace {

class CountingSink : public MeshSink {
 public:
  bool AddFaces(std::span<const MeshVector> v, std::span<const MeshVector>, std::span<const std::int32_t>) override {
    vertices += static_cast<long>(v.size());
    return true;
  }
  long vertices = 0;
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
  double best_ours = 1e300;
  long vertices = 0;
  for (int run = 0; run < 10; ++run) {
    CountingSink sink;
    const auto t0 = Clock::now();
    for (int i = 0; i < chars; ++i)
      if (title[static_cast<std::size_t>(i)].Build(0, &sink, static_cast<unsigned char>(kText[i]), i == 0) != kBuildOk)
        return 1;
    free_triangulator();
    best_ours = std::min(best_ours, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    vertices = sink.vertices;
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
  double best_glu = 1e300;
  long triangles = 0;
  for (int run = 0; run < 10; ++run) {
    triangles = 0;
    const auto t0 = Clock::now();
    for (int side = 0; side < 2; ++side)
      for (const auto& in : caps) triangles += tess.triangulate(in.counts, in.points);
    best_glu = std::min(best_glu, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::printf("%-34s %12s %14s\n", "", "ms per title", "ms per char");
  std::printf("%-34s %12.3f %14.4f   (%ld vertices)\n", "ours: full character builds", best_ours, best_ours / chars, vertices);
  std::printf("%-34s %12.3f %14.4f   (%ld triangles)\n", "GLU: front and back caps only", best_glu, best_glu / chars, triangles);
  std::printf("ratio: %.2f\n", best_glu / best_ours);
  return 0;
}
