// CD3DRender set-up: construction with its failure report, the device choice, the render targets and their
// surfaces, render state, resizing, lost surfaces, presenting and destruction.
#include <algorithm>

#include "engine/glyph/d3d_font.h"
#include "engine/render/d3d_render.h"

namespace engine {

using namespace platform::d3d;

namespace {
// Shared by the render targets and CreateCompatibleSurface, so those surfaces are requested with
// the same capabilities.
constexpr std::uint32_t kOffscreenCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;

// Translates bits per pixel into DirectDraw's depth bit. A depth outside the list, such as 15,
// gives 0, and EnumDevicesCallback then refuses every device.
std::uint32_t depth_flag(int depth) {
  switch (depth) {
    case 1: return DDBD_1;
    case 2: return DDBD_2;
    case 4: return DDBD_4;
    case 8: return DDBD_8;
    case 16: return DDBD_16;
    case 24: return DDBD_24;
    case 32: return DDBD_32;
    default: return 0;
  }
}
}  // namespace

// Keeps the message number, log text and result of a failure together. The constructor treats a
// message number of 0 as "nothing reported yet", so a specific report made deeper down is not
// replaced by the general one.
void CD3DRender::Fail(std::int32_t messageId, const char* logText, HRESULT result) {
  m_messageId = messageId;
  m_logText = logText ? logText : "";
  m_lastResult = result;
}

// Builds everything in order of dependence and stops at the first step that fails. A constructor
// cannot return a result, so m_initialised becomes 1 only when all steps are through; otherwise
// the failure fields tell what went wrong.
CD3DRender::CD3DRender(HWND window, title::TitleRecord* record, std::int32_t displayDepth, std::int32_t width,
                       std::int32_t height, bool onScreen) {
  // 1. Values the renderer cannot draw are corrected in the record itself.
  if (record) {
    // Out-of-range values fall back to 0 and are not cut to the nearest limit: 25 becomes 0, not
    // 20. The negated test also catches NaN.
    if (!(record->bevelIntensity >= 0.0 && record->bevelIntensity <= 20.0)) record->bevelIntensity = 0.0;
    // Zero would flatten the title and a negative scale would mirror it. Both limits are excluded,
    // so exactly 40 also becomes 1.
    for (float& s : record->scale)
      if (!(s > 0.0f && s < 40.0f)) s = 1.0f;
  }
  // 2. Fields start as declared; remember what the creator gave.
  m_windowRect = RECT{0, 0, width, height};
  m_window = window;
  m_record = record;
  m_displayDepth = displayDepth;
  // The steps below read the record without testing it again, so a null one has to end
  // construction here.
  if (!record) {
    Fail(8004, "CD3DRender::CD3DRender()", DDERR_INVALIDPARAMS);
    return;
  }
  // The lambda lets each step leave with "return false" while the closing report is handled in one
  // place after it.
  const bool ok = [&]() -> bool {
    // 3. DirectDraw on the default display driver.
    if (HRESULT hr = DirectDrawCreate(&m_dd); hr != DD_OK) {
      Fail(8004, "CD3DRender::CD3DRender(DirectDrawCreate)", hr);
      return false;
    }
    m_dd->set_display_depth(displayDepth);
    if (HRESULT hr = m_dd->SetCooperativeLevel(window, DDSCL_NORMAL); hr != DD_OK) {
      Fail(8003, "CD3DRender::CD3DRender(SetCooperativeLevel)", hr);
      return false;
    }
    // 4. The screen.
    if (onScreen) {
      // Only an on-screen renderer owns the primary surface; without it Present returns false.
      SurfaceDesc d;
      d.caps = DDSCAPS_PRIMARYSURFACE;
      if (HRESULT hr = m_dd->CreateSurface(d, &m_primary); hr != DD_OK) {
        Fail(8005, "CD3DRender::CD3DRender(CreateSurface)", hr);
        return false;
      }
    }
    // 5. A 3D device for the display depth.
    if (!EnumDrivers()) return false;
    // 6. Retained Mode, the scene and its background.
    if (HRESULT hr = Direct3DRMCreate(&m_rm); hr != D3DRM_OK) {
      Fail(8006, "CD3DRender::CD3DRender(Direct3DRMCreate)", hr);
      return false;
    }
    // A frame without a parent is the root; the camera, title and light frames are made beneath
    // it.
    if (HRESULT hr = m_rm->CreateFrame(nullptr, &m_scene); hr != D3DRM_OK) {
      Fail(8006, "CD3DRender::CD3DRender(CreateFrame,m_scene)", hr);
      return false;
    }
    if ((m_lastResult = UpdateBackgroundColor()) != D3DRM_OK) return false;
    // The record's flag is not consulted here: if a picture is present and converts, it is shown.
    // A conversion that fails just leaves the background plain and construction goes on.
    m_record->backgroundImageOn = 0;
    if (m_record->backgroundImage.filled()) CreateBackgroundFromRecord();
    m_record->backgroundImageOn = m_backgroundTexture ? 1 : 0;
    if (m_backgroundTexture && (m_lastResult = m_scene->SetSceneBackgroundImage(m_backgroundTexture)) != D3DRM_OK)
      return false;
    m_backgroundShown = m_record->backgroundImageOn;
    // 7. The camera.
    if (HRESULT hr = m_rm->CreateFrame(m_scene, &m_camera); hr != D3DRM_OK) {
      Fail(8006, "CD3DRender::CD3DRender(CreateFrame,m_camera)", hr);
      return false;
    }
    if ((m_lastResult = UpdateCameraPosition()) != D3DRM_OK) return false;
    // 8. Title frame, lights, mesh, material, texture and wrap.
    if ((m_lastResult = m_rm->CreateFrame(m_scene, &m_titleFrame)) != D3DRM_OK) return false;
    if ((m_lastResult = UpdateTitleOrientation()) != D3DRM_OK) return false;
    // Every light object is created, black at first and then coloured from the record. Only lights
    // that are on get a frame now; EnableLight makes the others when they are first switched on.
    for (int i = 0; i < 4; ++i) {
      const title::TitleLight& l = m_record->lights[i];
      if ((m_lastResult = m_rm->CreateLightRGB(l.type ? D3DRMLIGHT_POINT : D3DRMLIGHT_DIRECTIONAL, 0, 0, 0,
                                               &m_lights[i])) != D3DRM_OK)
        return false;
      if ((m_lastResult = UpdateLightColor(i)) != D3DRM_OK) return false;
      if (l.on) {
        if ((m_lastResult = CreateLightFrame(i)) != D3DRM_OK) return false;
        // CreateLightFrame attaches the frame but does not note it. Without this, EnableLight
        // would add the same frame a second time.
        m_lightAttached[i] = 1;
      }
    }
    if ((m_lastResult = m_rm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0, 0, 0, &m_ambient)) != D3DRM_OK) return false;
    if ((m_lastResult = UpdateAmbientLight()) != D3DRM_OK) return false;
    // Ambient light has no position, so it goes straight on the scene without a frame of its own.
    if ((m_lastResult = m_scene->AddLight(m_ambient)) != D3DRM_OK) return false;
    if ((m_lastResult = m_rm->CreateMeshBuilder(&m_mesh)) != D3DRM_OK) return false;
    // Must come before UpdateSpecularColor, which writes to the material and sets it on the mesh
    // made just above.
    if ((m_lastResult = m_rm->CreateMaterial(float(m_record->shininess), &m_material)) != D3DRM_OK) return false;
    if ((m_lastResult = UpdateSpecularColor()) != D3DRM_OK) return false;
    // A build problem does not stop construction at this point. Its status is kept and looked at
    // only if a later step fails.
    m_buildStatus = BuildTitleMesh(kBuildNewCells);
    if ((m_lastResult = m_mesh->SetMaterial(m_material)) != D3DRM_OK) return false;
    if ((m_lastResult = UpdateTitleColor()) != D3DRM_OK) return false;
    if (m_record->texture.filled()) CreateTextureFromRecord();
    if (m_texture) {
      m_record->textureState &= ~title::kTextureNotApplied;
      if ((m_lastResult = m_mesh->SetTexture(m_texture)) != D3DRM_OK) return false;
    } else {
      m_record->textureState |= title::kTextureNotApplied;
    }
    m_textureShown = m_texture ? 1 : 0;
    if ((m_lastResult = m_mesh->SetPerspective(true)) != D3DRM_OK) return false;
    if ((m_lastResult = m_titleFrame->AddVisual(m_mesh)) != D3DRM_OK) return false;
    // Needs both the title frame it is placed against and the finished mesh it is applied to.
    if ((m_lastResult = UpdateTextureWrap()) != D3DRM_OK) return false;
    // 9. The window and the view target.
    if (onScreen) {
      // The clipper follows the window's visible area, so Present does not draw over windows lying
      // on top of it.
      if (HRESULT hr = m_dd->CreateClipper(0, &m_clipper); hr != DD_OK) {
        Fail(8004, "CD3DRender::CD3DRender(DirectDrawCreateClipper)", hr);
        return false;
      }
      if (HRESULT hr = m_clipper->SetHWnd(0, window); hr != DD_OK) {
        Fail(8004, "CD3DRender::CD3DRender(SetHWnd)", hr);
        return false;
      }
      if (HRESULT hr = m_primary->SetClipper(m_clipper); hr != DD_OK) {
        Fail(8004, "CD3DRender::CD3DRender(SetClipper)", hr);
        return false;
      }
      // Comes last because making the viewport also fits the view volume, which reads the camera,
      // the title frame and the mesh's box.
      if (!CreateDevAndView(m_view, m_chosenDevice, width, height, 0)) return false;
    } else {
      // Without a window no device is made here. The size is still kept, as
      // CreateCompatibleSurface works from it.
      m_view.width = width;
      m_view.height = height;
    }
    return true;
  }();
  if (!ok) {
    // The general message is used only if no step reported its own and the mesh build left status
    // 0. A nonzero build status stays as the explanation.
    if (m_messageId == 0 && m_buildStatus == 0) {
      const HRESULT hr = m_lastResult;
      Fail(8004, "CD3DRender::CD3DRender()", hr);
    }
    return;
  }
  m_initialised = 1;
}

