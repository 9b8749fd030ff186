/*
 * Runs the shelf's thumbnail logic inside a toolkit window: events are forwarded to logic_, which
 * calls back through the host and painter interfaces to scroll, take focus, arm drags, open menus
 * and draw cells. Drawing depends on paintDc_, which is set only while on_paint runs; at other
 * times a cell is merely marked for the next paint event. A drag takes two steps, armed by
 * StartDrag and launched by on_mouse once the pointer has moved far enough. The renderer factory
 * is owned here and lent to the logic as a raw pointer, so the two must be replaced and destroyed
 * in a fixed order.
 */
#include "editor/app/wx/preset_shelf_window_wx.h"

#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "editor/app/wx/clipboard_wx.h"
#include "editor/app/wx/tool_hints_wx.h"
#include "editor/app/wx/view_preset_binding_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/document/preset_commands.h"
#include "editor/presets/preset_bar_layout.h"
#include "engine/support/app_strings.h"

namespace editor::wxui {

namespace {

wxColour face() { return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE); }
wxColour highlight() { return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT); }
wxColour shadow() { return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW); }
wxColour selection() { return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT); }

// Leaves a transparent pen in the DC, so a caller that draws lines afterwards must set its own pen
// first. The size check matters to draw_cell, whose bars are w - 5 long and go negative in very
// small cells.
void fill(wxDC& dc, const wxColour& c, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(c));
  dc.DrawRectangle(x, y, w, h);
}

// A 24-bit thumbnail (blue, green, red rows top-down) as a bitmap.
wxBitmap to_bitmap(const title::ImageBuffer& image) {
  // The false skips clearing the pixels, as the loop writes every byte. The image's rows are
  // packed without padding, so rgb simply runs on, while the source row is looked up anew for each
  // y.
  wxImage out(image.width, image.height, false);
  unsigned char* rgb = out.GetData();
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (int x = 0; x < image.width; ++x, rgb += 3) {
      rgb[0] = row[x * 3 + 2];
      rgb[1] = row[x * 3 + 1];
      rgb[2] = row[x * 3];
    }
  }
  return wxBitmap(out);
}

// The toolkit's event types are run-time values, not constants, so they cannot be the labels of a
// switch.
presets::ScrollRequest scroll_request(wxEventType t) {
  using presets::ScrollRequest;
  if (t == wxEVT_SCROLLWIN_LINEUP) return ScrollRequest::LineUp;
  if (t == wxEVT_SCROLLWIN_LINEDOWN) return ScrollRequest::LineDown;
  if (t == wxEVT_SCROLLWIN_PAGEUP) return ScrollRequest::PageUp;
  if (t == wxEVT_SCROLLWIN_PAGEDOWN) return ScrollRequest::PageDown;
  if (t == wxEVT_SCROLLWIN_THUMBTRACK) return ScrollRequest::ThumbTrack;
  if (t == wxEVT_SCROLLWIN_TOP) return ScrollRequest::Top;
  if (t == wxEVT_SCROLLWIN_BOTTOM) return ScrollRequest::Bottom;
  return ScrollRequest::Other;
}

}  // namespace

