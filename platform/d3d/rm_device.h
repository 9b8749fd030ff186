// Retained Mode device and viewport of the stand-in. A device renders into the surface it was created on
// (keeping its own colour and depth buffers at the surface's size); a viewport looks from a camera frame
// (along its +z axis) with front and back planes and a field (half the front plane's larger side), or an
// explicit, possibly asymmetric, front plane. Clear fills with the scene background; Render draws a frame
// tree through the software rasterizer (rasterizer.h), at once or, while the device batches, with the other
// passes of the batch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d/d3d_result.h"
#include "platform/d3d/rasterizer.h"
#include "platform/d3d/rm_frame.h"
#include "platform/d3d/surface.h"

namespace platform::d3d {

namespace raster {
struct Scratch;
struct ScratchDeleter {
  void operator()(Scratch* s) const;
};
}  // namespace raster

// Render quality: shade mode (bits 0-2), lighting (bit 3), fill mode (bits 6-8).
enum RenderQuality : std::uint32_t {
  D3DRMSHADE_FLAT = 0,
  D3DRMSHADE_GOURAUD = 1,
  D3DRMSHADE_MASK = 7,
  D3DRMLIGHT_OFF = 0,
  D3DRMLIGHT_ON = 8,
  D3DRMLIGHT_MASK = 0x38,
  D3DRMFILL_POINTS = 0,
  D3DRMFILL_WIREFRAME = 0x40,
  D3DRMFILL_SOLID = 0x80,
  D3DRMFILL_MASK = 0x1C0,
  D3DRMRENDER_GOURAUD = 0x89,
};
enum TextureQuality { D3DRMTEXTURE_NEAREST = 0, D3DRMTEXTURE_LINEAR = 1 };

class Device {
 public:
  explicit Device(std::shared_ptr<Surface> surface);

  HRESULT SetQuality(std::uint32_t quality);
  std::uint32_t GetQuality() const { return quality_; }
  HRESULT SetDither(bool on);
  bool GetDither() const { return dither_; }
  HRESULT SetTextureQuality(TextureQuality q);
  TextureQuality GetTextureQuality() const { return texture_quality_; }
  HRESULT SetShades(std::uint32_t shades);
  std::uint32_t GetShades() const { return shades_; }
  int GetWidth() const { return surface_->width(); }
  int GetHeight() const { return surface_->height(); }
  HRESULT Update();
  HRESULT ForceUpdate(int x1, int y1, int x2, int y2);

