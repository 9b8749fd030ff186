// Fuzz target: the glyph stages from a native outline buffer to the mesh (walker, splitting, nesting,
// flattening, inset limits, bevel tracing, extrusion, mesh, face triangulation). The input is either taken
// as the outline buffer itself or as polygons encoded into one; shape values come from the first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "platform/gdi/native_outline.h"

using namespace engine::glyph;

namespace {

class CheckingSink : public MeshSink {
 public:
  bool AddFaces(std::span<const MeshVector> v, std::span<const MeshVector> n,
                std::span<const std::int32_t> f) override {
    std::size_t i = 0;
    while (i < f.size() && f[i] != 0) {
      const int k = f[i++];
      for (int j = 0; j < k; ++j, i += 2)
        if (i + 1 >= f.size() || f[i] < 0 || static_cast<std::size_t>(f[i]) >= v.size() || f[i + 1] < 0 ||
            static_cast<std::size_t>(f[i + 1]) >= n.size())
          std::abort();
    }
    if (i + 1 != f.size()) std::abort();
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  set_progress_step([] { return false; });
  set_message_sink([](int, const std::string&) {});
  crt_pin_seed(data[0]);
  CD3DFont f;
  f.edgeStyle = data[1] % 3 == 0 ? 0 : 0x100 + data[1] % 3;
  f.curveSteps = data[2] % 5;
  f.lineSteps = data[3] % 3;
  f.roundSteps = data[4] % 4;
  f.bevelBorderFactor = data[5] / 255.0 * 0.3;
  f.insetFraction = data[6] & 1 ? 0.97 : 3.0;  // beyond 1 the inset crosses itself
  f.extrusionFactor = (data[7] % 4) * 0.1;
  f.outwardPushFactor = (data[7] >> 4) * 0.005;
  f.SetMetrics(1000, 800, 200);
  std::span<const std::uint8_t> rest(data + 8, size - 8);
  std::vector<std::uint8_t> buffer;
  if (data[0] & 0x80) {
    buffer.assign(rest.begin(), rest.end());  // raw outline buffer
  } else {
    std::vector<std::vector<platform::gdi::ContourPoint>> contours;
    std::size_t at = 0;
    while (at + 1 < rest.size() && contours.size() < 8) {
      const int n = 1 + rest[at++] % 40;
      std::vector<platform::gdi::ContourPoint> c;
      for (int i = 0; i < n && at + 2 < rest.size(); ++i, at += 3)
        c.push_back({static_cast<std::int8_t>(rest[at]) * 8.0, static_cast<std::int8_t>(rest[at + 1]) * 8.0,
                     (rest[at + 2] & 3) != 0});
      contours.push_back(std::move(c));
    }
    buffer = platform::gdi::encode_native_outline(contours);
  }
  CheckingSink sink;
  if (f.ReadOutlineBuffer(buffer) == kBuildOk) f.Rebuild(&sink, 0);
  return 0;
}
