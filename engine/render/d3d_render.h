// CD3DRender: the renderer of one title. It owns the DirectDraw and Retained Mode objects of the title's
// scene and two render targets (the view target presented to the window and the supersampled
// anti-aliasing target), draws a TitleRecord its creator owns, and hands the title out as pictures.
// Title views, preset thumbnails and the OLE server item create one:
//
//   CD3DRender r(window, &record, 32, 640, 480, /*onScreen=*/true);
//   if (!r.m_initialised) show r.m_messageId with r.m_logText and DXErrorText(r.m_lastResult);
//   r.Redraw();                                  // display redraw (anti-aliased per the current settings)
//   r.ApplySceneUpdates(title::kShapeFields.scene);  // what follows the changed fields
//   r.ApplyChanges(keyFrameDifferenceMask);      // the same, for the bits of a key-frame difference
//   r.GetImage24(img); HGLOBAL dib = r.CreateDIB(w, h);   // read-backs
//
// Everything runs on the user-interface thread; the rasterizer spreads each pass over the cores itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/build_level.h"
#include "engine/render/render_target.h"
#include "platform/d3d/retained_mode.h"
#include "platform/win/win_types.h"
#include "title/image_buffer.h"
#include "title/scene_update.h"
#include "title/title_record.h"

namespace engine::glyph {
class CD3DFont;
}

namespace engine {

using platform::d3d::HRESULT;

// Read-back freshness bits: a set bit says the anti-aliasing target does not hold what that read-back needs.
constexpr std::uint8_t kFreshDib = 0x02;
constexpr std::uint8_t kFreshImage24 = 0x04;
constexpr std::uint8_t kFreshMask8 = 0x08;
constexpr std::uint8_t kFreshImage32 = 0x10;

// Render quality bits of the Retained Mode device.
constexpr std::uint32_t kQualityGouraudLitSolid = 0x89;

class CD3DRender {
 public:
  CD3DRender(platform::d3d::HWND window, title::TitleRecord* record, std::int32_t displayDepth, std::int32_t width,
             std::int32_t height, bool onScreen);
  ~CD3DRender();
  CD3DRender(const CD3DRender&) = delete;
  CD3DRender& operator=(const CD3DRender&) = delete;

  // Set-up and targets.
  void Resize(std::int32_t width, std::int32_t height);
  void FreeOffscreenTarget();
  HRESULT UpdateRenderState();
  HRESULT SetRenderState(RenderTarget& target);
  std::shared_ptr<platform::d3d::Surface> CreateCompatibleSurface();
  bool RestoreSurfaces(bool includeAntiAlias);
  bool Present(const RECT* clientRect = nullptr);
  bool CreateDevAndView(RenderTarget& target, int deviceIndex, std::int32_t width, std::int32_t height,
                        std::int32_t bits);
  bool RecreateViewport(RenderTarget& target, std::int32_t width, std::int32_t height);
  bool EnumDrivers();
  // The device choice for one enumerated device; D3DENUMRET_CANCEL after the fifth kept device.
  HRESULT EnumDevicesCallback(const platform::d3d::GUID& guid, const std::string& description, const std::string& name,
                              const platform::d3d::DeviceDesc& hardware, const platform::d3d::DeviceDesc& software);

