// CD3DRender read-backs: the title as a 24-bit image, an 8-bit coverage mask, a 32-bit image whose alpha is
// the coverage, and a packed 24-bit DIB, each re-rendered only when the anti-aliasing target does not hold
// what it needs (the freshness bits).
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/antialias_settings.h"
#include "engine/render/d3d_render.h"
#include "engine/support/dx_error_text.h"
#include "engine/support/message_box.h"
#include "engine/support/progress_reporter.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

namespace engine {

using namespace platform::d3d;

namespace {
// Rows of a DIB are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
// The arithmetic is 64-bit so that callers can multiply by a height before checking the size.
std::int64_t dib_stride(std::int64_t width) { return (width * 3 + 3) & ~std::int64_t{3}; }
}  // namespace

// True when the caller's buffer already has the wanted depth, view size and stride, in which case
// the converters write into it and skip the allocation.
bool CD3DRender::ImageFits(const title::ImageBuffer& image, int bits, std::int32_t stride) const {
  return image.filled() && image.bitsPerPixel == bits && image.width == m_view.width && image.height == m_view.height &&
         image.stride == stride;
}

// Shared path of the three image getters: render again if needed, then convert the sums into the
// image. A set bit in m_fresh means that output is out of date, not that it is fresh. Returns 0 on
// failure.
std::int32_t CD3DRender::ReadBack(std::uint8_t bit, bool masked, title::ImageBuffer& image, int bits) {
  if (!m_initialised || m_view.width <= 0 || m_view.height <= 0) return 0;
  const AntiAliasSettings s = GetAntiAliasSettings();
  // The sums depend on scale, pass count and view size, so a change in any of them forces a render
  // even when the bit is clear. The 32-bit image also needs the coverage counts, which the other
  // two do without.
  const bool stale = (m_fresh & bit) || m_antiAlias.accumulation.empty() ||
                     (bits == 32 && m_antiAlias.coverage.empty()) || s.scale != m_scaleInUse ||
                     s.multipass != m_multipassInUse || m_antiAlias.width != m_view.width * m_scaleInUse ||
                     m_antiAlias.height != m_view.height * m_scaleInUse;
  if (stale) {
    // The settings in use are updated before preparing the target, because both the preparation
    // and the later averaging work from these members.
    m_scaleInUse = s.scale;
    m_multipassInUse = s.multipass;
    ApplyChromeWrap();
    if (!PrepareDeviceAndBuffer(m_antiAlias, m_view.width, m_view.height, m_scaleInUse, m_multipassInUse)) return 0;
    if (!RestoreSurfaces(true)) return 0;
    std::int32_t ok;
    if (bits == 32) {
      ok = RenderMaskedMultipass();
    } else if (masked) {
      BeginMaskPass();
      ok = RenderMultipass(true);
      // The normal look is restored before the result is tested, so a failed render does not leave
      // the scene white on black.
      EndMaskPass();
    } else {
      ok = RenderMultipass(true);
    }
    // The bits change only after a successful render; a failure leaves them as they were.
    if (!ok) return 0;
    // All three share the one accumulation buffer, and the surface now holds their last pass: the DIB
    // read-back must render again too.
    m_fresh = std::uint8_t((m_fresh | kFreshImage24 | kFreshMask8 | kFreshImage32 | kFreshDib) & ~bit);
  } else {
    // Nothing is rendered here, but the progress display still runs through its steps. The 32-bit
    // image counts double because its render makes a mask pass and a colour pass for each jitter
    // point.
    const int steps = JitterPassCount(m_multipassInUse) * (bits == 32 ? 2 : 1);
    ProgressOperation progress(steps, false);
    for (int i = 0; i < steps; ++i) progress.Step();
  }
  return bits == 32 ? AccToImage32(image) : AccToImage(image, bits);
}

std::int32_t CD3DRender::GetImage24(title::ImageBuffer& image) { return ReadBack(kFreshImage24, false, image, 24); }
std::int32_t CD3DRender::GetMask8(title::ImageBuffer& image) { return ReadBack(kFreshMask8, true, image, 8); }
// The masked argument has no effect here, since ReadBack tests for 32 bits first and the masked
// render does its own mask passes.
std::int32_t CD3DRender::GetImage32(title::ImageBuffer& image) { return ReadBack(kFreshImage32, true, image, 32); }

// Averages the sums down to view size. Each output pixel covers sc * sc rendered pixels summed
// over n passes, so with scale 2 and 4 passes the divisor is 16, and a total of 3200 gives 200.
// Fractions are dropped.
std::int32_t CD3DRender::AccToImage(title::ImageBuffer& image, int bits) {
  const int w = m_view.width, h = m_view.height, sc = m_scaleInUse;
  const std::int32_t stride = std::int32_t(title::ImageBuffer::stride_for(w, bits));
  if (!ImageFits(image, bits, stride) && !image.allocate(bits, w, h)) return 0;
  const int n = JitterPassCount(m_multipassInUse);
  const int div = sc * sc * n;
  const RenderTarget& t = m_antiAlias;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = image.mutable_row(y);
    for (int x = 0; x < w; ++x) {
      int sum[3] = {0, 0, 0};
      for (int j = 0; j < sc; ++j) {
        // Rows are stepped by allocatedWidth, not by the width in use, since the buffer is laid
        // out for the allocated size.
        const std::uint16_t* a =
            t.accumulation.data() +
            (std::size_t(y * sc + j) * t.allocatedWidth + std::size_t(x * sc)) * RenderTarget::kSums;
        for (int i = 0; i < sc; ++i, a += RenderTarget::kSums) {
          sum[0] += a[0];
          sum[1] += a[1];
          sum[2] += a[2];
        }
      }
      if (bits == 8) {
        out[x] = std::uint8_t(sum[0] / div);  // the mask pass is grey: blue is the coverage
      } else {
        out[3 * x] = std::uint8_t(sum[0] / div);
        out[3 * x + 1] = std::uint8_t(sum[1] / div);
        out[3 * x + 2] = std::uint8_t(sum[2] / div);
      }
    }
  }
  return 1;
}

