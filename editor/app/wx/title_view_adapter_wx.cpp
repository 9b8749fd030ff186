/*
 * Joins the view logic of a title, CTitleForgeView, to the toolkit's document/view framework. The
 * canvas turns paint, size, mouse and key events into calls on the logic and takes rendered frames
 * back through present, which keeps them as a bitmap for on_paint to draw. The adapter builds the
 * child frame, canvas and logic in OnCreate and passes menu commands, updates and activation on to
 * the logic. The logic and its callbacks use the canvas, so closing detaches the canvas and
 * destroys the logic before the frame goes.
 */
#include "editor/app/wx/title_view_adapter_wx.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "editor/app/wx/clipboard_wx.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/himetric_wx.h"
#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_doc_manager_wx.h"
#include "editor/app/wx/view_preset_binding_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/view/d3d_view_renderer.h"
#include "editor/view/view_commands.h"

namespace editor::wxui {

TitleCanvas::TitleCanvas(wxWindow* parent, TitleViewAdapter* view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), view_(view) {
  // wxAutoBufferedPaintDC in on_paint needs this style; the toolkit then erases nothing itself, so
  // on_paint must clear whatever the picture leaves uncovered.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &TitleCanvas::on_paint, this);
  Bind(wxEVT_SIZE, &TitleCanvas::on_size, this);
  Bind(wxEVT_SET_CURSOR, &TitleCanvas::on_set_cursor, this);
  Bind(wxEVT_DISPLAY_CHANGED, [this](wxDisplayChangedEvent& e) {
    if (CTitleForgeView* v = view_ != nullptr ? view_->logic() : nullptr) v->OnDisplayChange(wxDisplayDepth());
    Refresh(false);
    e.Skip();
  });
  // Focus is taken even without a view. The mouse is captured only if the press began a drag, and
  // only once: a second button pressed during the drag finds the capture already held.
  auto down = [this](wxMouseEvent& e, bool right) {
    CTitleForgeView* v = view_ != nullptr ? view_->logic() : nullptr;
    SetFocus();
    if (v == nullptr) return;
    v->OnButtonDown(right, e.GetX(), e.GetY());
    if (v->Dragging() && !HasCapture()) CaptureMouse();
  };
  auto up = [this](wxMouseEvent& e) {
    if (CTitleForgeView* v = view_ != nullptr ? view_->logic() : nullptr) v->OnButtonUp(e.GetX(), e.GetY());
    if (HasCapture()) ReleaseMouse();
  };
  Bind(wxEVT_LEFT_DOWN, [down](wxMouseEvent& e) { down(e, false); });
  Bind(wxEVT_RIGHT_DOWN, [down](wxMouseEvent& e) { down(e, true); });
  Bind(wxEVT_LEFT_UP, up);
  Bind(wxEVT_RIGHT_UP, up);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (CTitleForgeView* v = view_ != nullptr ? view_->logic() : nullptr) v->OnMouseMove(e.GetX(), e.GetY());
  });
  // The toolkit requires a window that captures the mouse to handle this event. The capture is
  // already gone, so nothing is released here; the event has no position, so the drag ends at the
  // pointer's current place.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (CTitleForgeView* v = view_ != nullptr ? view_->logic() : nullptr) {
      const wxPoint p = ScreenToClient(wxGetMousePosition());
      v->OnButtonUp(p.x, p.y);
    }
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    CTitleForgeView* v = view_ != nullptr ? view_->logic() : nullptr;
    // Any key but the two arrows becomes 0 and is skipped, as is an arrow the logic does not take,
    // so that other handlers still get it.
    const int key = e.GetKeyCode() == WXK_LEFT ? kVirtualKeyLeft : e.GetKeyCode() == WXK_RIGHT ? kVirtualKeyRight : 0;
    if (v == nullptr || key == 0 || !v->OnKeyDown(key)) e.Skip();
  });
}

CTitleForgeView* TitleCanvas::logic() { return view_ != nullptr ? view_->logic() : nullptr; }

