// CD3DRender drawing: one render pass of a target, the display redraw with and without anti-aliasing, the
// supersampled and jittered multipass pipeline with its 16-bit accumulation buffer, and the box filter with
// format conversion (ordered dither on 16-bit displays) into the view or a thumbnail surface.
#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/antialias_settings.h"
#include "engine/render/d3d_render.h"
#include "engine/render/exact_divider.h"
#include "engine/render/tile_resolve.h"
#include "engine/support/dither_tables.h"
#include "engine/support/dx_error_text.h"
#include "engine/support/message_box.h"
#include "engine/support/progress_reporter.h"
#include "platform/d3d/thread_pool.h"

namespace engine {

using namespace platform::d3d;

namespace {

const DitherTables& dither_tables() {
  static const DitherTables tables = [] {
    DitherTables t;
    BuildDitherTables(t);
    return t;
  }();
  return tables;
}

// Rows of a picture in bands for the worker threads; each band writes only its own rows.
void for_rows(int height, const std::function<void(int, int)>& band) {
  constexpr int kBand = 16;
  parallel_for((height + kBand - 1) / kBand, [&](int b) { band(b * kBand, std::min(height, (b + 1) * kBand)); });
}

struct Locked {
  Surface* surface = nullptr;
  SurfaceDesc desc;
  ~Locked() {
    if (surface) surface->Unlock();
  }
  HRESULT lock(Surface& s, std::uint32_t flags) {
    const HRESULT hr = s.Lock(nullptr, &desc, flags | DDLOCK_WAIT);
    if (hr == DD_OK) surface = &s;
    return hr;
  }
};

}  // namespace

std::uint32_t DitherChannel16(int value, int x, int y, std::uint32_t mask) {
  const DitherTables& t = dither_tables();
  const int r = t.ramp[std::clamp(value, 0, 255)];
  const int level = (r >> 3) + (t.threshold[y & 3][x & 3] <= (r & 7) ? 1 : 0);
  const int shift = mask_shift(mask) + (mask_width(mask) == 6 ? 1 : 0);
  return (std::uint32_t(level) << shift) & mask;
}

// Failures while drawing are shown at once: message 8003 with the failing step and the result's text.
void CD3DRender::ShowFailure(const char* logText, HRESULT result) {
  m_lastResult = result;
  AppMessageBox(8003, logText, DXErrorText(std::uint32_t(result)), kMbIconExclamation);
}

std::int32_t CD3DRender::Render(RenderTarget& target) {
  if (!target.viewport || !target.device) return 0;
  UpdateViewVolume(target);
  HRESULT hr;
  if (target.forceUpdate) {
    target.forceUpdate = 0;
    if ((hr = target.device->ForceUpdate(0, 0, target.width, target.height)) != D3DRM_OK) {
      ShowFailure("CD3DRender::Render(ForceUpdate)", hr);
      return 0;
    }
  }
  if ((hr = target.viewport->Clear()) != D3DRM_OK) {
    ShowFailure("CD3DRender::Render(Clear)", hr);
    return 0;
  }
  if ((hr = target.viewport->Render(m_scene.get())) != D3DRM_OK) {
    ShowFailure("CD3DRender::Render(Render)", hr);
    return 0;
  }
  if ((hr = target.device->Update()) != D3DRM_OK) {
    ShowFailure("CD3DRender::Render(Update)", hr);
    return 0;
  }
  return 1;
}

std::int32_t CD3DRender::Redraw() {
  if (!m_initialised) return 0;
  const AntiAliasSettings s = GetAntiAliasSettings();
  if (m_displayAntiAlias == 1 && (s.scale != 1 || s.multipass != 0)) {
    m_scaleInUse = s.scale;
    m_multipassInUse = s.multipass;
    ApplyChromeWrap();
    const std::int32_t result = RenderOffscreen(m_view.width, m_view.height);
    if (result && m_view.surface) {
      SubsampleAndConvert(*m_view.surface, *m_antiAlias.surface, m_scaleInUse);
      Present();
      m_view.forceUpdate = 1;
    }
    m_fresh = 0xFF;
    return result;
  }
  return RenderView();
}

std::int32_t CD3DRender::RenderView() {
  if (!m_view.surface) return 0;
  m_fresh = 0xFF;
  if (!m_view.device || !m_view.viewport || !RestoreSurfaces(false)) return 1;
  ApplyChromeWrap();
  if (!Render(m_view)) return 0;
  Present();
  return 1;
}

std::int32_t CD3DRender::RenderOffscreen(std::int32_t width, std::int32_t height) {
  if (!PrepareDeviceAndBuffer(m_antiAlias, width, height, m_scaleInUse, m_multipassInUse)) return 0;
  if (!RestoreSurfaces(true)) return 1;
  if (m_multipassInUse != 0) return RenderMultipass(false);
  // A failed pass must not be handed out as a picture.
  return RenderAntiAliasPasses(true, false);
}

bool CD3DRender::PrepareDeviceAndBuffer(RenderTarget& target, std::int32_t width, std::int32_t height,
                                        std::int32_t scale, std::int32_t level) {
  scale = std::clamp(scale, 0, 3);
  while (scale > 0 && !CreateDevAndView(target, m_chosenDevice, width * scale, height * scale, 24)) --scale;
  if (scale == 0) return false;
  if (HRESULT hr = UpdateViewVolume(target); hr != D3DRM_OK) {
    Fail(8003, "CD3DRender::PrepareDeviceAndBuffer()", hr);
    return false;
  }
  m_scaleInUse = scale;
  m_multipassInUse = std::clamp(level, 0, kMultipassLevels - 1);
  return true;
}

namespace {

// A tile at its last pass: that pass's colour entries (rows `stride` apart) and the sums of the passes
// before it (rows of 4 x width; null for a single pass).
struct TileRows {
  const std::uint32_t* colour;
  int stride;
  const std::uint16_t* sumsBefore;
  int width;
  const std::uint32_t* colour_row(int j) const { return colour + std::size_t(j) * stride; }
  const std::uint16_t* sums_row(int j) const {
    return sumsBefore ? sumsBefore + std::size_t(j) * width * RenderTarget::kSums : nullptr;
  }
};

// A tile's sums after its last pass, kept for a read-back: into the target's sums at the tile's place.
void KeepTileSums(RenderTarget& t, const RECT& tile, const TileRows& rows) {
  for (int y = tile.top; y < tile.bottom; ++y)
    SumEntries(rows.colour_row(y - tile.top), rows.sums_row(y - tile.top), rows.width,
               t.accumulation.data() + (std::size_t(y) * t.allocatedWidth + tile.left) * RenderTarget::kSums);
}

// A tile's sums after its last pass, averaged: the averages into the surface's rows and, above scale 1,
// their blocks of scale x scale box-filtered into the target's filtered picture, as writing the average
// back and then subsampling the surface give them, while the tile is in cache. The tile's sides are
// multiples of the scale (rows of a last partial block go only into the surface).
void ResolveTileSums(RenderTarget& t, const RECT& tile, const TileRows& rows, int passes, int scale) {
  Surface& s = *t.surface;
  const int w = tile.right - tile.left, bpp = s.format().bytes_per_pixel();
  const ColourRowWriter write = colour_row_writer(s.format());
  const ExactDivider by_passes{std::uint32_t(std::max(passes, 1))};
  const int outputs = std::min(w / scale, t.filteredWidth - int(tile.left) / scale);
  thread_local std::vector<std::uint32_t> band;
  band.resize(std::size_t(w) * scale);
  std::uint8_t* bits = s.bits();
  for (int y = tile.top; y < tile.bottom; y += scale) {
    const int n = std::min(scale, int(tile.bottom) - y);
    const std::uint32_t* averaged[3];
    for (int j = 0; j < n; ++j) {
      const int r = y + j - int(tile.top);
      const std::uint32_t* colour = rows.colour_row(r);
      if (rows.sumsBefore) {
        std::uint32_t* out = band.data() + std::size_t(j) * w;
        AverageEntries(colour, rows.sums_row(r), w, by_passes, out);
        colour = out;
      }
      averaged[j] = colour;
      write(colour, bits + std::size_t(y + j) * s.pitch() + std::size_t(tile.left) * bpp, w);
    }
    if (scale == 1 || n < scale || y / scale >= t.filteredHeight) continue;
    std::uint32_t* out = t.filtered.data() + std::size_t(y / scale) * t.filteredWidth + tile.left / scale;
    if (scale == 2) BoxEntries2(averaged[0], averaged[1], outputs, out);
    else BoxEntries3(averaged, outputs, out);
  }
}

}  // namespace

std::int32_t CD3DRender::RenderMultipass(bool keepSums) { return RenderAntiAliasPasses(false, keepSums); }

std::int32_t CD3DRender::RenderAntiAliasPasses(bool single, bool keepSums) {
  RenderTarget& t = m_antiAlias;
  // On 24- and 32-bit targets the surface holds the colour buffer's bytes unchanged, so the passes are
  // drawn as one batch, each tile through all of them, summed by the device while the tile is in cache and
  // averaged (or kept for a read-back) from the tile's sums at its last pass, without writing and re-reading
  // the surface or frame-wide sums between passes; one pass goes the same way, so that its picture is
  // box-filtered while it is drawn.
  const bool direct = t.surface->format().bytes_per_pixel() >= 3;
  if (single && !direct) return Render(t);
  const int scale = std::max(m_scaleInUse, 1);
  const std::size_t pixels = std::size_t(t.allocatedWidth) * std::size_t(t.allocatedHeight);
  t.filteredGeneration = 0;
  try {
    if ((keepSums || !direct) && t.accumulation.size() != pixels * RenderTarget::kSums)
      t.accumulation.assign(pixels * RenderTarget::kSums, 0);
    if (direct && !keepSums && scale > 1) {
      t.filteredWidth = t.allocatedWidth / scale;
      t.filteredHeight = t.allocatedHeight / scale;
      t.filtered.resize(std::size_t(t.filteredWidth) * std::size_t(t.filteredHeight));
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const auto points = single ? std::span<const JitterPoint>{} : JitterPoints(m_multipassInUse);
  Plane plane;
  t.viewport->GetPlane(&plane);
  const float m = float(std::max(t.viewport->GetWidth(), t.viewport->GetHeight()));
  std::optional<ProgressOperation> progress;
  if (!single) progress.emplace(std::int32_t(points.size()), false);
  bool first = true;
  struct BatchGuard {
    Device* device;
    ~BatchGuard() {
      if (!device) return;
      device->end_batch(false);
      device->set_sum_sink({});
    }
  } guard{direct ? t.device.get() : nullptr};
  if (direct) {
    t.device->set_sum_sink(
        [&t, keepSums, scale](const RECT& tile, const std::uint32_t* colour, int stride,
                              const std::uint16_t* sums_before, int passes) {
          const TileRows rows{colour, stride, sums_before, int(tile.right - tile.left)};
          if (keepSums) KeepTileSums(t, tile, rows);
          else ResolveTileSums(t, tile, rows, passes, scale);
        },
        keepSums ? 1 : scale);
    if (!single) t.device->begin_batch();
  }
  if (single && !Render(t)) return 0;
  for (const JitterPoint& j : points) {
    const float sx = float(j.x) / m * (plane.right - plane.left), sy = float(j.y) / m * (plane.top - plane.bottom);
    t.viewport->SetPlane(plane.left - sx, plane.right - sx, plane.bottom - sy, plane.top - sy);
    if (!Render(t) || !ToAccBuffer(*t.surface, first, nullptr, direct)) {
      t.viewport->SetPlane(plane.left, plane.right, plane.bottom, plane.top);
      return 0;
    }
    first = false;
    progress->Step();
  }
  if (direct && !single) t.device->end_batch(true);
  const bool ok = single || keepSums || GetAccBuffer(*t.surface, int(points.size()), direct);
  // The device wrote the whole surface: the filtered picture stands for it from now on.
  if (ok && direct && !keepSums && scale > 1 && t.viewport->GetX() == 0 && t.viewport->GetY() == 0 &&
      t.viewport->GetWidth() >= t.surface->width() && t.viewport->GetHeight() >= t.surface->height()) {
    t.filteredScale = scale;
    t.filteredGeneration = t.surface->generation();
  }
  if (!single) t.viewport->SetPlane(plane.left, plane.right, plane.bottom, plane.top);
  return ok ? 1 : 0;
}

namespace {

// One row into the sums; the pixel loops are instantiated per depth, byte order and mode so that no branch
// is left inside them.
template <int kBytes, bool kBgr, bool kFirst, bool kMasked>
void accumulate_row(const std::uint8_t* p, std::uint16_t* a, const std::uint8_t* mask, std::uint8_t* coverage, int w) {
  for (int x = 0; x < w; ++x, p += kBytes, a += RenderTarget::kSums) {
    if constexpr (kMasked) {
      if (!mask[x]) {
        if constexpr (kFirst) a[0] = a[1] = a[2] = 0;
        continue;
      }
      coverage[x] = std::uint8_t(kFirst ? 1 : coverage[x] + 1);
    }
    const std::uint16_t b = kBgr ? p[0] : p[2], g = p[1], r = kBgr ? p[2] : p[0];
    if constexpr (kFirst) {
      a[0] = b;
      a[1] = g;
      a[2] = r;
    } else {
      a[0] = std::uint16_t(a[0] + b);
      a[1] = std::uint16_t(a[1] + g);
      a[2] = std::uint16_t(a[2] + r);
    }
  }
}

template <bool kFirst, bool kMasked>
void accumulate_row_16(const ChannelLayout& in, const std::uint8_t* p, std::uint16_t* a, const std::uint8_t* mask,
                       std::uint8_t* coverage, int w) {
  for (int x = 0; x < w; ++x, p += 2, a += RenderTarget::kSums) {
    if constexpr (kMasked) {
      if (!mask[x]) {
        if constexpr (kFirst) a[0] = a[1] = a[2] = 0;
        continue;
      }
      coverage[x] = std::uint8_t(kFirst ? 1 : coverage[x] + 1);
    }
    const Rgb8 c = in.read(p);
    a[0] = std::uint16_t(kFirst ? c.b : a[0] + c.b);
    a[1] = std::uint16_t(kFirst ? c.g : a[1] + c.g);
    a[2] = std::uint16_t(kFirst ? c.r : a[2] + c.r);
  }
}

using RowFn = void (*)(const std::uint8_t*, std::uint16_t*, const std::uint8_t*, std::uint8_t*, int);

template <bool kFirst, bool kMasked>
RowFn pick_row(int bytes, bool bgr) {
  if (bytes == 3) return bgr ? accumulate_row<3, true, kFirst, kMasked> : accumulate_row<3, false, kFirst, kMasked>;
  return bgr ? accumulate_row<4, true, kFirst, kMasked> : accumulate_row<4, false, kFirst, kMasked>;
}

}  // namespace

bool CD3DRender::ToAccBuffer(Surface& surface, bool first, const std::uint8_t* mask, bool summedWhileDrawn) {
  Locked l;
  if (HRESULT hr = l.lock(surface, DDLOCK_READONLY); hr != DD_OK) {
    ShowFailure("ToAccBuffer(Lock)", hr);
    return false;
  }
  if (summedWhileDrawn) return true;
  RenderTarget& t = m_antiAlias;
  const int w = std::min(l.desc.width, t.allocatedWidth), h = std::min(l.desc.height, t.allocatedHeight);
  const int stride = t.allocatedWidth;
  const ChannelLayout in(l.desc.format);
  const int bpp = l.desc.format.bytes_per_pixel();
  const bool bgr = l.desc.format.bgr_order();
  RowFn row = nullptr;
  if (bpp >= 3)
    row = first ? (mask ? pick_row<true, true>(bpp, bgr) : pick_row<true, false>(bpp, bgr))
                : (mask ? pick_row<false, true>(bpp, bgr) : pick_row<false, false>(bpp, bgr));
  std::uint16_t* acc = t.accumulation.data();
  std::uint8_t* cov = mask ? t.coverage.data() : nullptr;
  for_rows(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* p = l.desc.surface + std::size_t(y) * l.desc.pitch;
      std::uint16_t* a = acc + std::size_t(y) * stride * RenderTarget::kSums;
      const std::uint8_t* mrow = mask ? mask + std::size_t(y) * stride : nullptr;
      std::uint8_t* crow = cov ? cov + std::size_t(y) * stride : nullptr;
      if (row) {
        row(p, a, mrow, crow, w);
      } else if (first) {
        mask ? accumulate_row_16<true, true>(in, p, a, mrow, crow, w)
             : accumulate_row_16<true, false>(in, p, a, mrow, crow, w);
      } else {
        mask ? accumulate_row_16<false, true>(in, p, a, mrow, crow, w)
             : accumulate_row_16<false, false>(in, p, a, mrow, crow, w);
      }
    }
  });
  return true;
}

bool CD3DRender::GetAccBuffer(Surface& surface, int passes, bool writtenWhileDrawn) {
  Locked l;
  if (HRESULT hr = l.lock(surface, DDLOCK_WRITEONLY); hr != DD_OK) {
    ShowFailure("GetAccBuffer(Lock)", hr);
    return false;
  }
  if (writtenWhileDrawn) return true;
  RenderTarget& t = m_antiAlias;
  const int w = std::min(l.desc.width, t.allocatedWidth), h = std::min(l.desc.height, t.allocatedHeight);
  const ChannelLayout out(l.desc.format);
  const ExactDivider n{std::uint32_t(std::max(passes, 1))};
  const ColourRowWriter write = colour_row_writer(l.desc.format);
  static_assert(RenderTarget::kSums == 4 && std::endian::native == std::endian::little);
  for_rows(h, [&](int y0, int y1) {
    // A row of averages as colour entries, written byte by byte (each pixel's four sums give its four bytes).
    const int count = w * RenderTarget::kSums;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    auto* q = reinterpret_cast<std::uint8_t*>(row.data());
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* p = l.desc.surface + std::size_t(y) * l.desc.pitch;
      const std::uint16_t* a = t.accumulation.data() + std::size_t(y) * t.allocatedWidth * RenderTarget::kSums;
      const ExactDivider by = n;  // a local copy: the byte stores cannot alias it, so the loop is vectorized
      for (int i = 0; i < count; ++i) q[i] = std::uint8_t(by.small(a[i]));
      if (write) {
        write(row.data(), p, w);
        continue;
      }
      for (int x = 0; x < w; ++x, p += l.desc.format.bytes_per_pixel())
        out.write(p, Rgb8{q[4 * x + 2], q[4 * x + 1], q[4 * x], 0xFF});
    }
  });
  return true;
}