// Colour is divided by the number of covered samples, not by all of them, so edge pixels keep the
// title's full colour and only alpha falls. With scale 2 and 4 passes, 4 covered samples of 200
// sum to 800, giving colour 200 and alpha 4 * 255 / 16 = 63.
std::int32_t CD3DRender::AccToImage32(title::ImageBuffer& image) {
  const int w = m_view.width, h = m_view.height, sc = m_scaleInUse;
  if (!ImageFits(image, 32, w * 4) && !image.allocate(32, w, h)) return 0;
  const int n = JitterPassCount(m_multipassInUse);
  const RenderTarget& t = m_antiAlias;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = image.mutable_row(y);
    for (int x = 0; x < w; ++x) {
      int sum[3] = {0, 0, 0}, c = 0;
      for (int j = 0; j < sc; ++j) {
        const std::size_t at = std::size_t(y * sc + j) * t.allocatedWidth + std::size_t(x * sc);
        const std::uint16_t* a = t.accumulation.data() + at * RenderTarget::kSums;
        const std::uint8_t* k = t.coverage.data() + at;
        for (int i = 0; i < sc; ++i, a += RenderTarget::kSums) {
          sum[0] += a[0];
          sum[1] += a[1];
          sum[2] += a[2];
          c += k[i];
        }
      }
      std::uint8_t* p = out + 4 * x;
      // A pixel no sample touched would divide by zero; it becomes transparent black.
      if (c > 0) {
        p[0] = std::uint8_t(sum[0] / c);
        p[1] = std::uint8_t(sum[1] / c);
        p[2] = std::uint8_t(sum[2] / c);
        p[3] = std::uint8_t(c * 255 / (sc * sc * n));
      } else {
        p[0] = p[1] = p[2] = p[3] = 0;
      }
    }
  }
  return 1;
}

// Sets the scene up to draw the title as flat white on black, so that brightness stands for
// coverage. The old state is kept in members, so calls cannot be nested and each needs a matching
// EndMaskPass.
void CD3DRender::BeginMaskPass() {
  Device* dev = m_antiAlias.device.get();
  if (dev) {
    m_maskDither = dev->GetDither();
    dev->SetDither(false);
    m_maskQuality = dev->GetQuality();
    // Lighting, smooth shading and dithering would all vary the white, and the mask needs one even
    // value across the title.
    dev->SetQuality(D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_SOLID);
  }
  m_maskTextureHidden = m_textureShown != 0;
  if (m_maskTextureHidden) ShowTexture(false);
  m_mesh->SetColor(0xFFFFFFFF);
  m_maskBackgroundWasOn = m_record->backgroundImageOn != 0;
  if (m_maskBackgroundWasOn) {
    // The record itself is altered for the duration of the pass, as ShowBackgroundImage takes no
    // argument; EndMaskPass sets the flag back.
    m_record->backgroundImageOn = 0;
    ShowBackgroundImage();
  }
  m_scene->SetSceneBackgroundRGB(0, 0, 0);
}

