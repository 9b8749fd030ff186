/*
 * Keeps pixels in system memory and guards access to them through a locked flag, a lost flag and a
 * generation number. Lock and Blt refuse bad arguments first, then ask the fault hook, then check
 * the lost and locked state, and touch nothing until those checks pass. A blit either writes into
 * this surface's memory or, on a primary surface, passes the source pixels to the clipper's
 * window, which must have been set before.
 */
#include "platform/d3d/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d/fault_hook.h"

namespace platform::d3d {

namespace {
std::atomic<std::uint64_t> g_generations{0};
// One counter serves all surfaces, so no two share a number. Relaxed order is enough for
// uniqueness but does not order the pixel writes themselves.
std::uint64_t next_generation() { return g_generations.fetch_add(1, std::memory_order_relaxed) + 1; }
}  // namespace

Surface::Surface(const SurfaceDesc& desc, std::vector<std::uint8_t> memory)
    : desc_(desc), memory_(std::move(memory)), generation_(next_generation()) {
  // The stored description never carries a pointer; Lock fills it in only in the caller's copy.
  desc_.surface = nullptr;
}

// Tiles drawn on several threads may report their writes at once: any new number will do.
void Surface::changed() { generation_.store(next_generation(), std::memory_order_relaxed); }

HRESULT Surface::GetSurfaceDesc(SurfaceDesc* out) const {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = desc_;
  return DD_OK;
}

HRESULT Surface::Lock(const RECT* rect, SurfaceDesc* out, std::uint32_t flags) {
  if (!out || primary()) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = check_fault("Surface::Lock"); hr != DD_OK) return hr;
  if (lost_) return DDERR_SURFACELOST;
  // One lock at a time, even for separate rectangles or reading only.
  if (locked_) return DDERR_SURFACEBUSY;
  std::size_t offset = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > desc_.width || rect->bottom > desc_.height || rect->empty())
      return DDERR_INVALIDRECT;
    // With a pitch of 64 and 2 bytes per pixel, left 3 and top 2 give 2 * 64 + 3 * 2 = 134.
    offset =
        std::size_t(rect->top) * std::size_t(desc_.pitch) + std::size_t(rect->left) * desc_.format.bytes_per_pixel();
  }
  locked_ = true;
  if (!(flags & DDLOCK_READONLY)) changed();
  *out = desc_;
  // Only the pointer moves to the rectangle; width, height and pitch still describe the whole
  // surface.
  out->surface = memory_.data() + offset;
  return DD_OK;
}

HRESULT Surface::Unlock() {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT Surface::IsLost() {
  // Other codes from the hook are ignored; once set, the loss lasts until Restore succeeds.
  if (HRESULT hr = check_fault("Surface::IsLost"); hr == DDERR_SURFACELOST) lost_ = true;
  return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Restore() {
  if (HRESULT hr = check_fault("Surface::Restore"); hr != DD_OK) return hr;
  lost_ = false;
  changed();
  return DD_OK;
}

HRESULT Surface::SetClipper(std::shared_ptr<Clipper> clipper) {
  if (HRESULT hr = check_fault("SetClipper"); hr != DD_OK) return hr;
  clipper_ = std::move(clipper);
  return DD_OK;
}

namespace {
bool inside(const RECT& r, int w, int h) {
  return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && !r.empty();
}
}  // namespace

HRESULT Surface::Blt(const RECT* dst_rect, Surface* src, const RECT* src_rect, std::uint32_t) {
  if (!src || src->primary()) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = check_fault(primary() ? "Primary::Blt" : "Surface::Blt"); hr != DD_OK) return hr;
  if (lost_ || src->lost_) return DDERR_SURFACELOST;
  if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
  const RECT s = src_rect ? *src_rect : RECT{0, 0, src->width(), src->height()};
  if (!inside(s, src->width(), src->height())) return DDERR_INVALIDRECT;
  if (primary()) {
    // The screen: hand the source area to the clipper's window.
    if (!clipper_ || !clipper_->window()) return DDERR_NOCLIPPERATTACHED;
    // The default target has the source's size, since presenting never stretches.
    const RECT d = dst_rect ? *dst_rect : RECT{0, 0, s.width(), s.height()};
    if (d.width() != s.width() || d.height() != s.height()) return DDERR_UNSUPPORTED;
    const std::uint8_t* p =
        src->memory_.data() + std::size_t(s.top) * src->pitch() + std::size_t(s.left) * src->format().bytes_per_pixel();
    clipper_->window()->present(p, src->pitch(), src->format(), s.width(), s.height(), POINT{d.left, d.top});
    return DD_OK;
  }
  const RECT d = dst_rect ? *dst_rect : RECT{0, 0, width(), height()};
  if (!inside(d, width(), height())) return DDERR_INVALIDRECT;
  // Comes after the last refusal, so a refused blit keeps the generation.
  changed();
  const ChannelLayout in(src->format()), out(format());
  const bool same = src->format() == format();
  const int sbpp = src->format().bytes_per_pixel(), dbpp = format().bytes_per_pixel();
  const int dw = d.width(), dh = d.height(), sw = s.width(), sh = s.height();
  for (int y = 0; y < dh; ++y) {
    // Rows 0 to 3 of a 4-row target read source rows 0, 0, 1, 1 of 2. The 64-bit product cannot
    // overflow.
    const int sy = s.top + int(std::int64_t(y) * sh / dh);
    const std::uint8_t* srow = src->memory_.data() + std::size_t(sy) * src->pitch();
    std::uint8_t* drow = memory_.data() + std::size_t(d.top + y) * pitch() + std::size_t(d.left) * dbpp;
    if (same && dw == sw) {
      // Source and target may be the same surface with overlapping spans, which memcpy does not
      // allow. Heights may still differ here.
      std::memmove(drow, srow + std::size_t(s.left) * sbpp, std::size_t(dw) * dbpp);
      continue;
    }
    for (int x = 0; x < dw; ++x) {
      const int sx = s.left + int(std::int64_t(x) * sw / dw);
      const std::uint8_t* sp = srow + std::size_t(sx) * sbpp;
      if (same) std::memcpy(drow + std::size_t(x) * dbpp, sp, dbpp);
      else out.write(drow + std::size_t(x) * dbpp, in.read(sp));
    }
  }
  return DD_OK;
}

HRESULT Clipper::SetHWnd(std::uint32_t, HWND window) {
  if (HRESULT hr = check_fault("SetHWnd"); hr != DD_OK) return hr;
  if (!window) return DDERR_NOHWND;
  // Held as a plain pointer, so the window must outlive its use by blits. A null window is refused
  // above and the previous one stays.
  window_ = window;
  return DD_OK;
}

}  // namespace platform::d3d