// The converter leaves tightly packed blue-green-red bytes, while wxImage wants red first: pixel 5
// takes its red, rgb[15], from bgr[17]. A frame presented while on_paint runs is drawn by that
// same paint; a Refresh then would ask for another paint each time.
void TitleCanvas::present(const std::uint8_t* pixels, long pitch, const platform::d3d::PixelFormat& format, int width,
                          int height, POINT origin) {
  converter_.present(pixels, pitch, format, width, height, origin);
  wxImage image(width, height, false);
  unsigned char* rgb = image.GetData();
  const std::uint8_t* bgr = converter_.bgr.data();
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
    rgb[i * 3] = bgr[i * 3 + 2];
    rgb[i * 3 + 1] = bgr[i * 3 + 1];
    rgb[i * 3 + 2] = bgr[i * 3];
  }
  picture_ = wxBitmap(image);
  pictureAt_ = wxPoint(origin.x, origin.y);
  ++presents_;
  if (!painting_) Refresh(false);
}

SIZE TitleCanvas::ClientSize() const {
  const wxSize s = GetClientSize();
  return SIZE{s.x, s.y};
}

std::int32_t TitleCanvas::DisplayDepth() const { return wxDisplayDepth(); }

// The qualifier is needed: without it the name would find this member instead of the free
// function.
SIZE TitleCanvas::PixelsToHimetric(SIZE p) const { return wxui::PixelsToHimetric(p, wxScreenDC().GetPPI()); }

SIZE TitleCanvas::HimetricToPixels(SIZE h) const { return wxui::HimetricToPixels(h, wxScreenDC().GetPPI()); }

// A window on no known display falls back to display 0, and neither side is ever less than 1.
SIZE TitleCanvas::MaxPictureSize() const {
  const int d = wxDisplay::GetFromWindow(this);
  const wxRect screen = wxDisplay(d == wxNOT_FOUND ? 0u : static_cast<unsigned>(d)).GetGeometry();
  return SIZE{std::max(screen.width, 1), std::max(screen.height, 1)};
}

// The cursor of the frame's mouse mode over the whole view, looked up again only when the mode changed.
void TitleCanvas::on_set_cursor(wxSetCursorEvent& event) {
  CMainFrame* frame = view_ != nullptr ? view_->mainFrame() : nullptr;
  if (frame == nullptr) {
    event.Skip();
    return;
  }
  const int mode = frame->Bars().mouseMode;
  if (mode != cursorMode_) {
    cursorMode_ = mode;
    SetCursor(ModeCursor(mode));
  }
  event.SetCursor(ModeCursor(mode));
}

void TitleCanvas::ResizeFrameToClient(std::int32_t width, std::int32_t height) {
  // A child frame inside the main frame's tabs takes the space it is given; a free one is resized.
  wxWindow* frame = GetParent();
  if (frame != nullptr && frame->IsTopLevel()) frame->SetClientSize(width, height);
}

FrameControls* TitleCanvas::Controls() { return view_ != nullptr ? view_->mainFrame() : nullptr; }

void TitleCanvas::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  CTitleForgeView* logic = view_ != nullptr ? view_->logic() : nullptr;
  RECT r{};
  bool fill = true;
  // Without a picture the whole canvas is cleared; with one, only when the layout asks for a fill.
  const bool has = logic != nullptr && logic->PictureLayout(r, fill);
  if (!has || fill) dc.Clear();
  if (!has) return;
  painting_ = true;
  logic->OnDraw();
  painting_ = false;
  if (picture_.IsOk()) dc.DrawBitmap(picture_, pictureAt_.x, pictureAt_.y);
}

void TitleCanvas::on_size(wxSizeEvent& event) {
  if (view_ != nullptr && view_->logic() != nullptr) {
    const wxSize s = GetClientSize();
    view_->logic()->OnSize(s.x, s.y);
  }
  Refresh(false);
  event.Skip();
}

wxIMPLEMENT_DYNAMIC_CLASS(TitleViewAdapter, wxView);

// After OnClose both members are already empty and this does nothing; it matters for a view
// destroyed without being closed.
TitleViewAdapter::~TitleViewAdapter() {
  if (canvas_ != nullptr) canvas_->Detach();
  logic_.reset();
}