  // Scene setters; each gives the DirectX result (0 success) and shows nothing.
  HRESULT UpdateTitlePosition();
  HRESULT UpdateTitleOrientation();
  HRESULT UpdateLightPosition(int i);
  HRESULT UpdateLightPlacement(int i);
  HRESULT UpdateBackgroundColor();
  HRESULT UpdateSpecularColor();
  HRESULT UpdateTitleColor();
  HRESULT UpdateShininess();
  HRESULT UpdateAmbientLight();
  HRESULT UpdateLightColor(int i);
  HRESULT UpdateLightType(int i);
  HRESULT UpdateCameraPosition();
  HRESULT UpdateCameraAngle();
  HRESULT UpdateCamera();
  HRESULT UpdateCameraReserved();
  HRESULT ShowBackgroundImage();
  HRESULT UpdateBackgroundImage();
  HRESULT UpdateTexture();
  HRESULT ShowTexture(bool on);
  HRESULT EnableLight(int i, bool on);
  HRESULT UpdateViewVolume(RenderTarget& target);
  HRESULT UpdateTextureWrap();
  std::int32_t EstimateRebuildCost(std::uint32_t mask) const;
  // The key-frame difference mask, as the scene updates of its bits.
  std::int32_t ApplyChanges(std::uint32_t mask);
  // Every change to the scene goes through here: the parts of `updates` in one fixed order (a rebuild
  // first), then every read-back is marked stale. All settings, when named, stand for the rest.
  std::int32_t ApplySceneUpdates(title::SceneUpdates updates);
  std::int32_t ApplyAllSettings();

  // Title mesh; `level` is a BuildLevel.
  std::int32_t UpdateScene(int level);
  std::int32_t BuildTitleMesh(BuildLevel level);

  // Drawing and anti-aliasing.
  std::int32_t Render(RenderTarget& target);
  std::int32_t Redraw();
  std::int32_t RenderView();
  std::int32_t RenderOffscreen(std::int32_t width, std::int32_t height);
  bool PrepareDeviceAndBuffer(RenderTarget& target, std::int32_t width, std::int32_t height, std::int32_t scale,
                              std::int32_t level);
  std::int32_t RenderMultipass(bool keepSums);
  // The anti-aliasing target's passes: those of the multipass level in use, or with `single` one pass on
  // the plane as it stands (keepSums: the sums stay for a read-back instead of being averaged).
  std::int32_t RenderAntiAliasPasses(bool single, bool keepSums);
  // With `summedWhileDrawn` the pass is summed from its tiles as they are drawn (the device's sum sink): only
  // the surface's lock is taken, so that a surface that cannot be read still fails the pass.
  bool ToAccBuffer(platform::d3d::Surface& surface, bool first, const std::uint8_t* mask,
                   bool summedWhileDrawn = false);
  // With `writtenWhileDrawn` the averages already went into the surface from the tiles' sums: only the lock
  // is taken, as above.
  bool GetAccBuffer(platform::d3d::Surface& surface, int passes, bool writtenWhileDrawn = false);
  std::int32_t SubsampleAndConvert(platform::d3d::Surface& destination, platform::d3d::Surface& source,
                                   std::int32_t scale);
  std::int32_t RenderToSurface(platform::d3d::Surface& surface);

  // Read-backs.
  std::int32_t GetImage24(title::ImageBuffer& image);
  std::int32_t GetMask8(title::ImageBuffer& image);
  std::int32_t GetImage32(title::ImageBuffer& image);
  std::int32_t AccToImage(title::ImageBuffer& image, int bits);
  std::int32_t AccToImage32(title::ImageBuffer& image);
  void BeginMaskPass();
  void EndMaskPass();
  std::int32_t RenderMaskedMultipass();
  bool ToAccBufferMasked(platform::d3d::Surface& surface, bool first, const std::vector<std::uint8_t>& mask);
  bool DDSToMask(platform::d3d::Surface& surface, std::vector<std::uint8_t>& mask);
  bool DDSToDIB(std::uint8_t* pixels, std::int32_t width, std::int32_t height);
  HGLOBAL CreateDIB(std::int32_t width, std::int32_t height);
  HGLOBAL CreateClipboardDIB();
  bool FillDIB(std::uint8_t* header, std::int32_t width, std::int32_t height);