CThumbPanelWindow::CThumbPanelWindow(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status)
    : wxWindow(parent, presets::kThumbPanelId, wxDefaultPosition, wxDefaultSize,
               wxVSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      app_(app) {
  // wxAutoBufferedPaintDC in on_paint requires this style; it also stops the system from erasing
  // the background before each paint, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  factory_ = std::make_unique<presets::D3DThumbnailRendererFactory>(&renderTarget_, wxDisplayDepth());
  const presets::PresetShelfSize size = presets::LoadPresetShelfSize(app_.profile);
  logic_ = std::make_unique<presets::CThumbWnd>(*this, app_.presetsFolder, size.width, size.height);
  logic_->SetRendererFactory(factory_.get());
  // Starts from the stored size, so that a panel closed before it was ever laid out saves the same
  // size again.
  lastSize_ = wxSize(size.width, size.height);
  dragIdentity_ = RegisterPresetDragSource(this);
  SetInitialSize(wxSize(size.width, size.height));

  // The handlers are bound only now because they use logic_, which must exist before the first
  // event arrives.
  Bind(wxEVT_PAINT, &CThumbPanelWindow::on_paint, this);
  Bind(wxEVT_SIZE, &CThumbPanelWindow::on_size, this);
  for (const auto& t :
       {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
        wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM})
    Bind(t, &CThumbPanelWindow::on_scroll, this);
  for (const auto& t :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION})
    Bind(t, &CThumbPanelWindow::on_mouse, this);
  Bind(wxEVT_SET_FOCUS, &CThumbPanelWindow::on_focus, this);
  Bind(wxEVT_KILL_FOCUS, &CThumbPanelWindow::on_focus, this);
  // The factory is given the colour depth when it is built, so a changed display needs a new one.
  // The assignment destroys the old factory, so the logic must get the new pointer before
  // DisplayModeChanged makes it work again.
  Bind(wxEVT_DISPLAY_CHANGED, [this](wxDisplayChangedEvent& e) {
    factory_ = std::make_unique<presets::D3DThumbnailRendererFactory>(&renderTarget_, wxDisplayDepth());
    logic_->SetRendererFactory(factory_.get());
    logic_->DisplayModeChanged();
    Refresh();
    e.Skip();
  });
  // The shelf's own commands (move and delete act on the panel; the frame would pass them here).
  // The context menu's hints go to the main frame's message pane, as the menu bar's do.
  Bind(wxEVT_MENU_HIGHLIGHT, [&status](wxMenuEvent& e) {
    wxMenu* menu = e.GetMenu();
    const wxMenuItem* item = menu != nullptr ? menu->FindItem(e.GetMenuId()) : nullptr;
    status.SetMessageText(item != nullptr ? item->GetHelp().utf8_string() : std::string());
  });
  Bind(wxEVT_MENU_CLOSE, [&status](wxMenuEvent& e) {
    e.Skip();
    status.SetMessageTextId(engine::kIdsIdlePrompt);
  });
  // The flag given to MoveThumb means backward. Menu commands without a handler here, such as
  // Apply and Insert, travel on to the parent windows, as command events do.
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { logic_->MoveThumb(false); }, ToolkitCommandId(presets::kCmdMoveForward));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { logic_->MoveThumb(true); }, ToolkitCommandId(presets::kCmdMoveBackward));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { logic_->DeleteThumb(); }, ToolkitCommandId(presets::kCmdDeleteThumb));
}

CThumbPanelWindow::~CThumbPanelWindow() {
  // Ends the drag registration first, so that the identity no longer stands for a panel that is
  // going away. The preview pointer is cleared only if it is still this panel's, and logic_ goes
  // last, while the window, the factory and the render target it was given still exist.
  UnregisterPresetDragSource(dragIdentity_);
  if (app_.previewPanel == this) app_.previewPanel = nullptr;
  presets::SavePresetShelfSize(app_.profile, {lastSize_.x, lastSize_.y});
  logic_.reset();  // saves every folder
}

void CThumbPanelWindow::Repaint(bool erase) {
  // Refresh only marks the window; Update makes the paint happen before this call returns.
  Refresh(erase);
  Update();
}

void CThumbPanelWindow::SetVerticalScrollBar(std::int32_t max, std::int32_t page, std::int32_t pos) {
  // `max` is the last position, while the toolkit wants the number of positions, hence + 1: a max
  // of 9 with a page of 4 gives a range of 10, and the thumb can move from 0 to 6.
  SetScrollbar(wxVERTICAL, pos, page, max + 1);
}

void CThumbPanelWindow::SetVerticalScrollPos(std::int32_t pos) { SetScrollPos(wxVERTICAL, pos); }

void CThumbPanelWindow::TakeFocus() { SetFocus(); }

// Only arms the drag and notes the press; on_mouse starts it, so a click without movement drags
// nothing.
void CThumbPanelWindow::StartDrag(std::int32_t x, std::int32_t y) {
  dragArmed_ = true;
  dragFrom_ = wxPoint(x, y);
}

// The event enters at the parent, so it does not pass this window's own menu handlers, and it is
// handled in full before the call returns.
void CThumbPanelWindow::SendCommandToOwner(int command) {
  wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(command));
  e.SetEventObject(this);
  GetParent()->GetEventHandler()->ProcessEvent(e);
}

