/*
 * Gives the embedded title's size and draws it into a DIB. Drawing converts the record's extent to
 * pixels, then borrows the first view's renderer if it is free, or makes a temporary one, and
 * raises the quality only around the rendering itself.
 */
#include "editor/app/embedding/server_item.h"

#include <cstdlib>

#include "engine/support/progress_reporter.h"

namespace editor {

bool CTitleForgeSrvrItem::OnGetExtent(std::uint32_t aspect, SIZE& size) const {
  if (aspect != kAspectContent) return false;
  size = SIZE{doc_.current->extentX, doc_.current->extentY};
  return true;
}

HGLOBAL CTitleForgeSrvrItem::OnDraw(SIZE& pixels) {
  const SIZE px = host_.HimetricToScreenPixels(SIZE{doc_.current->extentX, doc_.current->extentY});
  // The mapping may give negative extents, so only the magnitudes are used.
  const std::int32_t w = std::abs(static_cast<std::int32_t>(px.cx)), h = std::abs(static_cast<std::int32_t>(px.cy));
  pixels = SIZE{w, h};
  if (w < 1 || h < 1) return 0;
  const std::int32_t depth = host_.ScreenBitsPerPixel();

  HGLOBAL dib = 0;
  PictureRenderer* view = host_.FirstViewRenderer();
  if (view != nullptr && !view->Busy()) {
    quality_.BeginOutputQuality();
    // Marks the borrowed renderer as taken while it draws.
    view->SetBusy(true);
    dib = view->CreateDIB(w, h);
    view->SetBusy(false);
    quality_.EndOutputQuality();
    return dib;
  }
  engine::CProgressReporter& progress = engine::ProgressReporter();
  const bool esc = progress.EscEnabled();
  // Esc is switched off only while the temporary renderer is made; the previous setting is put
  // back even when none results.
  progress.SetEscEnabled(false);
  std::unique_ptr<PictureRenderer> temporary = host_.MakeOffscreenRenderer(doc_.current, depth, w, h);
  progress.SetEscEnabled(esc);
  if (temporary) {
    quality_.BeginOutputQuality();
    dib = temporary->CreateDIB(w, h);
    quality_.EndOutputQuality();
  }
  return dib;
}

}  // namespace editor
