/*
 * Keeps a view's renderer and picture size in step with its document and window. The first
 * activation creates the renderer; later sizes arrive through OnSize, which resizes it and, unless
 * the title is edited in place, writes the size back to the document in himetric units. With
 * followWindow at 1 the picture takes the size it is given, otherwise it can only shrink, and
 * SetPictureSize relies on this while it resizes the frame. Methods that draw or resize do nothing
 * while there is no renderer.
 */
#include "editor/app/title_view.h"

#include <algorithm>
#include <cstdlib>

#include "editor/document/title_groups.h"
#include "editor/document/undo_commands.h"
#include "engine/support/dx_error_text.h"
#include "engine/support/message_box.h"

namespace editor {

CTitleForgeView::CTitleForgeView(CTitleForgeDoc& doc, AppState& app, ViewWindow& window, RendererFactory factory)
    : doc_(doc), app_(app), window_(window), factory_(std::move(factory)) {}

// AppState holds plain pointers to views, so those naming this one are cleared here; otherwise
// they would dangle. The app state must therefore outlive the view.
CTitleForgeView::~CTitleForgeView() {
  renderer_.reset();
  if (app_.activeView == this) app_.activeView = nullptr;
  if (app_.playingView == this) app_.playingView = nullptr;
  if (app_.pending.view == this) app_.pending.view = nullptr;
}

void CTitleForgeView::OnInitialUpdate() {
  // The document is completed before its font and extent are used below.
  doc_.CompleteForFirstView();
  CheckFontFace(true);
  if (!window_.EditedInPlace()) SetPictureSizeFromExtent(doc_.current->extentX, doc_.current->extentY);
}

void CTitleForgeView::CreateRenderer() {
  // The old renderer goes before a new one is made, and a failure further down leaves renderer_
  // null, which the other methods test for.
  renderer_.reset();
  const std::int32_t depth = window_.DisplayDepth();
  if (doc_.current->recordSize != title::kTitleRecordSize) doc_.SetDefaultTitle();
  SIZE client = window_.ClientSize();
  // One zero side replaces both: a client area of 0 by 500 gives a 32 by 32 renderer, not 32 by
  // 500.
  const std::int32_t width = client.cx == 0 || client.cy == 0 ? 32 : client.cx;
  const std::int32_t height = client.cx == 0 || client.cy == 0 ? 32 : client.cy;
  std::unique_ptr<ViewRenderer> r = factory_ ? factory_(doc_.current, depth, width, height) : nullptr;
  if (!r) {
    engine::InternalErrorBox(kMsgOutOfMemory, "CTitleForgeView::CreateRenderer(CD3DRender)");
    return;
  }
  if (r->Initialised()) {
    // Only an initialised renderer is kept; a failed one stays in r just long enough for its
    // status and messages to be read.
    renderer_ = std::move(r);
    renderer_->Redraw();
    if (!window_.EditedInPlace()) store_extent_from_pixels(width, height);
    // A build error here does not discard the renderer. The status is cleared once it has been
    // shown.
    if (renderer_->BuildStatus() != 0) {
      engine::ShowBuildError(renderer_->BuildStatus());
      renderer_->ClearBuildStatus();
    }
    return;
  }
  if (r->BuildStatus() != 0) {
    engine::ShowBuildError(r->BuildStatus());
  } else if (r->MessageId() == static_cast<std::int32_t>(kMsgNoDevice)) {
    engine::AppMessageBox(kMsgNoDevice);
  } else if (r->MessageId() != 0) {
    engine::AppMessageBox(static_cast<std::uint32_t>(r->MessageId()), r->LogText(),
                          engine::DXErrorText(r->LastResult()));
  }
}

// Sizes are compared as absolute values, as the conversion may return negative ones. Undo is
// pushed before the fields change, and an unchanged extent neither adds an undo step nor marks the
// document modified.
void CTitleForgeView::store_extent_from_pixels(std::int32_t width, std::int32_t height) {
  const SIZE him = window_.PixelsToHimetric(SIZE{width, height});
  const std::int32_t ex = std::abs(static_cast<std::int32_t>(him.cx));
  const std::int32_t ey = std::abs(static_cast<std::int32_t>(him.cy));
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
    // The view losing its place gives up its offscreen target but keeps its renderer.
    if (app_.activeView != nullptr && app_.activeView->renderer_) app_.activeView->renderer_->FreeOffscreenTarget();
    app_.activeView = this;
    becameActive = true;
  }
  if (activate) {
    if (firstActivation) {
      firstActivation = 0;
      // CreateRenderer can store a new extent and push an undo step for it, so undo is switched
      // off around it: the user made no such edit.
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
      if (pictureWidth != renderer_->Width() || pictureHeight != renderer_->Height())
        OnSize(pictureWidth, pictureHeight);
    }
    if (becameActive) {
      RefreshAttributePage();
      RefreshTitleControls();
      update_size_indicator();
    }
  }
}