namespace {

// Byte positions of red and blue in a 24- or 32-bit source and destination pixel.
struct BoxLayout {
  int sr, sb, dr, db;
};

// One destination row of the box filter between 24- and 32-bit surfaces: the scale x scale blocks'
// channel sums divided by the area, truncating. The block's rows are first added into `sums` byte by byte
// (a loop the compiler runs a vector at a time), then each pixel adds its columns.
template <int kScale, int kSrcBytes, int kDstBytes>
void box_row(const std::uint8_t* src, std::size_t pitch, std::uint8_t* d, int w, const BoxLayout& at,
             const ExactDivider& by_area, std::vector<std::uint16_t>& sums) {
  const std::size_t n = std::size_t(w) * kScale * kSrcBytes;
  sums.resize(n);
  std::uint16_t* v = sums.data();
  for (std::size_t i = 0; i < n; ++i) v[i] = src[i];
  for (int j = 1; j < kScale; ++j) {
    const std::uint8_t* q = src + std::size_t(j) * pitch;
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint16_t(v[i] + q[i]);
  }
  const ExactDivider by = by_area;
  for (int x = 0; x < w; ++x, d += kDstBytes, v += kScale * kSrcBytes) {
    std::uint32_t sum[kSrcBytes] = {};
    for (int i = 0; i < kScale; ++i)
      for (int k = 0; k < kSrcBytes; ++k) sum[k] += v[i * kSrcBytes + k];
    d[at.dr] = std::uint8_t(by.small(std::uint16_t(sum[at.sr])));
    d[1] = std::uint8_t(by.small(std::uint16_t(sum[1])));
    d[at.db] = std::uint8_t(by.small(std::uint16_t(sum[at.sb])));
    if constexpr (kDstBytes == 4) d[3] = kSrcBytes == 4 ? std::uint8_t(by.small(std::uint16_t(sum[3]))) : 0xFF;
  }
}

// A 16-bit pixel at (x, y) of the destination from its channel averages, dithered.
void write_dithered_16(std::uint8_t* d, const PixelFormat& f, int x, int y, int r, int g, int b) {
  const std::uint32_t v = DitherChannel16(r, x, y, f.red_mask) | DitherChannel16(g, x, y, f.green_mask) |
                          DitherChannel16(b, x, y, f.blue_mask);
  d[0] = std::uint8_t(v);
  d[1] = std::uint8_t(v >> 8);
}

using BoxRowFn = void (*)(const std::uint8_t*, std::size_t, std::uint8_t*, int, const BoxLayout&, const ExactDivider&,
                          std::vector<std::uint16_t>&);

template <int kScale>
BoxRowFn box_row_for(int src_bytes, int dst_bytes) {
  if (src_bytes == 3) return dst_bytes == 3 ? box_row<kScale, 3, 3> : box_row<kScale, 3, 4>;
  return dst_bytes == 3 ? box_row<kScale, 4, 3> : box_row<kScale, 4, 4>;
}

// Scales 1 to 3, the ones the settings allow.
BoxRowFn box_row_fn(int scale, int src_bytes, int dst_bytes) {
  if (scale == 1) return box_row_for<1>(src_bytes, dst_bytes);
  if (scale == 2) return box_row_for<2>(src_bytes, dst_bytes);
  return box_row_for<3>(src_bytes, dst_bytes);
}

}  // namespace

