// Fuzz target: the face triangulator on arbitrary polygons with holes (random, self-intersecting,
// repeated and collinear points). Every triangle it writes must use point numbers of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/glyph/crt_random.h"
#include "engine/glyph/triangulator.h"

using namespace engine::glyph;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t at = 0;
  auto byte = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  crt_pin_seed(byte());
  const int contours = 1 + byte() % 4;
  std::vector<int> counts;
  std::vector<TriPoint> pts(1);
  for (int c = 0; c < contours && at < size; ++c) {
    const int n = 3 + byte() % 60;
    counts.push_back(n);
    for (int i = 0; i < n; ++i) {
      // Coarse coordinates make repeated points, equal y values and collinear runs common.
      const int x = static_cast<std::int8_t>(byte()), y = static_cast<std::int8_t>(byte());
      pts.push_back({x * 0.5, y * 0.5});
    }
  }
  const int n = static_cast<int>(pts.size()) - 1;
  const int room = n + 2 * static_cast<int>(counts.size()) - 4;
  if (room <= 0) return 0;
  std::vector<Triangle> tris(static_cast<std::size_t>(room));
  const int got = triangulate_contours(static_cast<int>(counts.size()), counts.data(), pts.data(), room, tris.data());
  if (got < 0 || got > room) std::abort();
  for (int i = 0; i < got; ++i)
    for (int k : tris[static_cast<std::size_t>(i)])
      if (k < 1 || k > n) std::abort();
  if (at % 7 == 0) free_triangulator();  // fresh tables now and then
  return 0;
}
