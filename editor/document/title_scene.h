// What the title document and its undo commands call on the view and its renderer. The view implements it
// over the real renderer; tests use a recording fake. Each call is one renderer update of the scene for
// the document's current record.
#pragma once

#include <cstdint>

#include "title/scene_update.h"

namespace editor {

class TitleScene {
 public:
  virtual ~TitleScene() = default;
  // The attribute page, the text and font controls and the location bar show the title again.
  virtual void RefreshControls() = 0;
  // Brings the view to the key frame the settings name: switch, point the renderer at the current record,
  // apply the key-frame difference and redraw when it is not 0.
  virtual void ShowSettingsKeyFrame() = 0;
  // The parts of the scene that follow the record's changed fields, and the rebuild among them, as one set
  // (title/scene_update.h): the renderer takes them in its own fixed order.
  virtual void ApplySceneUpdates(title::SceneUpdates updates) = 0;
  virtual bool EditedInPlace() const = 0;
  // In-place editing: resizes the item to the extent (HIMETRIC); else the view's picture size follows it.
  virtual void ResizeInPlaceItem(std::int32_t extentX, std::int32_t extentY) = 0;
  virtual void SetPictureSizeFromExtent(std::int32_t extentX, std::int32_t extentY) = 0;
  virtual void Redraw() = 0;
  // Stops a playing animation (before any edit or undo).
  virtual void StopAnimation() = 0;
  // The status bar's idle text (string 57345).
  virtual void ShowIdleText() = 0;
};

}  // namespace editor
