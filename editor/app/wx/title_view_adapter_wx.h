// The toolkit's view of one title: a child frame with a canvas that shows the renderer's picture. The
// canvas implements the renderer's window (the picture is kept and painted by the canvas) and the title
// view's window; every event goes on to CTitleForgeView, and the view's commands arrive here through the
// document manager's routing to the active view.
#pragma once

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/window.h>

#include <memory>

#include "editor/view/title_view.h"
#include "platform/d3d/memory_window.h"

namespace editor::wxui {

class CMainFrame;
class TitleViewAdapter;

class TitleCanvas : public wxWindow, public platform::d3d::Window, public ViewWindow {
 public:
  TitleCanvas(wxWindow* parent, TitleViewAdapter* view);
  void Detach() { view_ = nullptr; }
  CTitleForgeView* logic();

  // platform::d3d::Window: the canvas's own coordinates stand for the screen.
  POINT client_to_screen(POINT p) const override { return p; }
  void present(const std::uint8_t* pixels, long pitch, const platform::d3d::PixelFormat& format, int width, int height,
               POINT origin) override;

  // ViewWindow.
  SIZE ClientSize() const override;
  std::int32_t DisplayDepth() const override;
  SIZE PixelsToHimetric(SIZE pixels) const override;
  SIZE HimetricToPixels(SIZE himetric) const override;
  void ResizeFrameToClient(std::int32_t width, std::int32_t height) override;
  SIZE MaxPictureSize() const override;
  void Invalidate() override { Refresh(false); }
  bool EditedInPlace() const override { return false; }
  FrameControls* Controls() override;

  // The last picture presented (for tests and the screen).
  const wxBitmap& picture() const { return picture_; }
  int presents() const { return presents_; }

 private:
  void on_paint(wxPaintEvent&);
  void on_set_cursor(wxSetCursorEvent&);
  void on_size(wxSizeEvent&);

  TitleViewAdapter* view_;
  platform::d3d::MemoryWindow converter_;
  wxBitmap picture_;
  wxPoint pictureAt_;
  bool painting_ = false;
  int presents_ = 0;
  int cursorMode_ = 0;
};

class TitleViewAdapter : public wxView {
 public:
  TitleViewAdapter() = default;
  ~TitleViewAdapter() override;

  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
  wxPrintout* OnCreatePrintout() override;  // title_printout.cpp

  CTitleForgeView* logic() { return logic_.get(); }
  TitleCanvas* canvas() { return canvas_; }
  // The application's state and main frame, from the document manager that made the view (after OnCreate).
  AppState& state() { return *state_; }
  CMainFrame* mainFrame() { return mainFrame_; }

 private:
  void on_command(wxCommandEvent& event);
  void on_update_ui(wxUpdateUIEvent& event);

  AppState* state_ = nullptr;
  CMainFrame* mainFrame_ = nullptr;
  TitleCanvas* canvas_ = nullptr;
  std::unique_ptr<CTitleForgeView> logic_;
  bool initialised_ = false;
  bool activationPending_ = false;
  wxDECLARE_DYNAMIC_CLASS(TitleViewAdapter);
};

}  // namespace editor::wxui
