/*
 * Serves device enumeration and surface creation from process-wide lists of devices and pixel
 * formats, all guarded by one mutex. A caller goes from DirectDrawCreate to SetCooperativeLevel
 * and then to CreateSurface, which refuses to run before the level is set. QueryInterface hands
 * out the object that reports the devices. Each of these operations asks check_fault before its
 * real work, so an injected result leaves the caller's output pointer untouched.
 */
#include "platform/d3d/direct_draw.h"

#include <mutex>

#include "platform/d3d/fault_hook.h"

namespace platform::d3d {
namespace {

// Not recursive: display_format() and creatable_formats() lock it themselves, so code that holds
// it must not call them.
std::mutex g_mutex;
// Filled during static initialisation; the GUID it needs is a function-local static, built on
// first use, so the order of definitions does not matter.
std::vector<DeviceInfo> g_devices = default_devices();
PixelFormat g_display16 = format_565();
PixelFormat g_display24 = format_bgr24();
PixelFormat g_display32 = format_bgrx32();
// Order matters: a request with a bit count but no masks gets the first match, so 24 bits gives B
// G R and 16 bits gives 5-6-5.
std::vector<PixelFormat> default_creatable() {
  return {format_bgr24(), format_rgb24(), format_bgrx32(), format_rgbx32(), format_565(), format_555()};
}
std::vector<PixelFormat> g_creatable = default_creatable();

// Copies at most 16 characters and leaves the other bytes zero; the 15-character name used below
// ends in one zero byte.
GUID make_guid(const char* text) {
  GUID g;
  for (int i = 0; i < 16 && text[i]; ++i) g.bytes[i] = std::uint8_t(text[i]);
  return g;
}

}  // namespace

const GUID& software_rgb_device() {
  static const GUID g = make_guid("kx-soft-rgb-dev");
  return g;
}

std::vector<DeviceInfo> default_devices() {
  DeviceInfo d;
  d.guid = software_rgb_device();
  d.description = "Software rasterizer with RGB colour model";
  d.name = "RGB Emulation";
  d.software = {D3DCOLOR_RGB, DDBD_16 | DDBD_24 | DDBD_32};
  return {d};
}

void set_device_list(std::vector<DeviceInfo> devices) {
  std::lock_guard lock(g_mutex);
  g_devices = std::move(devices);
}

void reset_device_list() { set_device_list(default_devices()); }

// Any depth other than 16 or 24 gets the 32-bit format.
PixelFormat display_format(int depth) {
  std::lock_guard lock(g_mutex);
  if (depth == 16) return g_display16;
  if (depth == 24) return g_display24;
  return g_display32;
}

// The format's own bit count picks the slot to replace; other counts change nothing.
void set_display_format(const PixelFormat& format) {
  std::lock_guard lock(g_mutex);
  if (format.bits == 16) g_display16 = format;
  if (format.bits == 24) g_display24 = format;
  if (format.bits == 32) g_display32 = format;
}

std::vector<PixelFormat> creatable_formats() {
  std::lock_guard lock(g_mutex);
  return g_creatable;
}

void set_creatable_formats(std::vector<PixelFormat> formats) {
  std::lock_guard lock(g_mutex);
  g_creatable = std::move(formats);
}

// Leaves the device list alone; reset_device_list() restores that.
void reset_display_settings() {
  std::lock_guard lock(g_mutex);
  g_display16 = format_565();
  g_display24 = format_bgr24();
  g_display32 = format_bgrx32();
  g_creatable = default_creatable();
}

HRESULT Direct3D::EnumDevices(const EnumDevicesCallback& callback) {
  if (HRESULT hr = check_fault("EnumDevices"); hr != DD_OK) return hr;
  // The callback runs on a copy, outside the lock, so it may replace the device list without
  // deadlock; the change shows in the next enumeration.
  std::vector<DeviceInfo> devices;
  {
    std::lock_guard lock(g_mutex);
    devices = g_devices;
  }
  // D3DENUMRET_CANCEL is 0, the same value as DD_OK, so a callback must return D3DENUMRET_OK (1)
  // to go on.
  for (const DeviceInfo& d : devices)
    if (callback(d.guid, d.description, d.name, d.hardware, d.software) == D3DENUMRET_CANCEL) break;
  return DD_OK;
}

HRESULT DirectDrawCreate(std::shared_ptr<DirectDraw>* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = check_fault("DirectDrawCreate"); hr != DD_OK) return hr;
  *out = std::make_shared<DirectDraw>();
  return DD_OK;
}

