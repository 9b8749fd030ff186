#include "platform/d3d/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d/raster_setup.h"
#include "platform/d3d/rm_device.h"
#include "platform/d3d/thread_pool.h"
#include "platform/d3d/tile_sums.h"

namespace platform::d3d {
namespace {

using namespace raster;

constexpr int kChunk = 512;  // triangles per set-up job
// Fewer triangles than this are set up by the caller alone: their set-up (tens of microseconds) is shorter
// than waking the pool's threads, and a thread that joins late, its caches cold, draws the loop out.
constexpr std::size_t kSharedSetup = 8192;

// A pass to draw: its scene and the clear before it.
struct PassRef {
  const SceneInput* scene;
  const ClearRequest* clear;
};

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool same_clear(const ClearRequest& a, const ClearRequest& b) {
  return same_rect(a.rect, b.rect) && a.colour == b.colour && a.image == b.image;
}

bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

bool same_matrix(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

// A pass's view for its set-up, and the shift it draws that set-up by. A front plane of the size the field
// gives, moved from the centre by less than half a pixel (the anti-aliasing jitter), moves every corner on
// the screen alike: such a pass is set up on the centred plane and drawn moved by the plane's move, rounded
// to the sub-pixel grid that corners are snapped to. So every pass on one view, batched or not, shares the
// centred set-up, and a pass draws the same picture however it is drawn. Its clipping at the sides is the
// centred view's: a move of less than half a pixel takes no pixel centre of the viewport out of the
// clipped faces, nor any outside into them. Any other plane is set up as it is.
struct PassView {
  Projection view;
  Shift shift;
  explicit PassView(const Projection& p) : view(p) {
    const double f = p.field, w = double(p.right) - p.left, h = double(p.top) - p.bottom;
    constexpr double kSameSize = 1e-5;  // the plane's sides as floats, each moved by the jitter
    if (!(f > 0 && std::fabs(w - 2 * f) <= kSameSize * 2 * f && std::fabs(h - 2 * f) <= kSameSize * 2 * f)) return;
    const double mside = std::max(p.viewport.width(), p.viewport.height());
    const std::int64_t dx = std::llround(-(double(p.left) + p.right) * 0.5 * mside / (2 * f) * double(kSub));
    const std::int64_t dy = std::llround((double(p.bottom) + p.top) * 0.5 * mside / (2 * f) * double(kSub));
    if (!(std::abs(dx) < kSub / 2 && std::abs(dy) < kSub / 2)) return;
    view.left = view.bottom = -p.field;
    view.right = view.top = p.field;
    shift = {dx, dy};
  }
};

bool same_view(const Projection& a, const Projection& b) {
  return same_matrix(a.view, b.view) && a.eye.x == b.eye.x && a.eye.y == b.eye.y && a.eye.z == b.eye.z &&
         a.front == b.front && a.back == b.back && a.left == b.left && a.right == b.right && a.bottom == b.bottom &&
         a.top == b.top && same_rect(a.viewport, b.viewport);
}

// Whether pass b can take the set-up made for pass a: the same meshes, placements, lights and set-up view.
bool shares_setup(const SceneInput& a, const PassView& va, const SceneInput& b, const PassView& vb) {
  if (a.meshes.size() != b.meshes.size() || a.quality != b.quality || a.linear_filter != b.linear_filter ||
      !same_view(va.view, vb.view))
    return false;
  for (std::size_t i = 0; i < a.meshes.size(); ++i)
    if (a.meshes[i].mesh != b.meshes[i].mesh ||
        (a.meshes[i].mesh && lighting_key(a, a.meshes[i]) != lighting_key(b, b.meshes[i])))
      return false;
  return true;
}

// A tile's colours, depths and (while passes are summed) sums, kept by the thread that draws it; rows
// kRowSlack entries longer than the tile.
struct TileBuffers {
  std::vector<std::uint32_t> colour;
  std::vector<float> depth;
  std::vector<std::uint16_t> sums;
  PixelRect take(const RECT& tile, bool summing) {
    const int w = tile.right - tile.left, stride = w + kRowSlack;
    const std::size_t n = std::size_t(stride) * std::size_t(tile.bottom - tile.top);
    colour.resize(n);
    depth.resize(n);
    if (summing) sums.resize(4 * std::size_t(w) * std::size_t(tile.bottom - tile.top));
    return {colour.data(), depth.data(), stride, tile};
  }
};

// Copies the pixels of `to`'s rectangle, which `from` holds too.
void copy_pixels(const PixelRect& from, const PixelRect& to) {
  const RECT& r = to.rect;
  const int w = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    std::copy_n(from.colour + from.at(r.left, y), w, to.colour + to.at(r.left, y));
    std::copy_n(from.depth + from.at(r.left, y), w, to.depth + to.at(r.left, y));
  }
}

void clear_depth(const RECT& r, const PixelRect& px) {
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(px.depth + px.at(r.left, y), r.right - r.left, 1.0f);
}

// Passes on one viewport. Passes that differ only by a small move of the front plane share one set-up
// (lighting, projection, clipping, triangle set-up and bins), each drawing it moved by its own shift (see
// PassView); the others have one each. Then each tile goes through every pass in order (clear, fill, and the colours
// into the surface or summed) while its pixels are in cache.
void draw_passes(Device& device, const std::vector<PassRef>& passes) {
  const RECT vp = passes.front().scene->projection.viewport;
  const TileGrid grid(vp, device.sum_block());
  const int pass_count = int(passes.size());

  // Set-ups: the first pass of each, and each pass's set-up.
  std::vector<PassView> views;
  for (const PassRef& p : passes) views.emplace_back(p.scene->projection);
  std::vector<int> setup_pass;
  std::vector<int> pass_setup(pass_count);
  for (int p = 0; p < pass_count; ++p) {
    int g = 0;
    while (g < int(setup_pass.size()) &&
           !shares_setup(*passes[setup_pass[g]].scene, views[setup_pass[g]], *passes[p].scene, views[p]))
      ++g;
    if (g == int(setup_pass.size())) setup_pass.push_back(p);
    pass_setup[p] = g;
  }
  const int setups = int(setup_pass.size());

  Scratch& scratch = device.raster_scratch();
  auto& caches = device.lighting_cache();  // one entry per mesh, in scene order
  scratch.corners.resize(std::size_t(setups));
  std::vector<ChunkRef> refs;
  std::vector<std::size_t> first_chunk(std::size_t(setups) + 1);
  std::vector<int> chunk_passes;  // passes that draw each chunk
  for (int g = 0; g < setups; ++g) {
    const SceneInput& s = *passes[setup_pass[g]].scene;
    const PassView& view = views[setup_pass[g]];
    Shift lo = view.shift, hi = view.shift;
    int drawing = 0;
    for (int p = 0; p < pass_count; ++p) {
      if (pass_setup[p] != g) continue;
      ++drawing;
      const Shift& shift = views[p].shift;
      lo = {std::min(lo.x, shift.x), std::min(lo.y, shift.y)};
      hi = {std::max(hi.x, shift.x), std::max(hi.y, shift.y)};
    }
    auto& corners = scratch.corners[g];
    corners.resize(s.meshes.size());
    caches.resize(s.meshes.size());
    first_chunk[g] = refs.size();
    for (std::size_t i = 0; i < s.meshes.size(); ++i) {
      if (!s.meshes[i].mesh) continue;
      process_corners(s, view.view, i, corners[i], caches[i]);
      const std::size_t tris = s.meshes[i].mesh->triangles().size() / 3;
      for (std::size_t f = 0; f < tris; f += kChunk) {
        refs.push_back({&s, &view.view, &corners[i], i, f, std::min<std::size_t>(kChunk, tris - f), lo, hi});
        chunk_passes.push_back(drawing);
      }
    }
  }
  first_chunk[setups] = refs.size();
  if (scratch.chunks.size() < refs.size()) scratch.chunks.resize(refs.size());
  const std::vector<Chunk>& chunks = scratch.chunks;
  std::size_t triangles = 0;
  for (const ChunkRef& r : refs) triangles += r.count;
  const auto set_up = [&](int ci) { setup_chunk(refs[ci], grid, scratch.chunks[ci]); };
  if (triangles < kSharedSetup) {
    for (int ci = 0; ci < int(refs.size()); ++ci) set_up(ci);
  } else {
    parallel_for(int(refs.size()), set_up);
  }

  // The busiest tiles first, so that no thread is left with a long one after the others are done.
  const int tile_count = grid.count;
  std::vector<std::size_t> work(tile_count, 0);
  for (std::size_t c = 0; c < refs.size(); ++c)
    for (int ti = 0; ti < tile_count; ++ti)
      work[ti] += std::size_t(chunk_passes[c]) * (chunks[c].offsets[ti + 1] - chunks[c].offsets[ti]);
  std::vector<int> order(tile_count);
  for (int ti = 0; ti < tile_count; ++ti) order[ti] = ti;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return work[a] > work[b]; });