// The caller owns the menu. Each hint is stored as the entry's help string, which is where the
// highlight handler reads it.
wxMenu* CThumbPanelWindow::BuildContextMenu(int subMenu) {
  auto* menu = new wxMenu;
  auto add = [menu](int id, const char* text) {
    menu->Append(ToolkitCommandId(id), text, wxString::FromUTF8(HintOf(id).status));
  };
  if (subMenu == 0) {
    add(presets::kCmdApplyPreset, "&Apply");
    menu->AppendSeparator();
    add(presets::kCmdMoveForward, "Move &Forward");
    add(presets::kCmdMoveBackward, "Move &Backward");
    menu->AppendSeparator();
    add(kCmdInsertPreset, "&Insert");
    add(presets::kCmdDeleteThumb, "&Delete");
  } else {
    add(kCmdApplyToPresetShelf, "Apply to &PresetShelf");
    add(presets::kCmdGetFromPresetShelf, "&Get from PresetShelf");
    menu->AppendSeparator();
    add(kCmdSavePresetShelf, "&Save PresetShelf Files");
  }
  return menu;
}

void CThumbPanelWindow::ShowContextMenu(int subMenu, std::int32_t x, std::int32_t y) {
  // PopupMenu does not take the menu over and returns once it is closed, so it can be freed at the
  // end of this scope.
  std::unique_ptr<wxMenu> menu(BuildContextMenu(subMenu));
  PopupMenu(menu.get(), x, y);
}

void CThumbPanelWindow::SetPreviewPanel(bool isPreviewPanel) {
  // A panel that gives up the role clears the pointer only if it holds it; another panel's claim
  // stays.
  if (isPreviewPanel) app_.previewPanel = this;
  else if (app_.previewPanel == this) app_.previewPanel = nullptr;
}

void CThumbPanelWindow::DrawCell(const presets::CellDrawing& cell) {
  if (paintDc_ != nullptr) {
    draw_cell(*paintDc_, cell);
    return;
  }
  RefreshRect(wxRect(cell.x0, cell.y0, cell.width, cell.height), false);
}

// Draws a cell from the outside in. A negative item is an empty place and is filled with the face
// colour. Without drawThumbnail only the ring is drawn, and an unselected ring in the face colour
// wipes out an earlier selection.
void CThumbPanelWindow::draw_cell(wxDC& dc, const presets::CellDrawing& c) {
  const int x0 = c.x0, y0 = c.y0, w = c.width, h = c.height;
  if (c.item < 0) {
    fill(dc, face(), x0, y0, w, h);
    return;
  }
  // The ring, 2 pixels inside the raised border.
  const wxColour ring = c.ringSelected ? selection() : face();
  // With x0 = 0 and w = 100 the top bar covers x 3 to 97 and the right bar 96 to 97, so the bars
  // overlap at the corners.
  fill(dc, ring, x0 + 3, y0 + 3, w - 5, 2);
  fill(dc, ring, x0 + 3, y0 + h - 4, w - 5, 2);
  fill(dc, ring, x0 + 3, y0 + 3, 2, h - 5);
  fill(dc, ring, x0 + w - 4, y0 + 3, 2, h - 5);
  if (!c.drawThumbnail) return;

  fill(dc, face(), x0, y0, 2, h);
  fill(dc, face(), x0, y0, w, 2);
  // The raised border with its corners cut over 3 pixels.
  const int l = x0 + 2, t = y0 + 2, r = x0 + w - 1, b = y0 + h - 1;
  fill(dc, face(), l, t, 3, 3);
  fill(dc, face(), r - 2, t, 3, 3);
  fill(dc, face(), l, b - 2, 3, 3);
  fill(dc, face(), r - 2, b - 2, 3, 3);
  // DrawLine leaves out its end point, so the pieces join without gaps: the top left cut covers
  // (l, t + 3) to (l + 2, t + 1), and the top side begins at l + 3.
  dc.SetPen(wxPen(highlight()));
  dc.DrawLine(l + 3, t, r - 2, t);
  dc.DrawLine(l, t + 3, l, b - 2);
  dc.DrawLine(l, t + 3, l + 3, t);
  dc.DrawLine(l, b - 3, l + 3, b);
  dc.SetPen(wxPen(shadow()));
  dc.DrawLine(l + 3, b, r - 2, b);
  dc.DrawLine(r, t + 3, r, b - 2);
  dc.DrawLine(r - 3, t, r, t + 3);
  dc.DrawLine(r - 3, b, r, b - 3);
  // The sunken frame and the picture.
  const int fx = x0 + 5, fy = y0 + 5, fw = c.thumbWidth + 2, fh = c.thumbHeight + 2;
  dc.SetPen(wxPen(shadow()));
  dc.DrawLine(fx, fy, fx + fw - 1, fy);
  dc.DrawLine(fx, fy, fx, fy + fh - 1);
  dc.SetPen(wxPen(highlight()));
  dc.DrawLine(fx + fw - 1, fy, fx + fw - 1, fy + fh);
  dc.DrawLine(fx, fy + fh - 1, fx + fw, fy + fh - 1);
  if (c.thumbnail != nullptr && c.thumbnail->filled()) dc.DrawBitmap(to_bitmap(*c.thumbnail), c.thumbX, c.thumbY);
  else fill(dc, face(), c.thumbX, c.thumbY, c.thumbWidth, c.thumbHeight);
}

