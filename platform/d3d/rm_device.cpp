/*
 * Turns a frame tree and a camera into rasterizer input and carries finished pixels to the
 * surface. Viewport::Clear only leaves a request on the device; Viewport::Render flattens the tree
 * into a SceneInput, which is drawn at once or, between begin_batch and end_batch, queued as a
 * pass together with the pending clear. Device::Update deals with a clear that no render has taken
 * up. The pixel work, clear_pixels and resolve, goes rectangle by rectangle in surface
 * coordinates, so tiles can be handled independently.
 */
#include "platform/d3d/rm_device.h"

#include <algorithm>

#include "platform/d3d/fault_hook.h"
#include "platform/d3d/raster_setup.h"
#include "platform/d3d/rasterizer.h"

namespace platform::d3d {

Device::Device(std::shared_ptr<Surface> surface) : surface_(std::move(surface)) {}

// Both buffers are always assigned together, so the size of the colour buffer also tells whether
// the depth buffer is ready. A fresh pair starts as opaque black at depth 1.0, the same depth that
// clear_pixels writes.
void Device::keep_buffers() {
  const std::size_t n = std::size_t(surface_->width()) * std::size_t(surface_->height());
  if (colour_.size() == n) return;
  colour_.assign(n, 0xFF000000u);
  depth_.assign(n, 1.0f);
}

HRESULT Device::SetQuality(std::uint32_t quality) {
  if (HRESULT hr = check_fault("SetQuality"); hr != DD_OK) return hr;
  quality_ = quality;
  return D3DRM_OK;
}

HRESULT Device::SetDither(bool on) {
  if (HRESULT hr = check_fault("SetDither"); hr != DD_OK) return hr;
  dither_ = on;
  return D3DRM_OK;
}

HRESULT Device::SetTextureQuality(TextureQuality q) {
  if (HRESULT hr = check_fault("SetTextureQuality"); hr != DD_OK) return hr;
  texture_quality_ = q;
  return D3DRM_OK;
}

HRESULT Device::SetShades(std::uint32_t shades) {
  if (HRESULT hr = check_fault("SetShades"); hr != DD_OK) return hr;
  if (shades == 0) return D3DRMERR_BADVALUE;
  shades_ = shades;
  return D3DRM_OK;
}

HRESULT Device::Update() {
  if (HRESULT hr = check_fault("Device::Update"); hr != DD_OK) return hr;
  if (clear_ && batching_) {
    // In its place among the passes.
    SceneInput only_clear;
    only_clear.projection.viewport = clear_->rect;
    add_pass(std::move(only_clear));
  } else if (clear_) {
    // A clear on its own, drawn as a pass without a scene.
    SceneInput only_clear;
    only_clear.projection.viewport = clear_->rect;
    rasterize_scene(*this, only_clear);
  }
  return D3DRM_OK;
}

HRESULT Device::ForceUpdate(int x1, int y1, int x2, int y2) {
  if (HRESULT hr = check_fault("ForceUpdate"); hr != DD_OK) return hr;
  // The second corner is exclusive: on a 640 by 480 device, (0, 0, 640, 480) passes. An empty
  // rectangle passes too, but swapped corners are refused.
  if (x1 < 0 || y1 < 0 || x2 > GetWidth() || y2 > GetHeight() || x1 > x2 || y1 > y2) return D3DRMERR_BADVALUE;
  return D3DRM_OK;
}

// Only one clear can be pending, so a later request replaces an earlier one. The shared pointer
// keeps the background image alive until the clear is carried out, even if the scene changes its
// image meanwhile.
void Device::request_clear(const RECT& r, std::uint32_t colour, std::shared_ptr<Texture> image) {
  clear_ = ClearRequest{r, colour, std::move(image)};
}

// Defined here because delete needs the complete Scratch type; the header only declares it, yet
// can still hold it in a unique_ptr through this deleter.
void raster::ScratchDeleter::operator()(Scratch* s) const { delete s; }

raster::Scratch& Device::raster_scratch() {
  if (!raster_scratch_) raster_scratch_.reset(new raster::Scratch);
  return *raster_scratch_;
}

void Device::add_pass(SceneInput scene) {
  if (scene.projection.viewport.empty()) return;  // as a render that draws nothing: the clear stays pending
  // The pass takes its own copy of the clear, and only then is the pending one dropped. The next
  // pass therefore starts without a clear unless another is requested in between, and draws over
  // this one.
  batch_.push_back({std::move(scene), clear_});
  finish_clear();
}

// Batching is switched off before drawing, so the device is back in immediate mode when the passes
// run. Clears already handed to passes are dropped with them when draw is false.
void Device::end_batch(bool draw) {
  batching_ = false;
  if (draw) rasterize_passes(*this, batch_);
  batch_.clear();
}

void Device::clear_pixels(const ClearRequest& clear, const RECT& r, const PixelRect& px) {
  const RECT& cr = clear.rect;
  const int x0 = std::max(r.left, cr.left), x1 = std::min(r.right, cr.right);
  const int y0 = std::max(r.top, cr.top), y1 = std::min(r.bottom, cr.bottom);
  // Past this test the clear rectangle is at least one pixel wide and high, so the divisions by cw
  // and chh below cannot be by zero.
  if (x0 >= x1 || y0 >= y1) return;
  const Texture* img = clear.image.get();
  const int cw = cr.width(), chh = cr.height();
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* c = px.colour + px.at(x0, y);
    float* d = px.depth + px.at(x0, y);
    std::fill(d, d + (x1 - x0), 1.0f);
    if (!img) {
      std::fill(c, c + (x1 - x0), clear.colour);
      continue;
    }
    // The background image is stretched over the whole viewport.
    const std::uint32_t* irow =
        img->texels() + std::size_t(std::int64_t(y - cr.top) * img->height() / chh) * img->width();
    // Nearest texel, measured from the clear's own left edge and not the tile's, so neighbouring
    // tiles continue one picture. With a 256-wide image over a 640-wide viewport, offset 320 reads
    // texel 320 * 256 / 640 = 128. The 64-bit product avoids overflow.
    for (int x = x0; x < x1; ++x) c[x - x0] = 0xFF000000u | irow[std::int64_t(x - cr.left) * img->width() / cw];
  }
}

