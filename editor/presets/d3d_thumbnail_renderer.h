// The thumbnail renderer of the preset folders over CD3DRender: a renderer of the folder's sample at the
// thumbnail size, scene setters per SceneUpdate bit, and the anti-aliased picture read back as 24 bits.
// The PresetShelf panel installs one factory for its window in every folder.
#pragma once

#include "editor/presets/thumbnail_renderer.h"
#include "platform/d3d/surface.h"

namespace editor::presets {

class D3DThumbnailRendererFactory : public ThumbnailRendererFactory {
 public:
  // The window the renderers present to and the display depth they are made for.
  D3DThumbnailRendererFactory(platform::d3d::HWND window, std::int32_t displayDepth)
      : window_(window), depth_(displayDepth) {}
  std::unique_ptr<ThumbnailRenderer> Create(title::TitleRecord& record, std::int32_t width, std::int32_t height,
                                            std::int32_t aaScale) override;

 private:
  platform::d3d::HWND window_;
  std::int32_t depth_;
};

}  // namespace editor::presets
