// What the title view asks of its renderer: creation results, size, drawing and the scene updates of the
// editing commands. D3DViewRenderer forwards to CD3DRender; view tests record the calls with a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/win_types.h"
#include "title/scene_update.h"
#include "title/title_record.h"

namespace editor {

using title::SceneUpdate;

class ViewRenderer {
 public:
  virtual ~ViewRenderer() = default;
  virtual bool Initialised() const = 0;
  virtual std::int32_t BuildStatus() const = 0;
  virtual void ClearBuildStatus() = 0;
  virtual std::int32_t MessageId() const = 0;
  virtual std::string LogText() const = 0;
  virtual std::int32_t LastResult() const = 0;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  virtual bool Busy() const = 0;
  virtual std::int32_t BuiltCharCount() const = 0;
  virtual void Resize(std::int32_t width, std::int32_t height) = 0;
  virtual void Redraw() = 0;
  // Shows the last picture in the client rectangle.
  virtual void Present(const RECT& rect) = 0;
  virtual void FreeOffscreenTarget() = 0;
  virtual void SetRecord(title::TitleRecord* record) = 0;
  // A set of parts and at most one rebuild (title/scene_update.h), in the renderer's fixed order.
  virtual void ApplySceneUpdates(title::SceneUpdates updates) = 0;
  // Key-frame difference mask (animation and key-frame switches).
  virtual void ApplyChanges(std::uint32_t mask) = 0;
  // Off while a slider is dragged, so that each position renders fast.
  virtual void SetDisplayAntiAlias(bool on) = 0;
};

// Makes the renderer of a view: the record, the display depth and the size.
using RendererFactory = std::function<std::unique_ptr<ViewRenderer>(title::TitleRecord* record, std::int32_t depth,
                                                                    std::int32_t width, std::int32_t height)>;

}  // namespace editor
