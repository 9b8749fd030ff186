// What a preset folder needs from a renderer to draw its item thumbnails: a renderer made for the folder's
// sample title at the thumbnail size, scene updates after fields were written, and a read-back of the
// picture. d3d_thumbnail_renderer.h adapts CD3DRender; tests fake it.
#pragma once

#include <cstdint>
#include <memory>

#include "title/image_buffer.h"
#include "title/scene_update.h"
#include "title/title_record.h"

namespace editor::presets {

class ThumbnailRenderer {
 public:
  virtual ~ThumbnailRenderer() = default;
  // After the fields of the record the renderer draws were written.
  virtual void Update(title::SceneUpdates sceneUpdates) = 0;
  // Key-frame difference bits, after a new frame of an animation was interpolated into the record.
  virtual void ApplyDifference(std::uint32_t differenceMask) = 0;
  // Every setting taken again from the record (a new sample).
  virtual void ApplyAllSettings() = 0;
  // Renders the scene and reads it back as a 24-bit picture of the thumbnail size; false on failure.
  virtual bool Render(title::ImageBuffer& thumbnail) = 0;
};

class ThumbnailRendererFactory {
 public:
  virtual ~ThumbnailRendererFactory() = default;
  // A renderer drawing `record` (which outlives it), with anti-aliasing scale `aaScale` and multipass 0;
  // nullptr when the display has 8 bits per pixel or fewer or the renderer did not initialise.
  virtual std::unique_ptr<ThumbnailRenderer> Create(title::TitleRecord& record, std::int32_t width, std::int32_t height,
                                                    std::int32_t aaScale) = 0;
};

}  // namespace editor::presets