void Device::resolve(const PixelRect& px) {
  const RECT& r = px.rect;
  Surface& s = *surface_;
  const ChannelLayout out(s.format());
  const int bpp = s.format().bytes_per_pixel();
  const bool dither = dither_ && s.format().bits == 16;
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const ColourRowWriter row = colour_row_writer(s.format());
  std::uint8_t* bits = s.bits();
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* c = px.colour + px.at(r.left, y);
    std::uint8_t* p = bits + std::size_t(y) * s.pitch() + std::size_t(r.left) * bpp;
    // Formats with a row writer take this short way, and no dither is applied on it; the rest go
    // pixel by pixel below.
    if (row) {
      row(c, p, r.right - r.left);
      continue;
    }
    for (int x = r.left; x < r.right; ++x, p += bpp) {
      const std::uint32_t v = c[x - r.left];
      Rgb8 pixel{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 0xFF};
      if (dither) {
        std::uint8_t* ch[3] = {&pixel.r, &pixel.g, &pixel.b};
        for (int k = 0; k < 3; ++k) {
          // The step is the distance between two levels of the channel: 8 for 5 bits, 4 for 6
          // bits. The Bayer entry adds 0 to 15 sixteenths of it, so at most 7 or 3, always less
          // than one level. The clamp to 255 stops bright values from wrapping to dark. Indexing
          // by surface position keeps the pattern unbroken across tiles.
          const int step = 1 << (8 - out.width[k]);
          const int add = (kBayer[y & 3][x & 3] * step) / 16;
          *ch[k] = std::uint8_t(std::min(255, *ch[k] + add));
        }
      }
      out.write(p, pixel);
    }
  }
}

Viewport::Viewport(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int w, int h)
    : device_(std::move(device)), camera_(std::move(camera)), x_(x), y_(y), w_(w), h_(h) {
  // Repeats the values of the member initialisers, so plane and field agree even if the fault hook
  // makes this call fail.
  SetField(0.5f);
}

HRESULT Viewport::SetFront(float front) {
  if (HRESULT hr = check_fault("SetFront"); hr != DD_OK) return hr;
  // The negated comparisons also refuse NaN. Since front must stay below back, raise the back
  // plane first when moving both outwards: with the defaults 1 and 100, SetFront(200) fails until
  // SetBack has gone beyond 200.
  if (!(front > 0) || !(front < back_)) return D3DRMERR_BADVALUE;
  // The plane keeps its angle: it scales with the distance.
  const float k = front / front_;
  // Doubling front from 1 to 2 turns a plane of -0.5 to 0.5 into -1 to 1. The ratio uses the old
  // front_, which must therefore be updated last.
  plane_ = {plane_.left * k, plane_.right * k, plane_.bottom * k, plane_.top * k};
  field_ *= k;
  front_ = front;
  return D3DRM_OK;
}

HRESULT Viewport::SetBack(float back) {
  if (HRESULT hr = check_fault("SetBack"); hr != DD_OK) return hr;
  if (!(back > front_)) return D3DRMERR_BADVALUE;
  back_ = back;
  return D3DRM_OK;
}

