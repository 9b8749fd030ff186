/*
 * Passes scene changes from the view on to the wrapped renderer r_, one call for each kind of
 * change. The caller names what changed and not the new value; only the light cases also hand on a
 * number.
 */
#include "editor/app/d3d_view_renderer.h"

namespace editor {

D3DViewRenderer::D3DViewRenderer(platform::d3d::HWND window, title::TitleRecord* record, std::int32_t depth,
                                 std::int32_t width, std::int32_t height)
    : r_(window, record, depth, width, height, true) {}

// arg is handed on as received in the cases for a single light and ignored in the others,
// AmbientLight included. The switch has no default, so a new SceneUpdate value does nothing until
// it gets a case here.
void D3DViewRenderer::Update(SceneUpdate what, int arg) {
  switch (what) {
    case SceneUpdate::TitlePosition: r_.UpdateTitlePosition(); break;
    case SceneUpdate::LightPosition: r_.UpdateLightPosition(arg); break;
    case SceneUpdate::TitleOrientation: r_.UpdateTitleOrientation(); break;
    case SceneUpdate::TitleColour: r_.UpdateTitleColor(); break;
    case SceneUpdate::SpecularColour: r_.UpdateSpecularColor(); break;
    case SceneUpdate::Shininess: r_.UpdateShininess(); break;
    case SceneUpdate::AmbientLight: r_.UpdateAmbientLight(); break;
    case SceneUpdate::LightColour: r_.UpdateLightColor(arg); break;
    case SceneUpdate::LightType: r_.UpdateLightType(arg); break;
    case SceneUpdate::LightPlacement: r_.UpdateLightPlacement(arg); break;
    // Enabling and disabling share one renderer call and differ only in the flag, as do
    // ShowTexture and HideTexture below.
    case SceneUpdate::EnableLight: r_.EnableLight(arg, true); break;
    case SceneUpdate::DisableLight: r_.EnableLight(arg, false); break;
    case SceneUpdate::CameraPosition: r_.UpdateCameraPosition(); break;
    case SceneUpdate::CameraAngle: r_.UpdateCameraAngle(); break;
    case SceneUpdate::Camera: r_.UpdateCamera(); break;
    case SceneUpdate::BackgroundColour: r_.UpdateBackgroundColor(); break;
    case SceneUpdate::BackgroundSwitch: r_.ShowBackgroundImage(); break;
    case SceneUpdate::BackgroundImage: r_.UpdateBackgroundImage(); break;
    case SceneUpdate::TextureWrap: r_.UpdateTextureWrap(); break;
    case SceneUpdate::Texture: r_.UpdateTexture(); break;
    case SceneUpdate::ShowTexture: r_.ShowTexture(true); break;
    case SceneUpdate::HideTexture: r_.ShowTexture(false); break;
    case SceneUpdate::RenderState: r_.UpdateRenderState(); break;
    case SceneUpdate::AllSettings: r_.ApplyAllSettings(); break;
  }
}

}  // namespace editor
