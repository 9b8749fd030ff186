/*
 * Adapts an existing CD3DRender to the ExportRenderer interface by forwarding each call to it. The
 * render object is held by reference, so it must outlive the adapter.
 */
#include "editor/export/export_renderer.h"

#include "engine/render/d3d_render.h"

namespace editor::exporting {

title::TitleRecord* D3DExportRenderer::Record() const { return render_.m_record; }

// Stores the pointer without copying the record, which must stay alive while it is set. The scene
// is not updated here: the caller follows with ApplyChanges, as WriteImageSequence does after each
// switch.
void D3DExportRenderer::SetRecord(title::TitleRecord* record) {
  render_.m_record = record;
  // Whatever the read-backs hold was drawn from the other record.
  render_.m_fresh = 0xFF;
}

void D3DExportRenderer::ApplyChanges(std::uint32_t mask) { render_.ApplyChanges(mask); }
std::int32_t D3DExportRenderer::RebuildCost(std::uint32_t mask) const { return render_.EstimateRebuildCost(mask); }
void D3DExportRenderer::Redraw() { render_.Redraw(); }
std::int32_t D3DExportRenderer::GetImage24(title::ImageBuffer& image) { return render_.GetImage24(image); }
std::int32_t D3DExportRenderer::GetMask8(title::ImageBuffer& image) { return render_.GetMask8(image); }
std::int32_t D3DExportRenderer::GetImage32(title::ImageBuffer& image) { return render_.GetImage32(image); }
HGLOBAL D3DExportRenderer::CreateDIB(std::int32_t width, std::int32_t height) {
  return render_.CreateDIB(width, height);
}
void D3DExportRenderer::ReloadTexture() { render_.UpdateTexture(); }
void D3DExportRenderer::ReloadBackgroundImage() { render_.UpdateBackgroundImage(); }

}  // namespace editor::exporting