  const Device::SumSink& sum_sink = device.sum_sink();
  const ClearRequest* first_clear = passes.front().clear;
  if (!sum_sink || !first_clear || !covers(first_clear->rect, vp)) device.keep_buffers();
  parallel_for(tile_count, [&](int item) {
    const int ti = order[item];
    const RECT tile = grid.tile(ti);
    const int tw = tile.right - tile.left, th = tile.bottom - tile.top;
    // The tile is drawn in buffers of the thread's own, which stay in cache through all the passes.
    thread_local TileBuffers buffers;
    const PixelRect px = buffers.take(tile, sum_sink != nullptr && pass_count > 1);
    // The first pass draws over what the device's buffers hold, unless its clear covers the tile.
    if (!first_clear || !covers(first_clear->rect, tile)) copy_pixels(device.buffers(tile), px);
    // After a pass, only the pixels it drew differ from its clear: a next pass with the same clear
    // clears just those.
    RECT drawn{};
    const ClearRequest* cleared = nullptr;
    bool cleared_ahead = false;  // the summing of the pass before set the colours already
    for (int p = 0; p < pass_count; ++p) {
      const ClearRequest* clear = passes[p].clear;
      if (clear && cleared_ahead) {
        clear_depth(cleared && same_clear(*clear, *cleared) ? drawn : tile, px);
      } else if (clear) {
        Device::clear_pixels(*clear, cleared && same_clear(*clear, *cleared) ? drawn : tile, px);
      }
      cleared = clear;
      cleared_ahead = false;
      drawn = RECT{tile.right, tile.bottom, tile.left, tile.top};
      const Target target{px, passes[p].scene->linear_filter};
      const Shift& shift = views[p].shift;
      const int g = pass_setup[p];
      for (std::size_t c = first_chunk[g]; c < first_chunk[g + 1]; ++c) {
        const Chunk& ch = chunks[c];
        for (std::uint32_t i = ch.offsets[ti]; i < ch.offsets[ti + 1]; ++i) {
          const Prim& prim = ch.prims[ch.items[i]];
          const PixelBox box = pixel_box(prim, shift, shift, tile);
          if (box.empty()) continue;
          if (prim.kind == kTriangle) fill_triangle(prim, box, tile, target, shift);
          else draw_line(prim, box, target, shift);
          drawn.left = std::min<LONG>(drawn.left, box.x0);
          drawn.top = std::min<LONG>(drawn.top, box.y0);
          drawn.right = std::max<LONG>(drawn.right, box.x1 + 1);
          drawn.bottom = std::max<LONG>(drawn.bottom, box.y1 + 1);
        }
      }
      if (!sum_sink) continue;
      if (p == pass_count - 1) {
        sum_sink(tile, px.colour, px.stride, pass_count > 1 ? buffers.sums.data() : nullptr, pass_count);
        break;
      }
      // A next clear of one colour over the whole tile is made while the colours are read.
      const ClearRequest* next = passes[p + 1].clear;
      cleared_ahead = next && !next->image && covers(next->rect, tile);
      add_tile_colours(px.colour, px.stride, tw, th, buffers.sums.data(), p == 0,
                       cleared_ahead ? &next->colour : nullptr);
    }
    if (sum_sink) return;
    device.resolve(px);
    copy_pixels(px, device.buffers(tile));
  });
}

}  // namespace

void rasterize_scene(Device& device, const SceneInput& s) {
  if (s.projection.viewport.empty()) return;
  const std::optional<ClearRequest> clear = device.pending_clear();
  device.finish_clear();
  draw_passes(device, {{&s, clear ? &*clear : nullptr}});
}

void rasterize_passes(Device& device, const std::vector<RenderPass>& passes) {
  std::vector<PassRef> group;
  for (const RenderPass& p : passes) {
    const RECT& vp = p.scene.projection.viewport;
    if (vp.empty()) continue;
    if (!group.empty() && !same_rect(vp, group.front().scene->projection.viewport)) {
      draw_passes(device, group);
      group.clear();
    }
    group.push_back({&p.scene, p.clear ? &*p.clear : nullptr});
  }
  if (!group.empty()) draw_passes(device, group);
}

}  // namespace platform::d3d