bool CThumbPanelWindow::ApplySelectedTo(CTitleForgeView& view) {
  return ApplyPresetToView(view, app_, *logic_, PresetUiFor(nullptr));
}

void CThumbPanelWindow::AdvancePreviews() {
  logic_->AnimatePreviews(*this);
  ++previewFrames_;
}

void CThumbPanelWindow::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(face()));
  dc.Clear();
  // paintDc_ points at a local object, so it must be null again before this method returns; a
  // later DrawCell would otherwise draw on a DC that is gone.
  paintDc_ = &dc;
  logic_->OnPaint(*this);
  paintDc_ = nullptr;
}

void CThumbPanelWindow::on_size(wxSizeEvent& event) {
  const wxSize s = GetClientSize();
  // A panel squeezed to nothing keeps its last real size, which is the one the destructor saves.
  // The logic is still told the empty size.
  if (s.x > 0 && s.y > 0) lastSize_ = s;
  logic_->OnSize(s.x, s.y);
  Refresh(false);
  event.Skip();
}

void CThumbPanelWindow::on_scroll(wxScrollWinEvent& event) {
  if (event.GetOrientation() != wxVERTICAL) return;
  const wxEventType t = event.GetEventType();
  // The release of a dragged thumb ends where tracking left it.
  if (t == wxEVT_SCROLLWIN_THUMBRELEASE) return;
  logic_->OnVScroll(scroll_request(t), event.GetPosition());
}

void CThumbPanelWindow::on_mouse(wxMouseEvent& e) {
  const wxEventType t = e.GetEventType();
  const int x = e.GetX(), y = e.GetY();
  if (t == wxEVT_LEFT_DOWN) {
    logic_->OnLButtonDown(x, y, *this);
  } else if (t == wxEVT_LEFT_UP) {
    dragArmed_ = false;
  } else if (t == wxEVT_LEFT_DCLICK) {
    dragArmed_ = false;
    logic_->OnLButtonDblClk(x, y, *this);
  } else if (t == wxEVT_RIGHT_DOWN) {
    logic_->OnRButtonDown(x, y, *this);
  } else if (t == wxEVT_RIGHT_UP) {
    logic_->OnRButtonUp(x, y, e.ShiftDown(), *this);
  } else if (t == wxEVT_MOTION && dragArmed_ && e.LeftIsDown()) {
    // The drag begins once the pointer leaves the 20 by 20 square around the press.
    if (std::abs(x - dragFrom_.x) <= 10 && std::abs(y - dragFrom_.y) <= 10) return;
    // DoDragDrop returns only when the drag is over, so the flag is cleared first and motion in
    // the meantime cannot start a second one. With a press at (50, 50), (60, 40) is still inside
    // the square and (61, 50) starts the drag.
    dragArmed_ = false;
    std::unique_ptr<wxDataObject> data(PresetDragData(dragIdentity_));
    wxDropSource source(*data, this);
    source.DoDragDrop(wxDrag_CopyOnly);
  }
  // Button presses go on to the toolkit's default handling as well; the other mouse events end
  // here.
  e.Skip(t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN);
}

void CThumbPanelWindow::on_focus(wxFocusEvent& event) {
  if (event.GetEventType() == wxEVT_SET_FOCUS) logic_->OnSetFocus(*this);
  else logic_->OnKillFocus(*this);
  event.Skip();
}

}  // namespace editor::wxui