// Undoes BeginMaskPass. The title and background colours were not saved there, so the two Update
// calls put them back.
void CD3DRender::EndMaskPass() {
  if (Device* dev = m_antiAlias.device.get()) {
    dev->SetDither(m_maskDither);
    dev->SetQuality(m_maskQuality);
  }
  if (m_maskTextureHidden) ShowTexture(true);
  UpdateTitleColor();
  if (m_maskBackgroundWasOn) {
    m_record->backgroundImageOn = 1;
    ShowBackgroundImage();
  }
  UpdateBackgroundColor();
}

// Turns a rendered mask pass into one byte per pixel, 1 for title and 0 for background. The mask
// must already hold the full allocated size of the target.
bool CD3DRender::DDSToMask(Surface& surface, std::vector<std::uint8_t>& mask) {
  SurfaceDesc d;
  if (HRESULT hr = surface.Lock(nullptr, &d, DDLOCK_READONLY | DDLOCK_WAIT); hr != DD_OK) {
    ShowFailure("CD3DRender::DDSToMask()", hr);
    return false;
  }
  const int bpp = d.format.bytes_per_pixel();
  const int stride = m_antiAlias.allocatedWidth;
  for (int y = 0; y < std::min(d.height, m_antiAlias.allocatedHeight); ++y) {
    const std::uint8_t* p = d.surface + std::size_t(y) * d.pitch;
    std::uint8_t* m = mask.data() + std::size_t(y) * stride;
    // Testing the first byte of a pixel is enough, because the pass draws white on black.
    for (int x = 0; x < std::min(d.width, stride); ++x) m[x] = p[std::size_t(x) * bpp] != 0 ? 1 : 0;
  }
  surface.Unlock();
  return true;
}

bool CD3DRender::ToAccBufferMasked(Surface& surface, bool first, const std::vector<std::uint8_t>& mask) {
  return ToAccBuffer(surface, first, mask.data());
}

