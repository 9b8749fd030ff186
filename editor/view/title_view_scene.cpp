// The title view as the document's scene: the renderer updates that undo, redo and presets ask for.
#include "editor/view/title_view.h"

#include "engine/support/app_strings.h"

namespace editor {

void CTitleForgeView::RefreshControls() {
  RefreshAttributePage();
  RefreshTitleControls();
  RefreshLocationBar(false);
}

void CTitleForgeView::ShowSettingsKeyFrame() { GoToKeyFrame(); }

void CTitleForgeView::ApplyAllSettings() {
  if (renderer_) renderer_->Update(SceneUpdate::AllSettings);
}

void CTitleForgeView::UpdateColoursAndLights() {
  if (!renderer_) return;
  renderer_->Update(SceneUpdate::TitleColour);
  renderer_->Update(SceneUpdate::Shininess);
  renderer_->Update(SceneUpdate::SpecularColour);
  for (int i = 0; i < 4; ++i) {
    const title::TitleLight& l = doc_.current->lights[i];
    renderer_->Update(l.on ? SceneUpdate::EnableLight : SceneUpdate::DisableLight, i);
    if (l.on) {
      renderer_->Update(SceneUpdate::LightColour, i);
      renderer_->Update(SceneUpdate::LightType, i);
      renderer_->Update(SceneUpdate::LightPlacement, i);
    }
  }
  renderer_->Update(SceneUpdate::AmbientLight);
}

void CTitleForgeView::UpdateTextureWrap() {
  if (renderer_) renderer_->Update(SceneUpdate::TextureWrap);
}

void CTitleForgeView::ReloadTexture() {
  if (renderer_) renderer_->Update(SceneUpdate::Texture);
}

void CTitleForgeView::ShowTexture(bool shown) {
  if (renderer_) renderer_->Update(shown ? SceneUpdate::ShowTexture : SceneUpdate::HideTexture);
}

void CTitleForgeView::UpdateCamera() {
  if (!renderer_) return;
  renderer_->Update(SceneUpdate::Camera);
  renderer_->Update(SceneUpdate::CameraPosition);
}

void CTitleForgeView::UpdateBackgroundColour() {
  if (renderer_) renderer_->Update(SceneUpdate::BackgroundColour);
}

void CTitleForgeView::ReloadBackgroundImage() {
  if (renderer_) renderer_->Update(SceneUpdate::BackgroundImage);
}

void CTitleForgeView::UpdateBackgroundSwitch() {
  if (renderer_) renderer_->Update(SceneUpdate::BackgroundSwitch);
}

void CTitleForgeView::UpdateOrientation() {
  if (renderer_) renderer_->Update(SceneUpdate::TitleOrientation);
}

void CTitleForgeView::RebuildMesh(engine::BuildLevel from) {
  if (renderer_) renderer_->Rebuild(from);
}

bool CTitleForgeView::EditedInPlace() const { return window_.EditedInPlace(); }

void CTitleForgeView::ResizeInPlaceItem(std::int32_t extentX, std::int32_t extentY) {
  // Without an OLE container the embedded item has no position to change; the view follows the extent.
  SetPictureSizeFromExtent(extentX, extentY);
}

void CTitleForgeView::Redraw() {
  if (renderer_) renderer_->Redraw();
}

void CTitleForgeView::StopAnimation() { StopPlayback(); }

void CTitleForgeView::ShowIdleText() {
  if (FrameControls* c = window_.Controls()) c->SetMessageText(engine::LoadAppString(engine::kIdsIdlePrompt));
}

}  // namespace editor
