// The DirectDraw object of the stand-in and its Direct3D interface: cooperative level, surface creation in
// system memory (primary, off-screen, 3D-capable), surface-format enumeration, clippers, and enumeration of
// the 3D devices. The display's formats, the creatable formats and the device list are process-wide settings
// that tests replace (fake device lists, a display without 24-bit surfaces, 5-5-5 displays).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/d3d_result.h"
#include "platform/d3d/surface.h"

namespace platform::d3d {

struct GUID {
  std::array<std::uint8_t, 16> bytes{};
  friend bool operator==(const GUID&, const GUID&) = default;
};

// Colour models and render depth flags of a device description.
enum ColorModel : std::uint32_t { D3DCOLOR_NONE = 0, D3DCOLOR_MONO = 1, D3DCOLOR_RGB = 2 };
enum DepthFlags : std::uint32_t {
  DDBD_1 = 0x4000,
  DDBD_2 = 0x2000,
  DDBD_4 = 0x1000,
  DDBD_8 = 0x800,
  DDBD_16 = 0x400,
  DDBD_24 = 0x200,
  DDBD_32 = 0x100
};

struct DeviceDesc {
  std::uint32_t color_model = D3DCOLOR_NONE;
  std::uint32_t render_depths = 0;
};

struct DeviceInfo {
  GUID guid;
  std::string description;
  std::string name;
  DeviceDesc hardware;
  DeviceDesc software;
};

// The devices EnumDevices reports: by default one software RGB device for 16, 24 and 32 bits.
std::vector<DeviceInfo> default_devices();
void set_device_list(std::vector<DeviceInfo> devices);
void reset_device_list();
const GUID& software_rgb_device();

// The display's format at a depth (16: 5-6-5, 24: B G R, 32: B G R X unless replaced).
PixelFormat display_format(int depth);
void set_display_format(const PixelFormat& format);
// Formats an off-screen surface can be created in, in enumeration order; tests replace the list.
std::vector<PixelFormat> creatable_formats();
void set_creatable_formats(std::vector<PixelFormat> formats);
// Both process-wide settings back to their defaults.
void reset_display_settings();

using EnumDevicesCallback =
    std::function<HRESULT(const GUID& guid, const std::string& description, const std::string& name,
                          const DeviceDesc& hardware, const DeviceDesc& software)>;
constexpr HRESULT D3DENUMRET_OK = 1;
constexpr HRESULT D3DENUMRET_CANCEL = 0;

class Direct3D {
 public:
  // Calls back once per device until the callback returns D3DENUMRET_CANCEL.
  HRESULT EnumDevices(const EnumDevicesCallback& callback);
};

enum CooperativeLevel : std::uint32_t { DDSCL_NORMAL = 8 };
enum EnumSurfacesFlags : std::uint32_t { DDENUMSURFACES_CANBECREATED = 8, DDENUMSURFACES_MATCH = 1 };

class DirectDraw {
 public:
  explicit DirectDraw(int screen_width = 1920, int screen_height = 1080)
      : screen_width_(screen_width), screen_height_(screen_height) {}

  HRESULT SetCooperativeLevel(HWND window, std::uint32_t flags);
  // A primary surface (caps DDSCAPS_PRIMARYSURFACE) or an off-screen one; format bits 0 asks for the
  // display's format, bits without masks for the first creatable format of that bit count.
  HRESULT CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>* out);
  // Reports each creatable format whose bit count matches `desc.format.bits` (0: all).
  HRESULT EnumSurfaces(std::uint32_t flags, const SurfaceDesc& desc,
                       const std::function<HRESULT(const SurfaceDesc&)>& callback);
  HRESULT CreateClipper(std::uint32_t flags, std::shared_ptr<Clipper>* out);
  HRESULT QueryInterface(std::shared_ptr<Direct3D>* out);

  // Display depth the surfaces default to; set by the renderer's display depth.
  void set_display_depth(int depth) { display_depth_ = depth; }
  int display_depth() const { return display_depth_; }

 private:
  int screen_width_;
  int screen_height_;
  int display_depth_ = 32;
  bool cooperative_ = false;
};

HRESULT DirectDrawCreate(std::shared_ptr<DirectDraw>* out);

// Largest pixel block one surface may have.
constexpr std::uint64_t kMaxSurfaceBytes = std::uint64_t{1} << 30;

}  // namespace platform::d3d