// Renders twice per jitter point, first the mask and then the colours, and adds up only what the
// mask lets through. Both renders use the same shifted plane, so mask and colour line up exactly.
std::int32_t CD3DRender::RenderMaskedMultipass() {
  RenderTarget& t = m_antiAlias;
  const std::size_t pixels = std::size_t(t.allocatedWidth) * std::size_t(t.allocatedHeight);
  std::vector<std::uint8_t> mask;
  try {
    t.accumulation.assign(pixels * RenderTarget::kSums, 0);
    t.coverage.assign(pixels, 0);
    mask.assign(pixels, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const auto points = JitterPoints(m_multipassInUse);
  Plane plane;
  t.viewport->GetPlane(&plane);
  // The larger viewport side scales both axes. With a side of 400 and a plane 2 wide, a jitter x
  // of 1 shifts the plane by 1 / 400 * 2 = 0.005.
  const float m = float(std::max(t.viewport->GetWidth(), t.viewport->GetHeight()));
  ProgressOperation progress(2 * std::int32_t(points.size()), false);
  bool ok = true;
  for (const JitterPoint& j : points) {
    const float sx = float(j.x) / m * (plane.right - plane.left), sy = float(j.y) / m * (plane.top - plane.bottom);
    // Each shift starts from the saved plane, so offsets do not build up from pass to pass.
    t.viewport->SetPlane(plane.left - sx, plane.right - sx, plane.bottom - sy, plane.top - sy);
    BeginMaskPass();
    const std::int32_t rendered = Render(t);
    EndMaskPass();
    // The mask must be copied out now, because the colour render below overwrites the same
    // surface.
    if (!rendered || !DDSToMask(*t.surface, mask)) {
      ok = false;
      break;
    }
    progress.Step();
    // The buffers were zeroed before the loop, so no pass is flagged as the first.
    if (!Render(t) || !ToAccBufferMasked(*t.surface, false, mask)) {
      ok = false;
      break;
    }
    progress.Step();
  }
  // Reached after a break as well, so the viewport gets its original plane back on failure too.
  t.viewport->SetPlane(plane.left, plane.right, plane.bottom, plane.top);
  return ok ? 1 : 0;
}

// Writes the surface as bottom-up 24-bit rows. The caller must supply dib_stride(width) * height
// bytes.
bool CD3DRender::DDSToDIB(std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
  Surface& s = *m_antiAlias.surface;
  SurfaceDesc d;
  if (HRESULT hr = s.Lock(nullptr, &d, DDLOCK_READONLY | DDLOCK_WAIT); hr != DD_OK) {
    ShowFailure("CD3DRender::DDSToDIB()", hr);
    return false;
  }
  const int sc = m_scaleInUse, area = sc * sc;
  const ChannelLayout in(d.format);
  const int bpp = d.format.bytes_per_pixel();
  const std::int64_t stride = dib_stride(width);
  const std::uint32_t* filtered = m_antiAlias.FilteredFor(s, sc);
  // The ready-made reduced copy serves only if it covers the requested size; otherwise the surface
  // is averaged below.
  if (filtered && width <= m_antiAlias.filteredWidth && height <= m_antiAlias.filteredHeight) {
    // Box-filtered while the passes were summed.
    const ColourRowWriter write = colour_row_writer(format_bgr24());
    for (int y = 0; y < height; ++y)
      write(filtered + std::size_t(y) * m_antiAlias.filteredWidth,
            pixels + std::size_t(height - 1 - y) * std::size_t(stride), width);
    s.Unlock();
    return true;
  }
  for (int y = 0; y < height; ++y) {
    // The first stored row is the bottom of the picture.
    std::uint8_t* out = pixels + std::size_t(height - 1 - y) * std::size_t(stride);
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0;
      for (int j = 0; j < sc; ++j)
        for (int i = 0; i < sc; ++i) {
          const Rgb8 c = in.read(d.surface + std::size_t(y * sc + j) * d.pitch + std::size_t(x * sc + i) * bpp);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      // Bytes go out as blue, green, red. At scale 2, samples of 10, 20, 30 and 41 sum to 101 and
      // give 25.
      out[3 * x] = std::uint8_t(b / area);
      out[3 * x + 1] = std::uint8_t(g / area);
      out[3 * x + 2] = std::uint8_t(r / area);
    }
  }
  s.Unlock();
  return true;
}

// Fills a block with a 40-byte header followed directly by the pixels. No size is passed, so the
// caller must have made the block large enough, as CreateDIB does.
bool CD3DRender::FillDIB(std::uint8_t* header, std::int32_t width, std::int32_t height) {
  if (!m_initialised || !header || width <= 0 || height <= 0) return false;
  BITMAPINFOHEADER bih;
  bih.biSize = 40;
  bih.biWidth = width;
  // A positive height declares the rows bottom-up, matching the order DDSToDIB writes.
  bih.biHeight = height;
  bih.biPlanes = 1;
  bih.biBitCount = 24;
  bih.biCompression = 0;
  bih.biSizeImage = DWORD(dib_stride(width) * height);
  std::vector<std::uint8_t> bytes;
  platform::win::encode(bytes, bih);
  std::memcpy(header, bytes.data(), bytes.size());
  const AntiAliasSettings s = GetAntiAliasSettings();
  // Unlike ReadBack, this reads the surface and not the sums, and checks against the requested
  // size, which may differ from the view.
  if ((m_fresh & kFreshDib) || s.scale != m_scaleInUse || s.multipass != m_multipassInUse ||
      m_antiAlias.width != width * m_scaleInUse || m_antiAlias.height != height * m_scaleInUse ||
      !m_antiAlias.surface) {
    m_scaleInUse = s.scale;
    m_multipassInUse = s.multipass;
    ApplyChromeWrap();
    if (!RenderOffscreen(width, height)) return false;
    m_fresh = std::uint8_t(m_fresh & ~kFreshDib);
  }
  return DDSToDIB(header + 40, width, height);
}

// Returns a movable block that the caller then owns, or 0 on failure with nothing left allocated.
HGLOBAL CD3DRender::CreateDIB(std::int32_t width, std::int32_t height) {
  using namespace platform::win;
  if (width <= 0 || height <= 0) return 0;
  const std::uint64_t bytes = 40 + std::uint64_t(dib_stride(width)) * std::uint64_t(height);
  // Sizes above 2 GiB are refused. The product is 64-bit, so 100000 by 100000 is seen as about 30
  // GB and does not wrap to a small number.
  if (bytes > (std::uint64_t{1} << 31)) return 0;
  HGLOBAL block = GlobalAlloc(GHND, bytes);
  if (!block) return 0;
  auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
  const bool ok = p && FillDIB(p, width, height);
  // The lock is released before the block is either freed or handed over.
  GlobalUnlock(block);
  if (!ok) {
    GlobalFree(block);
    return 0;
  }
  return block;
}

HGLOBAL CD3DRender::CreateClipboardDIB() { return CreateDIB(m_view.width, m_view.height); }

}  // namespace engine