  Surface& surface() { return *surface_; }
  // The device's colour (0xAARRGGBB) and depth buffers, one entry per surface pixel, as they stand between
  // renders (tiles are drawn in buffers of their own and stored back here). They are made at first use: a
  // device whose renders all begin with a clear and are summed never needs them.
  std::vector<std::uint32_t>& colour_buffer() {
    keep_buffers();
    return colour_;
  }
  std::vector<float>& depth_buffer() {
    keep_buffers();
    return depth_;
  }
  void keep_buffers();
  // A rectangle of the buffers; keep_buffers first.
  PixelRect buffers(const RECT& r) { return {colour_.data(), depth_.data(), GetWidth(), r}; }
  // A clear is applied tile by tile by the next render, or at once by Update.
  void request_clear(const RECT& r, std::uint32_t colour, std::shared_ptr<Texture> image);
  const std::optional<ClearRequest>& pending_clear() const { return clear_; }
  void finish_clear() { clear_.reset(); }
  // Applies a clear to the part of it inside `r`, a rectangle of `px`.
  static void clear_pixels(const ClearRequest& clear, const RECT& r, const PixelRect& px);
  // While batching, each viewport render is kept as a pass (with the clear requested before it) and
  // end_batch draws them all tile by tile, every tile through all passes while it is in cache; the picture
  // is the one the passes drawn one after the other would leave. end_batch(false) drops the passes.
  void begin_batch() { batch_.clear(), batching_ = true; }
  bool batching() const { return batching_; }
  void add_pass(SceneInput scene);
  void end_batch(bool draw);
  // Per-corner lighting of each mesh of the last render, kept while mesh, placement, lights and camera stay
  // the same (the jittered passes of anti-aliasing only move the front plane).
  struct LightingCache {
    std::uint64_t mesh_id = 0;
    std::uint64_t revision = 0;
    std::vector<float> key;
    std::vector<float> lit;  // 8 per corner: colour, specular, u, v
  };
  std::vector<LightingCache>& lighting_cache() { return lighting_cache_; }
  // What the rasterizer keeps from one render to the next (set-up results, bins), so that a frame does
  // not allocate it again.
  raster::Scratch& raster_scratch();
  // Writes the colours of a rectangle into the surface in its format (ordered dither on 16 bits when
  // dithering is on).
  void resolve(const PixelRect& px);
  // Sums of passes, for a caller that averages them: while a sink is set, the passes of a batch (or a
  // render on its own, one pass) are summed per tile while the tile is in cache, and after the tile's last
  // pass the sink is handed that pass's colours (rows `stride` entries apart) with the sums of the passes
  // before it (the four bytes of each colour entry onto four 16-bit sums: blue, green, red, alpha; rows of
  // 4 x tile width sums; null for a single pass) and the pass count. Nothing is written into the surface,
  // and the device's own buffers keep what they held before the passes. The tiles' sides are then
  // multiples of `block`, so that a sink that filters blocks of that side finds them whole. An empty
  // function restores the surface writes.
  using SumSink = std::function<void(const RECT& tile, const std::uint32_t* colour, int stride,
                                     const std::uint16_t* sums_before, int passes)>;
  void set_sum_sink(SumSink sink, int block = 1) {
    sum_sink_ = std::move(sink);
    sum_block_ = block < 1 ? 1 : block;
  }
  const SumSink& sum_sink() const { return sum_sink_; }
  int sum_block() const { return sum_sink_ ? sum_block_ : 1; }

 private:
  std::shared_ptr<Surface> surface_;
  std::vector<std::uint32_t> colour_;
  std::vector<float> depth_;
  std::uint32_t quality_ = D3DRMRENDER_GOURAUD;
  bool dither_ = true;
  TextureQuality texture_quality_ = D3DRMTEXTURE_NEAREST;
  std::uint32_t shades_ = 32;
  std::optional<ClearRequest> clear_;
  bool batching_ = false;
  std::vector<RenderPass> batch_;
  std::vector<LightingCache> lighting_cache_;
  std::unique_ptr<raster::Scratch, raster::ScratchDeleter> raster_scratch_;
  SumSink sum_sink_;
  int sum_block_ = 1;
};

struct Plane {
  float left = 0, right = 0, bottom = 0, top = 0;
};

class Viewport {
 public:
  Viewport(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int w, int h);

  HRESULT SetFront(float front);
  HRESULT SetBack(float back);
  HRESULT SetField(float field);
  HRESULT SetPlane(float left, float right, float bottom, float top);
  HRESULT GetPlane(Plane* out) const;
  float GetFront() const { return front_; }
  float GetBack() const { return back_; }
  float GetField() const { return field_; }
  int GetWidth() const { return w_; }
  int GetHeight() const { return h_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  // Fills the viewport with the background of the camera's scene (or of `scene`) and resets depth; the
  // fill happens tile by tile in the next Render, or in Device::Update.
  HRESULT Clear(Frame* scene = nullptr);
  HRESULT Render(Frame* scene);

  Device& device() { return *device_; }
  Frame& camera() { return *camera_; }

 private:
  std::shared_ptr<Device> device_;
  std::shared_ptr<Frame> camera_;
  int x_, y_, w_, h_;
  float front_ = 1.0f, back_ = 100.0f, field_ = 0.5f;
  Plane plane_{-0.5f, 0.5f, -0.5f, 0.5f};
};

}  // namespace platform::d3d