// Window and flags are ignored; the call only unlocks CreateSurface.
HRESULT DirectDraw::SetCooperativeLevel(HWND, std::uint32_t) {
  if (HRESULT hr = check_fault("SetCooperativeLevel"); hr != DD_OK) return hr;
  cooperative_ = true;
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (!cooperative_) return DDERR_NOCOOPERATIVELEVELSET;
  const bool primary = (desc.caps & DDSCAPS_PRIMARYSURFACE) != 0;
  // Primary surfaces have their own fault name, so a test can fail them without touching
  // off-screen ones.
  if (HRESULT hr = check_fault(primary ? "CreateSurface,Primary" : "CreateSurface"); hr != DD_OK) return hr;
  SurfaceDesc d = desc;
  // Requested size, format and pitch are overridden by the screen's, and the surface gets no pixel
  // memory of its own here.
  if (primary) {
    d.width = screen_width_;
    d.height = screen_height_;
    d.format = display_format(display_depth_);
    d.pitch = 0;
    *out = std::make_shared<Surface>(d, std::vector<std::uint8_t>{});
    return DD_OK;
  }
  if (d.width <= 0 || d.height <= 0) return DDERR_INVALIDPARAMS;
  if (d.format.bits == 0) {
    d.format = display_format(display_depth_);
  } else if (d.format.red_mask == 0) {
    bool found = false;
    for (const PixelFormat& f : creatable_formats())
      if (f.bits == d.format.bits) {
        d.format = f;
        found = true;
        break;
      }
    if (!found) return DDERR_INVALIDPIXELFORMAT;
  } else {
    bool creatable = false;
    // With masks given, the whole format must match a creatable one; the display's own format is
    // accepted even when the list lacks it.
    for (const PixelFormat& f : creatable_formats()) creatable = creatable || f == d.format;
    if (!creatable && !(d.format == display_format(display_depth_))) return DDERR_INVALIDPIXELFORMAT;
  }
  if (!valid_format(d.format)) return DDERR_INVALIDPIXELFORMAT;
  // Rows padded to 4 bytes, sizes checked in 64-bit arithmetic before allocating.
  const std::uint64_t pitch =
      (std::uint64_t(d.width) * std::uint64_t(d.format.bytes_per_pixel()) + 3) & ~std::uint64_t{3};
  // At 3 bytes per pixel, a row of 5 pixels has 15 bytes and a pitch of 16, so 3 rows take 48.
  const std::uint64_t bytes = pitch * std::uint64_t(d.height);
  if (bytes > kMaxSurfaceBytes) return DDERR_OUTOFMEMORY;
  d.pitch = long(pitch);
  std::vector<std::uint8_t> memory;
  // Callers expect result codes, so a failed pixel allocation is turned into one instead of
  // escaping as an exception.
  try {
    memory.assign(std::size_t(bytes), 0);
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  *out = std::make_shared<Surface>(d, std::move(memory));
  return DD_OK;
}

HRESULT DirectDraw::EnumSurfaces(std::uint32_t, const SurfaceDesc& desc,
                                 const std::function<HRESULT(const SurfaceDesc&)>& callback) {
  if (HRESULT hr = check_fault("EnumSurfaces"); hr != DD_OK) return hr;
  for (const PixelFormat& f : creatable_formats()) {
    if (desc.format.bits != 0 && f.bits != desc.format.bits) continue;
    // Everything but the format is passed back as the caller gave it.
    SurfaceDesc d = desc;
    d.format = f;
    if (callback(d) == D3DENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(std::uint32_t, std::shared_ptr<Clipper>* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = check_fault("DirectDrawCreateClipper"); hr != DD_OK) return hr;
  *out = std::make_shared<Clipper>();
  return DD_OK;
}

HRESULT DirectDraw::QueryInterface(std::shared_ptr<Direct3D>* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = check_fault("QueryInterface"); hr != DD_OK) return hr;
  *out = std::make_shared<Direct3D>();
  return DD_OK;
}

}  // namespace platform::d3d
