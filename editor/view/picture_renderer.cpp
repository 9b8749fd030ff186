/*
 * Forwards each call to one CD3DRender through render_, translating its integer busy field to bool
 * on the way. That pointer leads either to a renderer the caller must keep alive or into owned_,
 * which Offscreen fills with a window and a renderer of its own.
 */
#include "editor/view/picture_renderer.h"

#include "engine/render/d3d_render.h"
#include "platform/d3d/memory_window.h"

namespace editor {

// A temporary renderer draws for no window of the screen; its window only keeps what it is shown.
struct D3DPictureRenderer::Owned {
  // Declared before the renderer, which is given its address, so it is destroyed after it.
  platform::d3d::MemoryWindow window;
  std::unique_ptr<engine::CD3DRender> render;
};

D3DPictureRenderer::D3DPictureRenderer(engine::CD3DRender& render) : render_(&render) {}

// owned_ is initialised before render_, so the pointer is read from owned_; the parameter is
// already empty by then.
D3DPictureRenderer::D3DPictureRenderer(std::unique_ptr<Owned> owned)
    : owned_(std::move(owned)), render_(owned_->render.get()) {}

D3DPictureRenderer::~D3DPictureRenderer() = default;

std::unique_ptr<D3DPictureRenderer> D3DPictureRenderer::Offscreen(title::TitleRecord* record, std::int32_t depth,
                                                                  std::int32_t width, std::int32_t height) {
  auto owned = std::make_unique<Owned>();
  owned->render = std::make_unique<engine::CD3DRender>(&owned->window, record, depth, width, height, false);
  // Returning here destroys the failed renderer and its window with owned.
  if (owned->render->m_initialised == 0) return nullptr;
  return std::unique_ptr<D3DPictureRenderer>(new D3DPictureRenderer(std::move(owned)));
}

bool D3DPictureRenderer::Busy() const { return render_->m_busy != 0; }
void D3DPictureRenderer::SetBusy(bool busy) { render_->m_busy = busy ? 1 : 0; }
std::int32_t D3DPictureRenderer::ViewWidth() const { return render_->m_view.width; }
std::int32_t D3DPictureRenderer::ViewHeight() const { return render_->m_view.height; }
HGLOBAL D3DPictureRenderer::CreateDIB(std::int32_t width, std::int32_t height) {
  return render_->CreateDIB(width, height);
}
std::int32_t D3DPictureRenderer::GetImage32(title::ImageBuffer& image) { return render_->GetImage32(image); }

}  // namespace editor