void CTitleForgeView::OnSize(std::int32_t width, std::int32_t height) {
  if (!renderer_ || renderer_->Busy()) return;
  if (doc_.viewActive != 1 || width <= 0 || height <= 0) return;
  if (followWindow == 1) {
    pictureWidth = width;
    pictureHeight = height;
  } else {
    // A picture of 640 by 480 in a window of 800 by 400 becomes 640 by 400.
    pictureWidth = std::min(width, pictureWidth);
    pictureHeight = std::min(height, pictureHeight);
  }
  renderer_->Resize(pictureWidth, pictureHeight);
  if (!window_.EditedInPlace()) store_extent_from_pixels(pictureWidth, pictureHeight);
  update_size_indicator();
}

bool CTitleForgeView::PictureLayout(RECT& picture, bool& fillAround) const {
  if (!renderer_) return false;
  const SIZE c = window_.ClientSize();
  if (c.cx <= 0 || c.cy <= 0) return false;
  // Centres the picture: a client width of 800 and a picture of 600 give left 100 and right 700. A
  // picture wider than the client gets a negative left and is cut at both sides.
  const LONG left = (c.cx - pictureWidth) / 2;
  const LONG top = (c.cy - pictureHeight) / 2;
  picture = RECT{left, top, left + pictureWidth, top + pictureHeight};
  fillAround = !(picture.left == 0 && picture.top == 0 && picture.right == c.cx && picture.bottom == c.cy);
  return true;
}

void CTitleForgeView::OnDraw() {
  RECT picture{};
  bool fill = false;
  if (PictureLayout(picture, fill)) renderer_->Present(picture);
}

void CTitleForgeView::OnDisplayChange(std::int32_t bitsPerPixel) {
  // At 8 bits per pixel or fewer the renderer stays null, so OnDraw then paints nothing.
  renderer_.reset();
  if (bitsPerPixel > 8) CreateRenderer();
}

void CTitleForgeView::SetPictureSizeFromExtent(std::int32_t extentX, std::int32_t extentY) {
  const SIZE px = window_.HimetricToPixels(SIZE{extentX, extentY});
  SetPictureSize(std::abs(static_cast<std::int32_t>(px.cx)), std::abs(static_cast<std::int32_t>(px.cy)));
}

void CTitleForgeView::SetPictureSize(std::int32_t width, std::int32_t height) {
  pictureWidth = width;
  pictureHeight = height;
  // Resizing the frame may call OnSize; with 0 here that call can only shrink the picture, not
  // replace the requested size with the window's.
  followWindow = 0;
  window_.ResizeFrameToClient(width, height);
  if (renderer_ && (renderer_->Width() != width || renderer_->Height() != height)) {
    OnSize(width, height);
    window_.Invalidate();
  }
  followWindow = 1;
  update_size_indicator();
}

bool CTitleForgeView::CanOutputPreview() const {
  return app_.quality.displayLevel() != app_.quality.outputLevel();
}

void CTitleForgeView::OnOutputPreview() {
  if (!renderer_ || !CanOutputPreview()) return;
  // Output quality is in force for this one redraw only.
  app_.quality.BeginOutputQuality();
  renderer_->Redraw();
  app_.quality.EndOutputQuality();
}

void CTitleForgeView::update_size_indicator() {
  // The frame's indicator serves whichever view is active, so an inactive view must not write to
  // it.
  if (FrameControls* c = window_.Controls(); c != nullptr && active()) c->SetSizeIndicator(pictureWidth, pictureHeight);
}

void CTitleForgeView::OnUndo() {
  // Read before the command runs, since undo can bring back a title with another extent.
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
