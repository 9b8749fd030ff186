// The rasterizer's corners: each corner of a mesh lit (ambient, directional and point lights, the
// material's power and specular colour) a lane set at a time, or its lighting taken from the device's
// cache, and projected to clip coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/lanes4.h"
#include "platform/d3d/lanes_avx2.h"
#include "platform/d3d/raster_setup.h"
#include "platform/d3d/thread_pool.h"

namespace platform::d3d::raster {
namespace {

// Ignores the alpha byte and scales the channels to 0 to 1, so 0x80 gives about 0.502.
ColourF mesh_rgb(std::uint32_t argb) {
  return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f};
}

// What lighting and projecting one mesh's corners needs.
struct CornerJob {
  // The pointers in this struct are borrowed: the mesh, the cache's lighting and the output must
  // outlive the job and keep their size while it runs.
  const MeshBuilder* mesh;
  bool reuse, lit, has_specular;
  Matrix4 world, normal_matrix, to_view;
  Vec3 eye;
  ColourF ambient, base, specular;
  float power;
  std::vector<DirectionalLight> directional;  // the way towards each light
  std::vector<PointLight> point;
  float front, kx, ky, cx, cy, kz;
  float* keep;  // 8 per corner: colour, specular, u, v
  RECT viewport;
  ProjectedCorners* out;
};

bool finite(const ClipVert& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// How a projected corner lies to the volume, and its place on the screen when it is inside.
void place(const CornerJob& job, const ClipVert& v, ScreenVert& s, std::uint8_t& code) {
  // Tested before the outcode because comparisons with NaN are false, so plane tests could not
  // classify such a corner.
  if (!finite(v)) {
    code = ProjectedCorners::kNotFinite;
    return;
  }
  // The screen position is of use only when the code ends as 0; a corner inside the volume can
  // still fail to_screen.
  code = std::uint8_t(Volume::outcode(v));
  if (code == 0 && !to_screen(v, job.viewport, s)) code = ProjectedCorners::kNotPlaced;
}

namespace wide4 {
namespace lanes = ::platform::d3d::lanes;
#include "platform/d3d/corner_lanes.inc"
}  // namespace wide4

#if KX_AVX2
namespace wide8 {
// The same source is compiled a second time with `lanes` bound to the other lane set; the separate
// namespace keeps the two light_corners apart.
KX_AVX2_BEGIN
namespace lanes = ::platform::d3d::lanes8;
#include "platform/d3d/corner_lanes.inc"
KX_AVX2_END
}  // namespace wide8
#endif

}  // namespace

// Gathers the lighting inputs that the mesh's id and revision are not relied on to cover. An input
// left out would let stale lighting pass as current. A NaN among them never equals itself, so it
// forces relighting.
std::vector<float> lighting_key(const SceneInput& s, const SceneMesh& sm) {
  std::vector<float> k;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) k.push_back(sm.world.m[i][j]);
  // The light counts keep keys distinct: both kinds of light add six floats, so two directional
  // and one point could otherwise match one directional and two point.
  k.insert(k.end(), {s.projection.eye.x, s.projection.eye.y, s.projection.eye.z, s.ambient.r, s.ambient.g, s.ambient.b,
                     float(s.quality), float(s.directional.size()), float(s.point.size())});
  for (const auto& l : s.directional)
    k.insert(k.end(), {l.direction.x, l.direction.y, l.direction.z, l.colour.r, l.colour.g, l.colour.b});
  for (const auto& l : s.point)
    k.insert(k.end(), {l.position.x, l.position.y, l.position.z, l.colour.r, l.colour.g, l.colour.b});
  if (const Material* mat = sm.mesh->material().get())
    k.insert(k.end(), {mat->power(), mat->specular().r, mat->specular().g, mat->specular().b});
  return k;
}

void process_corners(const SceneInput& s, const Projection& view, std::size_t mesh, ProjectedCorners& out,
                     Device::LightingCache& cache) {
  const SceneMesh& sm = s.meshes[mesh];
  const MeshBuilder& m = *sm.mesh;
  const auto& corners = m.corners();
  out.clip.resize(corners.size());
  out.screen.resize(corners.size());
  out.codes.resize(corners.size());
  std::vector<float> key = lighting_key(s, sm);
  CornerJob job;
  job.mesh = &m;
  // All four tests must hold; the size test also ensures that eight floats exist for every corner
  // before they are reused.
  job.reuse = cache.mesh_id == m.id() && cache.revision == m.revision() && cache.key == key &&
              cache.lit.size() == corners.size() * 8;
  if (!job.reuse) {
    cache.mesh_id = m.id();
    cache.revision = m.revision();
    cache.key = std::move(key);
    cache.lit.resize(corners.size() * 8);
  }
  job.world = sm.world;
  // Normals by the inverse transpose of the placement.
  const Matrix4 inv = sm.world.affine_inverse();
  // Reading inv.m[j][i] transposes during the copy. Where the placement doubles x, a normal's x is
  // halved, which keeps it perpendicular to the stretched surface.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) job.normal_matrix.m[i][j] = inv.m[j][i];
  job.to_view = sm.world * view.view;
  job.lit = (s.quality & D3DRMLIGHT_MASK) == D3DRMLIGHT_ON;
  // A textured mesh is lit as white, so its own colour does not tint the texture.
  job.base = m.texture() ? ColourF{1, 1, 1} : mesh_rgb(m.colour());
  const Material* mat = m.material().get();
  job.power = mat ? mat->power() : 0.0f;
  job.specular = mat ? mat->specular() : ColourF{0, 0, 0};
  job.has_specular = mat && job.power > 0 && (job.specular.r > 0 || job.specular.g > 0 || job.specular.b > 0);
  // Lighting takes the eye from the scene, not from `view`, so passes that differ only in `view`
  // can share the cached lighting.
  job.eye = s.projection.eye;
  job.ambient = s.ambient;
  for (const auto& l : s.directional) job.directional.push_back({normalize(l.direction * -1.0f), l.colour});
  job.point = s.point;
  const float vw = float(view.viewport.width()), vh = float(view.viewport.height());
  const float mside = std::max(vw, vh);
  job.front = view.front;
  // Both axes are scaled by the longer side. For a window of -1 to 1 each way on 640 x 480, kx is
  // 1 and ky is 1.333, so one unit spans 320 pixels on either axis and the picture is not
  // stretched.
  job.kx = 2.0f * mside / ((view.right - view.left) * vw);
  job.ky = 2.0f * mside / ((view.top - view.bottom) * vh);
  job.cx = (view.left + view.right) * 0.5f;
  job.cy = (view.bottom + view.top) * 0.5f;
  // Scales (z - front) / z to run from 0 at the front to 1 at the back: with 1 and 100 it is 100 /
  // 99, and 99 / 100 times that is 1.
  job.kz = view.back / (view.back - view.front);
  job.keep = cache.lit.data();
  job.viewport = view.viewport;
  job.out = &out;
  constexpr int kJob = 2048;
  const int n = int(corners.size());
  // Rounds up to whole jobs: 5000 corners make three, the last from 4096 to 5000, and no corners
  // make none. The ranges do not overlap, and the arrays were sized beforehand, so jobs need no
  // lock for their own corners.
  parallel_for((n + kJob - 1) / kJob, [&](int i) {
    const int from = i * kJob, to = std::min(n, from + kJob);
#if KX_AVX2
    // The setting that narrows the triangle fill to four lanes narrows this stage as well.
    if (has_avx2() && fill_lanes() != 4) return wide8::light_corners(job, from, to);
#endif
    wide4::light_corners(job, from, to);
  });
}

}  // namespace platform::d3d::raster