// Releases users before what they use: wrap, lights, textures and mesh first, then viewports and
// devices, the scene and Retained Mode, and last the surfaces and DirectDraw itself.
CD3DRender::~CD3DRender() {
  m_initialised = 0;
  m_wrap.reset();
  m_ambient.reset();
  for (int i = 0; i < 4; ++i) {
    m_lights[i].reset();
    m_lightFrames[i].reset();
  }
  m_texture.reset();
  m_textureSurface.reset();
  m_backgroundTexture.reset();
  m_backgroundSurface.reset();
  m_material.reset();
  m_mesh.reset();
  m_titleFrame.reset();
  for (RenderTarget* t : {&m_view, &m_antiAlias}) {
    t->viewport.reset();
    t->device.reset();
  }
  m_scene.reset();
  m_camera.reset();
  m_rm.reset();
  m_clipper.reset();
  m_primary.reset();
  m_view.surface.reset();
  m_antiAlias.surface.reset();
  m_dd.reset();
  m_view.FreeBuffers();
  m_antiAlias.FreeBuffers();
  m_chars.clear();
}

// Fills the device table through EnumDevicesCallback and leaves the choice in m_chosenDevice. An
// enumeration that succeeds but finds no device for the display depth is still a failure, with its
// own message.
bool CD3DRender::EnumDrivers() {
  std::shared_ptr<Direct3D> d3d;
  if (HRESULT hr = m_dd->QueryInterface(&d3d); hr != DD_OK) {
    Fail(8006, "CD3DRender::EnumDrivers(QueryInterface)", hr);
    m_dd.reset();
    return false;
  }
  // The callback appends at m_deviceCount and takes -1 as "none chosen", so both must be reset
  // before enumerating.
  m_deviceCount = 0;
  m_chosenDevice = -1;
  const HRESULT hr =
      d3d->EnumDevices([this](const GUID& g, const std::string& desc, const std::string& name, const DeviceDesc& hw,
                              const DeviceDesc& sw) { return EnumDevicesCallback(g, desc, name, hw, sw); });
  if (hr != DD_OK) {
    Fail(8006, "CD3DRender::EnumDrivers(EnumDevices)", hr);
    return false;
  }
  if (m_deviceCount == 0) {
    Fail(8007, nullptr, hr);
    return false;
  }
  return true;
}