  // State, in the order the renderer keeps it.
  std::int32_t m_builtCharCount = 0;
  std::int32_t m_busy = 0;
  std::int32_t m_displayAntiAlias = 1;
  std::int32_t m_buildStatus = 0;
  std::int32_t m_lastResult = 0;
  std::int32_t m_messageId = 0;
  std::string m_logText;
  RenderTarget m_view;
  RenderTarget m_antiAlias;
  std::int32_t m_initialised = 0;
  std::int32_t m_displayDepth = 0;
  std::array<platform::d3d::GUID, 5> m_deviceGuids{};
  std::array<std::string, 5> m_deviceNames{};
  std::int32_t m_deviceCount = 0;
  std::int32_t m_chosenDevice = -1;
  std::array<bool, 5> m_deviceHardware{};
  std::array<std::uint32_t, 5> m_deviceModel{};
  std::shared_ptr<platform::d3d::Direct3DRM> m_rm;
  std::shared_ptr<platform::d3d::DirectDraw> m_dd;
  std::shared_ptr<platform::d3d::Surface> m_primary;
  std::shared_ptr<platform::d3d::Clipper> m_clipper;
  std::shared_ptr<platform::d3d::Frame> m_scene, m_camera, m_titleFrame;
  std::array<std::shared_ptr<platform::d3d::Frame>, 4> m_lightFrames{};
  std::shared_ptr<platform::d3d::Light> m_ambient;
  std::array<std::shared_ptr<platform::d3d::Light>, 4> m_lights{};
  std::shared_ptr<platform::d3d::Material> m_material;
  std::shared_ptr<platform::d3d::MeshBuilder> m_mesh;
  std::shared_ptr<platform::d3d::Texture> m_texture;
  std::shared_ptr<platform::d3d::Surface> m_textureSurface;
  std::shared_ptr<platform::d3d::Texture> m_backgroundTexture;
  std::shared_ptr<platform::d3d::Surface> m_backgroundSurface;
  std::shared_ptr<platform::d3d::Wrap> m_wrap;
  std::uint32_t m_renderQuality = kQualityGouraudLitSolid;
  std::int32_t m_textureQuality = 1;
  platform::d3d::HWND m_window = nullptr;
  std::int32_t m_dither = 1;
  std::uint8_t m_fresh = 0xFF;
  std::int32_t m_scaleInUse = 0;
  std::int32_t m_multipassInUse = 0;
  std::vector<std::unique_ptr<glyph::CD3DFont>> m_chars;
  title::TitleRecord* m_record = nullptr;
  std::array<std::int32_t, 4> m_lightAttached{};
  std::int32_t m_backgroundShown = 0;
  std::int32_t m_textureShown = 0;
  RECT m_windowRect{};

 private:
  // What the mask pass changed, to put back at its end.
  bool m_maskDither = false;
  std::uint32_t m_maskQuality = 0;
  bool m_maskTextureHidden = false;
  bool m_maskBackgroundWasOn = false;

  void Fail(std::int32_t messageId, const char* logText, HRESULT result);
  HRESULT CreateImageSurface(const title::ImageBuffer& image, std::shared_ptr<platform::d3d::Surface>* out);
  HRESULT CreateResizedSurface(std::shared_ptr<platform::d3d::Surface>* surface, int width, int height);
  HRESULT CreateTextureFromRecord();
  HRESULT CreateBackgroundFromRecord();
  HRESULT CreateLightFrame(int i);
  HRESULT ApplyChromeWrap();
  HRESULT ApplyMeshAttributes();
  bool ChooseAccFormat(platform::d3d::SurfaceDesc& desc);
  std::int32_t ReadBack(std::uint8_t bit, bool masked, title::ImageBuffer& image, int bits);
  bool ImageFits(const title::ImageBuffer& image, int bits, std::int32_t stride) const;
  void ShowFailure(const char* logText, HRESULT result);
  friend class TitleMeshSink;
};

// The display's 16-bit ordered dither of one channel average (0..255) at destination pixel (x, y): the
// 5-bit level, placed at the channel's shift (plus one for a 6-bit channel).
std::uint32_t DitherChannel16(int value, int x, int y, std::uint32_t mask);

}  // namespace engine