HRESULT Viewport::SetField(float field) {
  if (HRESULT hr = check_fault("SetField"); hr != DD_OK) return hr;
  if (!(field > 0)) return D3DRMERR_BADVALUE;
  field_ = field;
  // Replaces any plane given to SetPlane with a symmetric one. SetPlane in turn leaves field_
  // alone, so GetField does not describe an explicit plane.
  plane_ = {-field, field, -field, field};
  return D3DRM_OK;
}

HRESULT Viewport::SetPlane(float left, float right, float bottom, float top) {
  if (HRESULT hr = check_fault("SetPlane"); hr != DD_OK) return hr;
  if (!(right > left) || !(top > bottom)) return D3DRMERR_BADVALUE;
  plane_ = {left, right, bottom, top};
  return D3DRM_OK;
}

HRESULT Viewport::GetPlane(Plane* out) const {
  if (!out) return D3DRMERR_BADVALUE;
  *out = plane_;
  return D3DRM_OK;
}

namespace {
Frame* root_of(Frame* f) {
  while (f && f->parent()) f = f->parent();
  return f;
}
std::uint32_t to_argb(ColourF c) {
  // Clamps and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
  // 255.
  auto k = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return 0xFF000000u | (k(c.r) << 16) | (k(c.g) << 8) | k(c.b);
}

// Walks the tree depth first, passing each frame's world matrix down so that no frame has to climb
// to its root. With row vectors, row 2 of the matrix is the frame's z axis, which a directional
// light uses, normalised because scaling may have stretched it; row 3 is the origin, used as the
// position of a point light. Ambient lights are summed without a clamp, and light types without a
// case of their own are taken as point lights.
void gather(const Frame& f, const Matrix4& parent, SceneInput& s) {
  const Matrix4 world = f.local() * parent;
  for (const auto& l : f.lights()) {
    const ColourF c = l->colour();
    switch (l->type()) {
      case D3DRMLIGHT_AMBIENT: s.ambient = {s.ambient.r + c.r, s.ambient.g + c.g, s.ambient.b + c.b}; break;
      case D3DRMLIGHT_DIRECTIONAL:
        s.directional.push_back({normalize(Vec3{world.m[2][0], world.m[2][1], world.m[2][2]}), c});
        break;
      default: s.point.push_back({Vec3{world.m[3][0], world.m[3][1], world.m[3][2]}, c}); break;
    }
  }
  // Only the bare mesh pointer goes into the input. In a batch, the meshes must therefore stay
  // alive until end_batch.
  for (const auto& v : f.visuals()) s.meshes.push_back({v.get(), world});
  for (const auto& c : f.children()) gather(*c, world, s);
}
}  // namespace

HRESULT Viewport::Clear(Frame* scene) {
  if (HRESULT hr = check_fault("Viewport::Clear"); hr != DD_OK) return hr;
  Frame* root = scene ? scene : root_of(camera_.get());
  const RECT r{x_, y_, std::min(x_ + w_, device_->GetWidth()), std::min(y_ + h_, device_->GetHeight())};
  device_->request_clear(r, to_argb(root ? root->background() : ColourF{}), root ? root->background_image() : nullptr);
  return D3DRM_OK;
}

HRESULT Viewport::Render(Frame* scene) {
  if (!scene) return D3DRMERR_BADOBJECT;
  if (HRESULT hr = check_fault("Viewport::Render"); hr != DD_OK) return hr;
  if (device_->surface().locked()) return DDERR_SURFACEBUSY;
  if (device_->surface().IsLost() != DD_OK) return DDERR_SURFACELOST;
  SceneInput s;
  const Matrix4 cam = camera_->world();
  s.projection.view = cam.affine_inverse();
  s.projection.eye = {cam.m[3][0], cam.m[3][1], cam.m[3][2]};
  s.projection.front = front_;
  s.projection.back = back_;
  s.projection.left = plane_.left;
  s.projection.right = plane_.right;
  s.projection.bottom = plane_.bottom;
  s.projection.top = plane_.top;
  s.projection.field = field_;
  s.projection.viewport = RECT{x_, y_, std::min(x_ + w_, device_->GetWidth()), std::min(y_ + h_, device_->GetHeight())};
  s.quality = device_->GetQuality();
  s.linear_filter = device_->GetTextureQuality() == D3DRMTEXTURE_LINEAR;
  // The scene may be a subtree, so the walk starts from its parent's world matrix to keep its
  // place. Lights outside that subtree are not collected.
  gather(*scene, scene->parent() ? scene->parent()->world() : Matrix4::identity(), s);
  if (device_->batching()) device_->add_pass(std::move(s));
  else rasterize_scene(*device_, s);
  return D3DRM_OK;
}

}  // namespace platform::d3d
