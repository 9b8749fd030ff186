// DirectDraw surfaces of the stand-in: system-memory pixel blocks with a format, a pitch, lock/unlock,
// same-size and stretching blits with format conversion, and the lost/restore cycle (a surface is lost when
// the fault hook answers "Surface::IsLost" with DDERR_SURFACELOST, or a test calls lose()). A primary surface
// holds no pixels: blitting onto it presents through the clipper's window.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/d3d_result.h"
#include "platform/d3d/pixel_format.h"
#include "platform/win/win_types.h"

namespace platform::d3d {

// The window a renderer draws into; the application's adapter shows the pixels, a test records them.
class Window {
 public:
  virtual ~Window() = default;
  virtual POINT client_to_screen(POINT p) const = 0;
  // Shows `pixels` (rows of `pitch` bytes in `format`, `width` x `height`) at a screen position.
  virtual void present(const std::uint8_t* pixels, long pitch, const PixelFormat& format, int width, int height,
                       POINT screen_origin) = 0;
};
using HWND = Window*;

// Surface capabilities asked for at creation.
enum SurfaceCaps : std::uint32_t {
  DDSCAPS_PRIMARYSURFACE = 0x200,
  DDSCAPS_OFFSCREENPLAIN = 0x40,
  DDSCAPS_SYSTEMMEMORY = 0x800,
  DDSCAPS_3DDEVICE = 0x2000,
  DDSCAPS_TEXTURE = 0x1000,
};

struct SurfaceDesc {
  std::uint32_t caps = 0;
  int width = 0;
  int height = 0;
  long pitch = 0;
  PixelFormat format;               // bits 0: the display's format
  std::uint8_t* surface = nullptr;  // set by Lock
};

enum LockFlags : std::uint32_t { DDLOCK_WAIT = 1, DDLOCK_READONLY = 0x10, DDLOCK_WRITEONLY = 0x20 };
enum BltFlags : std::uint32_t { DDBLT_WAIT = 0x1000000 };

class Clipper;

class Surface {
 public:
  Surface(const SurfaceDesc& desc, std::vector<std::uint8_t> memory);

  HRESULT GetSurfaceDesc(SurfaceDesc* out) const;
  HRESULT Lock(const RECT* rect, SurfaceDesc* out, std::uint32_t flags);
  HRESULT Unlock();
  // Copies (stretching by nearest sample when the sizes differ) from `src`; null rectangles mean whole
  // surfaces. Formats are converted by their masks.
  HRESULT Blt(const RECT* dst_rect, Surface* src, const RECT* src_rect, std::uint32_t flags);
  HRESULT IsLost();
  HRESULT Restore();
  HRESULT SetClipper(std::shared_ptr<Clipper> clipper);

  int width() const { return desc_.width; }
  int height() const { return desc_.height; }
  long pitch() const { return desc_.pitch; }
  const PixelFormat& format() const { return desc_.format; }
  bool primary() const { return (desc_.caps & DDSCAPS_PRIMARYSURFACE) != 0; }
  bool locked() const { return locked_; }
  // Direct access for the device that renders into the surface (no lock needed by the owner's device);
  // the writable form counts as a change of the pixels.
  std::uint8_t* bits() {
    changed();
    return memory_.data();
  }
  const std::uint8_t* bits() const { return memory_.data(); }
  void lose() { lost_ = true; }
  // A number that changes whenever the pixels may have changed (a lock for writing, a blit into the surface,
  // a restore, direct writes) and that no other surface ever has, so that a copy made from the pixels can
  // tell whether it still stands for them.
  std::uint64_t generation() const { return generation_.load(std::memory_order_relaxed); }

 private:
  SurfaceDesc desc_;
  std::vector<std::uint8_t> memory_;
  std::shared_ptr<Clipper> clipper_;
  bool locked_ = false;
  bool lost_ = false;
  std::atomic<std::uint64_t> generation_;

  void changed();
};

class Clipper {
 public:
  HRESULT SetHWnd(std::uint32_t flags, HWND window);
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace platform::d3d