// Records a device that can render at the display's depth and decides whether it beats the present
// choice. Devices that cannot are skipped without using up a slot.
HRESULT CD3DRender::EnumDevicesCallback(const GUID& guid, const std::string&, const std::string& name,
                                        const DeviceDesc& hardware, const DeviceDesc& software) {
  // A device with a hardware colour model is judged by its hardware description, any other by its
  // software one.
  const bool isHardware = hardware.color_model != D3DCOLOR_NONE;
  const DeviceDesc& d = isHardware ? hardware : software;
  const std::uint32_t flag = depth_flag(m_displayDepth);
  if (!flag || !(d.render_depths & flag)) return D3DENUMRET_OK;
  const int i = m_deviceCount;
  m_deviceGuids[i] = guid;
  m_deviceNames[i] = name.substr(0, 49);
  m_deviceHardware[i] = isHardware;
  m_deviceModel[i] = d.color_model;
  // The first usable device is taken; after that software beats hardware, and within the same kind
  // RGB beats mono. Offered hardware RGB, software mono and software RGB in turn, the choice moves
  // from 0 to 1 to 2. A hardware device never displaces a software one.
  bool choose = m_chosenDevice < 0;
  if (!choose) {
    const int c = m_chosenDevice;
    if (!isHardware && m_deviceHardware[c]) choose = true;
    else if (isHardware == m_deviceHardware[c] && d.color_model == D3DCOLOR_RGB && m_deviceModel[c] == D3DCOLOR_MONO)
      choose = true;
  }
  if (choose) m_chosenDevice = i;
  // Stops after five entries, which keeps the index within 0 to 4.
  return ++m_deviceCount == 5 ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

// Fills in only the pixel format; the caller's size and capabilities stay as they are. False means
// the enumeration itself failed, and Fail has then put the code in m_lastResult, which
// CreateImageSurface passes on.
bool CD3DRender::ChooseAccFormat(SurfaceDesc& desc) {
  // The first creatable 24-bit RGB format, else the first 32-bit one, else RGB at the display's count.
  for (int pass = 1; pass <= 2; ++pass) {
    SurfaceDesc want;
    want.format.bits = pass == 1 ? 24 : 32;
    bool found = false;
    const HRESULT hr =
        m_dd->EnumSurfaces(DDENUMSURFACES_CANBECREATED | DDENUMSURFACES_MATCH, want, [&](const SurfaceDesc& d) {
          desc.format = d.format;
          found = true;
          // Cancelling after the first match is what makes the first format offered win.
          return D3DENUMRET_CANCEL;
        });
    if (hr != DD_OK) {
      Fail(8003,
           pass == 1 ? "CD3DRender::CreateDevAndView(EnumSurfaces,1)" : "CD3DRender::CreateDevAndView(EnumSurfaces,2)",
           hr);
      return false;
    }
    if (found) return true;
  }
  // Finding neither format is no failure: the default format leaves the choice to DirectDraw.
  desc.format = PixelFormat{};
  return true;
}

// Gives the target a surface, device and viewport of the wanted size, doing as little as it can:
// nothing if the size is unchanged, a new viewport if the surface is big enough, otherwise a full
// rebuild. A bits value of 0 means the display's own depth.
bool CD3DRender::CreateDevAndView(RenderTarget& target, int deviceIndex, std::int32_t width, std::int32_t height,
                                  std::int32_t bits) {
  if (width == target.width && height == target.height && target.device) return true;
  if (width <= 0 || height <= 0) return false;
  // With an 800 by 600 surface, a change to 640 by 480 and back needs only new viewports, while
  // 1024 by 600 forces a rebuild because one side no longer fits.
  if (bits == 0 && target.surface && target.device && target.allocatedWidth >= width &&
      target.allocatedHeight >= height) {
    // Shrinking (or growing back within the surface) keeps the surface; only the viewport changes.
    if (!RecreateViewport(target, width, height)) {
      Fail(8003, "CD3DRender::CreateDevAndView(CreateViewport)", m_lastResult);
      return false;
    }
    target.MarkViewVolumeUnknown();
    target.width = width;
    target.height = height;
    return true;
  }
  target.FreeBuffers();
  target.viewport.reset();
  target.device.reset();
  target.surface.reset();
  // With the sizes at zero, a rebuild that fails part way cannot pass for a usable target, so the
  // next call starts over.
  target.allocatedWidth = target.allocatedHeight = target.width = target.height = 0;
  SurfaceDesc d;
  d.caps = kOffscreenCaps;
  d.width = width;
  d.height = height;
  if (bits == 24 && !ChooseAccFormat(d)) return false;
  if (HRESULT hr = m_dd->CreateSurface(d, &target.surface); hr != DD_OK) {
    Fail(8005, "CD3DRender::CreateDevAndView(CreateSurface,Back)", hr);
    return false;
  }
  // An index outside the table falls back to the first device; EnumDrivers has made sure there is
  // at least one.
  if (deviceIndex < 0 || deviceIndex >= m_deviceCount) deviceIndex = 0;
  if (HRESULT hr =
          m_rm->CreateDeviceFromSurface(m_deviceGuids[deviceIndex], m_dd.get(), target.surface, &target.device);
      hr != D3DRM_OK) {
    Fail(8006, "CD3DRender::CreateDevAndView(CreateDeviceFromSurface)", hr);
    target.surface.reset();
    return false;
  }
  // Uses the size the device reports, not the one requested, so the viewport matches what the
  // device really covers.
  if (!RecreateViewport(target, target.device->GetWidth(), target.device->GetHeight())) {
    Fail(8003, "CD3DRender::CreateDevAndView()", m_lastResult);
    target.viewport.reset();
    target.device.reset();
    target.surface.reset();
    return false;
  }
  if (SetRenderState(target) != D3DRM_OK) return false;
  // Recorded only after every step has succeeded. The allocated size stays when the view later
  // shrinks and tells how far it can grow again.
  target.allocatedWidth = target.width = width;
  target.allocatedHeight = target.height = height;
  target.bitsPerPixel = bits ? bits : m_displayDepth;
  return true;
}

// A viewport is bound to its device and size, so a change of either needs a new one. On failure it
// leaves the code in m_lastResult and the caller writes the report, except that a missing device
// sets no code.
bool CD3DRender::RecreateViewport(RenderTarget& target, std::int32_t width, std::int32_t height) {
  target.viewport.reset();
  // UpdateViewVolume skips its calls when the stored planes match. Those belonged to the old
  // viewport, so they are marked unknown before the new one is fitted.
  target.MarkViewVolumeUnknown();
  if (!target.device) return false;
  if (HRESULT hr = m_rm->CreateViewport(target.device, m_camera, 0, 0, width, height, &target.viewport);
      hr != D3DRM_OK) {
    m_lastResult = hr;
    return false;
  }
  if (HRESULT hr = UpdateViewVolume(target); hr != D3DRM_OK) {
    m_lastResult = hr;
    return false;
  }
  return true;
}

// Translates the record's render flags into device settings, remembers them in the members and
// sends quality, dither and texture quality only where the device differs. A target without a
// device gives D3DRMERR_BADOBJECT.
HRESULT CD3DRender::SetRenderState(RenderTarget& target) {
  if (!target.device) return D3DRMERR_BADOBJECT;
  const std::uint32_t flags = m_record->renderFlags;
  std::uint32_t quality = ((flags & title::kRenderLighting) ? D3DRMLIGHT_ON : D3DRMLIGHT_OFF) |
                          ((flags & title::kRenderFlat) ? D3DRMSHADE_FLAT : D3DRMSHADE_GOURAUD) |
                          ((flags & title::kRenderWireframe) ? D3DRMFILL_WIREFRAME : D3DRMFILL_SOLID);
  // Dithering is used only where colours are coarse: with the flag set, a 16-bit display gets it
  // and a 24-bit one does not.
  const bool dither = (flags & title::kRenderDither) && m_displayDepth < 24;
  const TextureQuality tq = (flags & title::kRenderLinearFilter) ? D3DRMTEXTURE_LINEAR : D3DRMTEXTURE_NEAREST;
  m_renderQuality = quality;
  m_dither = dither;
  m_textureQuality = tq;
  Device& dev = *target.device;
  HRESULT hr;
  if (dev.GetQuality() != quality && (hr = dev.SetQuality(quality)) != D3DRM_OK) {
    Fail(8003, "CD3DRender::SetRenderState(SetQuality)", hr);
    return hr;
  }
  if (dev.GetDither() != dither && (hr = dev.SetDither(dither)) != D3DRM_OK) {
    Fail(8003, "CD3DRender::SetRenderState(SetDither)", hr);
    return hr;
  }
  if (dev.GetTextureQuality() != tq && (hr = dev.SetTextureQuality(tq)) != D3DRM_OK) {
    Fail(8003, "CD3DRender::SetRenderState(SetTextureQuality)", hr);
    return hr;
  }
  if ((hr = dev.SetShades(256)) != D3DRM_OK || (hr = m_rm->SetDefaultTextureColors(256)) != D3DRM_OK ||
      (hr = m_rm->SetDefaultTextureShades(256)) != D3DRM_OK) {
    Fail(8003, "CD3DRender::SetRenderState(SetShadesColors)", hr);
    return hr;
  }
  return D3DRM_OK;
}

HRESULT CD3DRender::UpdateRenderState() { return SetRenderState(m_view); }

// Ignores calls before construction has succeeded, and zero sizes such as those of a minimised
// window, so the existing target survives until the window is back.
void CD3DRender::Resize(std::int32_t width, std::int32_t height) {
  if (!m_initialised || width == 0 || height == 0) return;
  CreateDevAndView(m_view, m_chosenDevice, width, height, 0);
  // The next present shows the whole new client area.
  m_windowRect = RECT{0, 0, width, height};
  Redraw();
}

// Releases the anti-alias target completely. The zeroed sizes make CreateDevAndView build it
// afresh instead of trying to reuse it.
void CD3DRender::FreeOffscreenTarget() {
  m_antiAlias.FreeBuffers();
  m_antiAlias.viewport.reset();
  m_antiAlias.device.reset();
  m_antiAlias.surface.reset();
  m_antiAlias.allocatedWidth = m_antiAlias.allocatedHeight = m_antiAlias.width = m_antiAlias.height = 0;
  m_antiAlias.MarkViewVolumeUnknown();
}

// Makes a surface with the size and capabilities of the view target and leaves the format to
// DirectDraw. Returns null if there is no size yet or creation fails; no failure is recorded.
std::shared_ptr<Surface> CD3DRender::CreateCompatibleSurface() {
  if (!m_dd || m_view.width <= 0 || m_view.height <= 0) return nullptr;
  SurfaceDesc d;
  d.caps = kOffscreenCaps;
  d.width = m_view.width;
  d.height = m_view.height;
  std::shared_ptr<Surface> s;
  if (m_dd->CreateSurface(d, &s) != DD_OK) return nullptr;
  return s;
}

// Restores whichever of the surfaces are lost and stops at the first that cannot be. Restoring
// brings back the memory but not the picture, so the caller has to draw again. Surfaces that do
// not exist are skipped.
bool CD3DRender::RestoreSurfaces(bool includeAntiAlias) {
  for (Surface* s : {m_primary.get(), m_view.surface.get(), includeAntiAlias ? m_antiAlias.surface.get() : nullptr}) {
    if (!s) continue;
    if (s->IsLost() == DDERR_SURFACELOST) {
      if (HRESULT hr = s->Restore(); hr != DD_OK) {
        m_lastResult = hr;
        return false;
      }
    }
  }
  return true;
}

// Copies the view surface to the window's place on the screen. A given rectangle is remembered,
// and a null one repeats the last, which Resize sets to the whole client area.
bool CD3DRender::Present(const RECT* clientRect) {
  if (!m_primary || !m_window || !m_view.surface) return false;
  if (clientRect) m_windowRect = *clientRect;
  if (m_windowRect.empty()) return true;
  // Limited to the surface, and used for both rectangles, so nothing is stretched: an 800 by 600
  // area with a 640 by 480 surface gets 640 by 480 pixels.
  const int w = std::min<int>(m_windowRect.width(), m_view.surface->width());
  const int h = std::min<int>(m_windowRect.height(), m_view.surface->height());
  // The primary surface covers the whole screen, so client coordinates have to become screen
  // coordinates.
  const POINT tl = m_window->client_to_screen(POINT{m_windowRect.left, m_windowRect.top});
  const RECT dst{tl.x, tl.y, tl.x + w, tl.y + h};
  const RECT src{0, 0, w, h};
  const HRESULT hr = m_primary->Blt(&dst, m_view.surface.get(), &src, DDBLT_WAIT);
  // A lost surface is not reported as an error: both are restored and m_lastResult is left alone.
  // The restored memory no longer holds the picture, so it takes a new render before the next
  // present can show it.
  if (hr == DDERR_SURFACELOST) {
    m_primary->Restore();
    m_view.surface->Restore();
    return true;
  }
  m_lastResult = hr;
  return hr == DD_OK;
}

}  // namespace engine
