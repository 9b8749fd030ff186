/*
 * Constructs the owned CD3DRender from the window, record, depth and size, with its last argument
 * fixed to true.
 */
#include "editor/view/d3d_view_renderer.h"

namespace editor {

D3DViewRenderer::D3DViewRenderer(platform::d3d::HWND window, title::TitleRecord* record, std::int32_t depth,
                                 std::int32_t width, std::int32_t height)
    : r_(window, record, depth, width, height, true) {}

}  // namespace editor
