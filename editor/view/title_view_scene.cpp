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

void CTitleForgeView::ApplySceneUpdates(title::SceneUpdates updates) {
  if (renderer_ && updates != 0) renderer_->ApplySceneUpdates(updates);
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
