/*
 * Ties a title's stored extent, the picture size in pixels and the renderer's size together. A
 * size from the file or the user goes through apply_picture_size, which bounds it and resizes the
 * frame; fit_renderer then scales only the renderer to the client area. The renderer is made at
 * the first activation and can be missing after a failure or a display change, so the methods here
 * test for it. The application state shared by the views names the active one.
 */
#include "editor/view/title_view.h"

#include <algorithm>
#include <cstdlib>

#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"
#include "engine/support/dx_error_text.h"
#include "engine/support/message_box.h"

namespace editor {

CTitleForgeView::CTitleForgeView(CTitleForgeDoc& doc, AppState& app, ViewWindow& window, RendererFactory factory)
    : doc_(doc), app_(app), window_(window), factory_(std::move(factory)) {}

CTitleForgeView::~CTitleForgeView() {
  renderer_.reset();
  // The application state outlives the view, so each pointer to it is cleared; one that names
  // another view is left alone.
  if (app_.activeView == this) app_.activeView = nullptr;
  if (app_.playingView == this) app_.playingView = nullptr;
  if (app_.pending.view == this) app_.pending.view = nullptr;
}

void CTitleForgeView::OnInitialUpdate() {
  doc_.CompleteForFirstView();
  CheckFontFace(true);
  if (!window_.EditedInPlace()) SetPictureSizeFromExtent(doc_.current->extentX, doc_.current->extentY);
}

void CTitleForgeView::CreateRenderer() {
  // The old renderer goes first, so after any failure below renderer_ is null and the view draws
  // nothing.
  renderer_.reset();
  const std::int32_t depth = window_.DisplayDepth();
  // A record of another size is replaced before the renderer receives its pointer.
  if (doc_.current->recordSize != title::kTitleRecordSize) doc_.SetDefaultTitle();
  const SIZE client = window_.ClientSize();
  // An empty client area still gets a renderer, at 32 x 32; fit_renderer corrects the size once
  // there is room.
  SIZE size{32, 32};
  if (client.cx > 0 && client.cy > 0)
    size = window_.EditedInPlace() ? client : FitPicture(SIZE{pictureWidth, pictureHeight}, client);
  std::unique_ptr<ViewRenderer> r = factory_ ? factory_(doc_.current, depth, size.cx, size.cy) : nullptr;
  if (!r) {
    engine::InternalErrorBox(kMsgOutOfResources, "CTitleForgeView::CreateRenderer(CD3DRender)");
    return;
  }
  if (r->Initialised()) {
    renderer_ = std::move(r);
    renderer_->Redraw();
    // A build error here does not cost the view its renderer: it is shown once and cleared.
    if (renderer_->BuildStatus() != 0) {
      engine::ShowBuildError(renderer_->BuildStatus());
      renderer_->ClearBuildStatus();
    }
    return;
  }
  // The renderer is dropped on return, so its reason is read now. A build error comes before a
  // message id, and at most one box appears.
  if (r->BuildStatus() != 0) {
    engine::ShowBuildError(r->BuildStatus());
  } else if (r->MessageId() == static_cast<std::int32_t>(kMsgNoDevice)) {
    engine::AppMessageBox(kMsgNoDevice);
  } else if (r->MessageId() != 0) {
    engine::AppMessageBox(static_cast<std::uint32_t>(r->MessageId()), r->LogText(),
                          engine::DXErrorText(r->LastResult()));
  }
}

void CTitleForgeView::store_extent_from_pixels(std::int32_t width, std::int32_t height) {
  const SIZE him = window_.PixelsToHimetric(SIZE{width, height});
  const std::int32_t ex = std::abs(static_cast<std::int32_t>(him.cx));
  const std::int32_t ey = std::abs(static_cast<std::int32_t>(him.cy));
  // An unchanged extent records nothing. The undo step is pushed before the fields are written, so
  // that it holds the old extent.
  if (ex != doc_.current->extentX || ey != doc_.current->extentY) {
    doc_.PushUndo(kGroupDimensions);
    doc_.current->extentX = ex;
    doc_.current->extentY = ey;
    doc_.SetModifiedFlag(true);
  }
}

void CTitleForgeView::OnActivateView(bool activate) {
  doc_.viewActive = activate ? 1 : 0;
  bool becameActive = false;
  if (activate && app_.activeView != this) {
    // The view losing its place gives up its off-screen target while app_.activeView still leads
    // to it.
    if (app_.activeView != nullptr && app_.activeView->renderer_) app_.activeView->renderer_->FreeOffscreenTarget();
    app_.activeView = this;
    becameActive = true;
  }
  if (activate) {
    if (firstActivation) {
      // Cleared before the attempt, so a failed creation is not repeated at each later activation.
      firstActivation = 0;
      doc_.undoEnabled = 0;
      CreateRenderer();
      if (renderer_ && window_.EditedInPlace()) {
        pictureWidth = renderer_->Width();
        pictureHeight = renderer_->Height();
      }
      doc_.undoEnabled = 1;
    } else if (followWindow == 1 && renderer_) {
      if (window_.EditedInPlace()) {
        const SIZE c = window_.ClientSize();
        pictureWidth = c.cx;
        pictureHeight = c.cy;
        window_.Invalidate();
      }
      fit_renderer();
    }
    // Runs after app_.activeView is set, because update_size_indicator does nothing for an
    // inactive view.
    if (becameActive) {
      RefreshAttributePage();
      RefreshTitleControls();
      RefreshLocationBar(true);
      update_size_indicator();
    }
  }
}

SIZE FitPicture(SIZE picture, SIZE client) {
  // Also keeps the divisions below from a zero picture size.
  if (picture.cx <= 0 || picture.cy <= 0 || client.cx <= 0 || client.cy <= 0) return SIZE{1, 1};
  if (picture.cx <= client.cx && picture.cy <= client.cy) return picture;
  // Scaled down as a whole: the title keeps its proportions.
  const double s = std::min(double(client.cx) / double(picture.cx), double(client.cy) / double(picture.cy));
  // A picture of 800 x 200 in a client area of 400 x 300 has s = min(0.5, 1.5) = 0.5 and becomes
  // 400 x 100. A very flat picture could truncate to 0, hence the minimum of 1.
  return SIZE{std::max<LONG>(1, static_cast<LONG>(picture.cx * s)),
              std::max<LONG>(1, static_cast<LONG>(picture.cy * s))};
}

// The window's size allocations only fit the shown picture into the client area: the title's own size,
// its extent and the undo history stay as they are.
void CTitleForgeView::OnSize(std::int32_t width, std::int32_t height) {
  if (!renderer_ || renderer_->Busy()) return;
  if (doc_.viewActive != 1 || width <= 0 || height <= 0) return;
  // In place the window dictates the picture size, except while apply_picture_size has
  // followWindow at 0.
  if (window_.EditedInPlace() && followWindow == 1) {
    pictureWidth = width;
    pictureHeight = height;
  }
  fit_renderer();
}

void CTitleForgeView::fit_renderer() {
  if (!renderer_ || renderer_->Busy()) return;
  const SIZE client = window_.ClientSize();
  if (client.cx <= 0 || client.cy <= 0) return;
  const SIZE shown = FitPicture(SIZE{pictureWidth, pictureHeight}, client);
  // Only a real change of size reaches the renderer; the indicator below shows the picture's own
  // size, not the scaled one.
  if (shown.cx != renderer_->Width() || shown.cy != renderer_->Height()) {
    renderer_->Resize(shown.cx, shown.cy);
    window_.Invalidate();
  }
  update_size_indicator();
}

bool CTitleForgeView::PictureLayout(RECT& picture, bool& fillAround) const {
  if (!renderer_) return false;
  const SIZE c = window_.ClientSize();
  if (c.cx <= 0 || c.cy <= 0) return false;
  const LONG w = renderer_->Width(), h = renderer_->Height();
  // Odd space leaves the extra pixel on the right: a client width of 401 and a picture of 200 give
  // left 100 and right 300. A picture still wider than the client area gets a negative left and is
  // cut on both sides.
  const LONG left = (c.cx - w) / 2;
  const LONG top = (c.cy - h) / 2;
  picture = RECT{left, top, left + w, top + h};
  fillAround = !(picture.left == 0 && picture.top == 0 && picture.right == c.cx && picture.bottom == c.cy);
  return true;
}

void CTitleForgeView::OnDraw() {
  RECT picture{};
  bool fill = false;
  if (PictureLayout(picture, fill)) renderer_->Present(picture);
}

void CTitleForgeView::OnDisplayChange(std::int32_t bitsPerPixel) {
  renderer_.reset();
  // At 8 bits per pixel or fewer the view stays without a renderer until a later change to a
  // greater depth.
  if (bitsPerPixel > 8) CreateRenderer();
}

void CTitleForgeView::SetPictureSizeFromExtent(std::int32_t extentX, std::int32_t extentY) {
  const SIZE px = window_.HimetricToPixels(SIZE{extentX, extentY});
  apply_picture_size(std::abs(static_cast<std::int32_t>(px.cx)), std::abs(static_cast<std::int32_t>(px.cy)));
}

void CTitleForgeView::SetPictureSize(std::int32_t width, std::int32_t height) {
  apply_picture_size(width, height);
  // Uses the members, not the arguments, so the stored extent matches the size after clamping. In
  // place the extent is left as it is.
  if (!window_.EditedInPlace()) store_extent_from_pixels(pictureWidth, pictureHeight);
}

void CTitleForgeView::apply_picture_size(std::int32_t width, std::int32_t height) {
  // Every picture size, from a file, an undo step or a dialog, stays within what the screen can show.
  const SIZE bound = window_.MaxPictureSize();
  // The inner max keeps the upper limit at 1 or more, as std::clamp needs. With a bound of 1920, a
  // width of 5000 becomes 1920 and 0 becomes 1.
  pictureWidth = std::clamp<std::int32_t>(width, 1, std::max<std::int32_t>(bound.cx, 1));
  pictureHeight = std::clamp<std::int32_t>(height, 1, std::max<std::int32_t>(bound.cy, 1));
  // Moving the frame can call OnSize before it returns; at 0 the client size cannot overwrite the
  // picture size just set.
  followWindow = 0;
  window_.ResizeFrameToClient(pictureWidth, pictureHeight);
  fit_renderer();
  window_.Invalidate();
  followWindow = 1;
  update_size_indicator();
}

bool CTitleForgeView::CanResizeToBackground() const {
  const title::TitleRecord& r = *doc_.current;
  if (r.backgroundImageOn == 0 || !r.backgroundImage.filled()) return false;
  const title::ImageBuffer& b = r.backgroundImage;
  const SIZE screen = window_.MaxPictureSize();
  // Both sides must be strictly below the bound: on a screen 1920 wide, an image 1920 wide is
  // refused.
  return (b.width != pictureWidth || b.height != pictureHeight) && b.width < screen.cx && b.height < screen.cy;
}

void CTitleForgeView::OnResizeToBackground() {
  if (!CanResizeToBackground()) return;
  const title::ImageBuffer& b = doc_.current->backgroundImage;
  SetPictureSize(b.width, b.height);
}

bool CTitleForgeView::CanOutputPreview() const { return app_.quality.displayLevel() != app_.quality.outputLevel(); }

void CTitleForgeView::OnOutputPreview() {
  if (!renderer_ || !CanOutputPreview()) return;
  // The redraw has to lie inside the bracket. Afterwards the engine is back at the display pair,
  // but the picture keeps the output quality until the next redraw.
  app_.quality.BeginOutputQuality();
  renderer_->Redraw();
  app_.quality.EndOutputQuality();
}

void CTitleForgeView::update_size_indicator() {
  // The indicator belongs to the frame, so an inactive view must not write its size there.
  if (FrameControls* c = window_.Controls(); c != nullptr && active()) c->SetSizeIndicator(pictureWidth, pictureHeight);
}

void CTitleForgeView::OnUndo() {
  // Saved before the command runs, since the step can change the current record's extent.
  savedExtentX = doc_.current->extentX;
  savedExtentY = doc_.current->extentY;
  UndoCommand(doc_, *this);
}

void CTitleForgeView::OnRedo() {
  savedExtentX = doc_.current->extentX;
  savedExtentY = doc_.current->extentY;
  RedoCommand(doc_, *this);
}

}  // namespace editor