std::int32_t CD3DRender::SubsampleAndConvert(Surface& destination, Surface& source, std::int32_t scale) {
  if (scale < 1) return 0;
  if (scale == 1 && source.format().bits == m_displayDepth && source.format() == destination.format()) {
    const RECT r{0, 0, std::min(source.width(), destination.width()), std::min(source.height(), destination.height())};
    return destination.Blt(&r, &source, &r, DDBLT_WAIT) == DD_OK ? 1 : 0;
  }
  Locked dst, src;
  HRESULT hr = dst.lock(destination, DDLOCK_WRITEONLY);
  if (hr == DD_OK) hr = src.lock(source, DDLOCK_READONLY);
  if (hr != DD_OK) {
    ShowFailure("CD3DRender::SubsampleAndConvert()", hr);
    return 0;
  }
  const int w = std::min(src.desc.width / scale, dst.desc.width);
  const int h = std::min(src.desc.height / scale, dst.desc.height);
  const PixelFormat sf = src.desc.format, df = dst.desc.format;
  const ChannelLayout in(sf), out(df);
  const int sb = sf.bytes_per_pixel(), db = df.bytes_per_pixel();
  const bool sbgr = sf.bgr_order();
  const int area = scale * scale;
  const ExactDivider by_area{std::uint32_t(area)};
  if (const std::uint32_t* filtered = m_antiAlias.FilteredFor(source, scale)) {
    // Box-filtered while the passes were summed: only the conversion is left.
    const int fw = m_antiAlias.filteredWidth;
    const ColourRowWriter write = colour_row_writer(df);
    for_rows(h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint32_t* f = filtered + std::size_t(y) * fw;
        std::uint8_t* d = dst.desc.surface + std::size_t(y) * dst.desc.pitch;
        if (write) {
          write(f, d, w);
          continue;
        }
        for (int x = 0; x < w; ++x, d += db)
          write_dithered_16(d, df, x, y, int((f[x] >> 16) & 0xFF), int((f[x] >> 8) & 0xFF), int(f[x] & 0xFF));
      }
    });
    return 1;
  }
  if (sb >= 3 && db >= 3 && scale <= 3) {
    const BoxRowFn row = box_row_fn(scale, sb, db);
    const BoxLayout layout{sbgr ? 2 : 0, sbgr ? 0 : 2, df.bgr_order() ? 2 : 0, df.bgr_order() ? 0 : 2};
    for_rows(h, [&](int y0, int y1) {
      std::vector<std::uint16_t> sums;
      for (int y = y0; y < y1; ++y)
        row(src.desc.surface + std::size_t(y * scale) * src.desc.pitch, std::size_t(src.desc.pitch),
            dst.desc.surface + std::size_t(y) * dst.desc.pitch, w, layout, by_area, sums);
    });
    return 1;
  }
  for_rows(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* d = dst.desc.surface + std::size_t(y) * dst.desc.pitch;
      for (int x = 0; x < w; ++x, d += db) {
        int r = 0, g = 0, b = 0, x4 = 0;
        for (int j = 0; j < scale; ++j) {
          const std::uint8_t* p =
              src.desc.surface + std::size_t(y * scale + j) * src.desc.pitch + std::size_t(x * scale) * sb;
          for (int i = 0; i < scale; ++i, p += sb) {
            if (sb >= 3) {
              b += sbgr ? p[0] : p[2];
              g += p[1];
              r += sbgr ? p[2] : p[0];
              if (sb == 4) x4 += p[3];
            } else {
              const Rgb8 c = in.read(p);
              r += c.r;
              g += c.g;
              b += c.b;
            }
          }
        }
        r = int(by_area(std::uint32_t(r)));
        g = int(by_area(std::uint32_t(g)));
        b = int(by_area(std::uint32_t(b)));
        if (db >= 3) {
          // By the destination's own byte order.
          out.write(d, Rgb8{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b),
                            std::uint8_t(sb == 4 ? by_area(std::uint32_t(x4)) : 0xFF)});
        } else {
          write_dithered_16(d, df, x, y, r, g, b);
        }
      }
    }
  });
  return 1;
}

std::int32_t CD3DRender::RenderToSurface(Surface& surface) {
  ApplyChromeWrap();
  if (m_scaleInUse != 1 || m_multipassInUse != 0 || !m_view.surface) {
    // An off-screen renderer has no view surface: it renders through the anti-aliasing target at scale 1.
    if (m_scaleInUse < 1) m_scaleInUse = 1;
    if (!RenderOffscreen(m_view.width, m_view.height)) return 0;
    return SubsampleAndConvert(surface, *m_antiAlias.surface, m_scaleInUse) ? 1 : 0;
  }
  if (!Render(m_view)) return 0;
  // The picture goes into the caller's surface, not only into the view.
  const RECT r{0, 0, std::min(m_view.width, surface.width()), std::min(m_view.height, surface.height())};
  return surface.Blt(&r, m_view.surface.get(), &r, DDBLT_WAIT) == DD_OK ? 1 : 0;
}

}  // namespace engine