bool TitleViewAdapter::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  TitleDocManager& documents = *static_cast<TitleDocManager*>(doc->GetDocumentManager());
  state_ = &documents.state();
  mainFrame_ = documents.mainFrame();
  auto* frame = new CChildFrame(doc, this, mainFrame_);
  canvas_ = new TitleCanvas(frame, this);
  auto* core = &static_cast<TitleDocument*>(doc)->core();
  TitleCanvas* canvas = canvas_;
  // The renderer factory and the focus hook keep the bare canvas pointer, so the logic must not
  // outlive the canvas.
  logic_ = std::make_unique<CTitleForgeView>(
      *core, *state_, *canvas_,
      [canvas](title::TitleRecord* record, std::int32_t depth, std::int32_t w, std::int32_t h) {
        return std::make_unique<D3DViewRenderer>(canvas, record, depth, w, h);
      });
  // Opening a file does not pass through OnNewDocument, so the locator is set here too.
  core->SetPresetBarLocator(PresetShelfLocator());
  logic_->SetFocusHook([canvas] { canvas->SetFocus(); });

  // Handlers are bound under the toolkit's ids; on_command and on_update_ui translate them back
  // before looking up the row.
  for (const ViewCommandRow& row : ViewCommandRows()) {
    Bind(wxEVT_MENU, &TitleViewAdapter::on_command, this, ToolkitCommandId(row.id));
    Bind(wxEVT_UPDATE_UI, &TitleViewAdapter::on_update_ui, this, ToolkitCommandId(row.id));
  }
  BindPresetCommands(*this);
  BindClipboardCommands(*this);
  frame->Show(true);
  return true;
}

// The base class demands this method; the drawing happens in the canvas's on_paint.
void TitleViewAdapter::OnDraw(wxDC*) {}

// The first update initialises the logic and then replays an activation that came too early. The
// flag is set beforehand, so an update raised during initialisation takes the reload path below.
void TitleViewAdapter::OnUpdate(wxView*, wxObject*) {
  if (!logic_) return;
  if (!initialised_) {
    initialised_ = true;
    logic_->OnInitialUpdate();
    if (activationPending_) logic_->OnActivateView(true);
    return;
  }
  // A file read into the document: the renderer shows the records it now holds, at their extent.
  logic_->SetPictureSizeFromExtent(logic_->document().current->extentX, logic_->document().current->extentY);
  // Without a renderer only the picture size and the controls follow the new record. Otherwise the
  // renderer gets the record before the scene updates, and redraws last.
  if (ViewRenderer* r = logic_->renderer()) {
    r->SetRecord(logic_->document().current);
    r->ApplySceneUpdates(title::rebuild(title::kBuildNewCells));
    r->ApplySceneUpdates(title::update(SceneUpdate::AllSettings));
    r->Redraw();
  }
  logic_->RefreshControls();
  if (canvas_ != nullptr) canvas_->Refresh(false);
}

// Before the first update only the latest request is remembered: an activation followed by a
// deactivation leaves nothing to replay.
void TitleViewAdapter::OnActivateView(bool activate, wxView*, wxView*) {
  if (!logic_) return;
  if (!initialised_) {
    activationPending_ = activate;
    return;
  }
  logic_->OnActivateView(activate);
}

// The base class can refuse, for instance when the user cancels the question about unsaved
// changes, and then nothing has been torn down. Deactivation comes while the logic still exists,
// so that OnActivateView can reach it. Clearing canvas_ at the end keeps the destructor from
// touching a window that went with the frame.
bool TitleViewAdapter::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  Activate(false);
  if (canvas_ != nullptr) canvas_->Detach();
  logic_.reset();
  if (deleteWindow && GetFrame() != nullptr) {
    GetFrame()->Destroy();
    SetFrame(nullptr);
  }
  canvas_ = nullptr;
  return true;
}

void TitleViewAdapter::on_command(wxCommandEvent& event) {
  if (!logic_) return;
  // A command the logic does not run is passed on to the next handler; the canvas is repainted
  // either way.
  if (!RunViewCommand(*logic_, FrameworkCommandId(event.GetId()))) event.Skip();
  if (canvas_ != nullptr) canvas_->Refresh(false);
}

void TitleViewAdapter::on_update_ui(wxUpdateUIEvent& event) {
  // With the logic gone or the id not in the table, the item's state is left untouched.
  const ViewCommandRow* row = logic_ ? FindViewCommand(FrameworkCommandId(event.GetId())) : nullptr;
  if (row == nullptr) return;
  const CommandState s = row->update(*logic_);
  event.Enable(s.enabled);
  if (row->check) event.Check(s.checked);
}

}  // namespace editor::wxui
