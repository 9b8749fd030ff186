// The title view's renderer over CD3DRender, presenting into the view's window.
#pragma once

#include <memory>

#include "editor/view/view_renderer.h"
#include "engine/render/d3d_render.h"

namespace editor {

// Adapts the engine renderer to the ViewRenderer interface. The getters read the engine's public
// fields at each call and keep no copies, so they show its present state.
class D3DViewRenderer : public ViewRenderer {
 public:
  D3DViewRenderer(platform::d3d::HWND window, title::TitleRecord* record, std::int32_t depth, std::int32_t width,
                  std::int32_t height);

  bool Initialised() const override { return r_.m_initialised != 0; }
  std::int32_t BuildStatus() const override { return r_.m_buildStatus; }
  void ClearBuildStatus() override { r_.m_buildStatus = 0; }
  std::int32_t MessageId() const override { return r_.m_messageId; }
  std::string LogText() const override { return r_.m_logText; }
  std::int32_t LastResult() const override { return r_.m_lastResult; }
  std::int32_t Width() const override { return r_.m_view.width; }
  std::int32_t Height() const override { return r_.m_view.height; }
  bool Busy() const override { return r_.m_busy != 0; }
  std::int32_t BuiltCharCount() const override { return r_.m_builtCharCount; }
  void Resize(std::int32_t width, std::int32_t height) override { r_.Resize(width, height); }
  void Redraw() override { r_.Redraw(); }
  void Present(const RECT& rect) override { r_.Present(&rect); }
  void FreeOffscreenTarget() override { r_.FreeOffscreenTarget(); }
  // Only swaps the pointer; nothing is rebuilt or drawn. Callers follow it with ApplyChanges for
  // the groups that differ, and the record must stay alive while it is set.
  void SetRecord(title::TitleRecord* record) override { r_.m_record = record; }
  void ApplySceneUpdates(title::SceneUpdates updates) override { r_.ApplySceneUpdates(updates); }
  void ApplyChanges(std::uint32_t mask) override { r_.ApplyChanges(mask); }
  // Sets a flag without redrawing, so the picture on screen stays as it is until the next redraw.
  void SetDisplayAntiAlias(bool on) override { r_.m_displayAntiAlias = on ? 1 : 0; }

  // Gives direct access to the engine object for work outside the interface; the reference is
  // valid only as long as this adapter lives.
  engine::CD3DRender& renderer() { return r_; }

 private:
  engine::CD3DRender r_;
};

}  // namespace editor
