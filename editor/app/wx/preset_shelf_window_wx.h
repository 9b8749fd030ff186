// The PresetShelf's thumbnail panel on screen (child kThumbPanelId of the preset bar): a window with a vertical
// scroll bar that draws the cells CThumbWnd lays out, turns the mouse, focus and scroll events into its
// calls, drags the selected thumbnail as "Kestrix_3D_Preset", shows the context menu (158) and plays the
// Animation folder's previews from the application's idle step.
#pragma once

#include <wx/window.h>

#include <memory>
#include <string>

#include "editor/app/presets/preset_drop.h"
#include "editor/presets/d3d_thumbnail_renderer.h"
#include "editor/presets/thumb_wnd.h"
#include "editor/view/app_state.h"
#include "engine/support/progress_reporter.h"
#include "platform/d3d/memory_window.h"

class wxDC;

namespace editor::wxui {

class CThumbPanelWindow : public wxWindow,
                          public presets::ThumbWndHost,
                          public presets::CellPainter,
                          public PreviewPanel,
                          public PresetDragSource {
 public:
  // Loads the seven folders from the presets folder; the first columns and rows come from "PresetShelf".
  // The context menu's hints go to `status`.
  CThumbPanelWindow(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status);
  ~CThumbPanelWindow() override;

  presets::CThumbWnd& logic() { return *logic_; }
  // Context menu 158: sub-menu 0, or 1 when Shift is held.
  static wxMenu* BuildContextMenu(int subMenu);

  // ThumbWndHost.
  void Repaint(bool erase) override;
  void SetVerticalScrollBar(std::int32_t max, std::int32_t page, std::int32_t pos) override;
  void SetVerticalScrollPos(std::int32_t pos) override;
  void TakeFocus() override;
  void StartDrag(std::int32_t x, std::int32_t y) override;
  void SendCommandToOwner(int command) override;
  void ShowContextMenu(int subMenu, std::int32_t x, std::int32_t y) override;
  void SetPreviewPanel(bool isPreviewPanel) override;

  // CellPainter: inside a paint event the cell is drawn; otherwise its rectangle is refreshed.
  void DrawCell(const presets::CellDrawing& cell) override;

  // PresetDragSource: a thumbnail of this panel dropped on a view.
  bool ApplySelectedTo(CTitleForgeView& view) override;
  std::uint32_t dragIdentity() const { return dragIdentity_; }

  // PreviewPanel: one frame of every visible Animation preview.
  void AdvancePreviews() override;
  int previewFrames() const { return previewFrames_; }

 private:
  void on_paint(wxPaintEvent&);
  void on_size(wxSizeEvent&);
  void on_scroll(wxScrollWinEvent&);
  void on_mouse(wxMouseEvent&);
  void on_focus(wxFocusEvent&);
  void draw_cell(wxDC& dc, const presets::CellDrawing& cell);

  AppState& app_;
  platform::d3d::MemoryWindow renderTarget_;
  std::unique_ptr<presets::D3DThumbnailRendererFactory> factory_;
  std::unique_ptr<presets::CThumbWnd> logic_;
  wxDC* paintDc_ = nullptr;
  bool dragArmed_ = false;
  wxPoint dragFrom_;
  wxSize lastSize_;
  int previewFrames_ = 0;
  std::uint32_t dragIdentity_ = 0;
};

}  // namespace editor::wxui
