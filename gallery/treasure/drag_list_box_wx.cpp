/*
 * Turns mouse events on an owner-drawn list into a new order of its own copy of the entries. A
 * press records the row and the point, motion beyond a small distance starts the drag and captures
 * the mouse, and further motion moves the gap that painting marks with a line. The release hands
 * row and gap to MoveEntry. Between drags pressed_ and gap_ are -1 and dragging_ is false.
 */
#include "gallery/treasure/drag_list_box_wx.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace treasure {
namespace {

constexpr int kDragDistance = 4;  // pixels the pointer moves before a press becomes a drag

}  // namespace

DragListBox::DragListBox(wxWindow* parent, int id, const std::vector<std::string>& entries)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(180, 120), wxBORDER_SUNKEN), entries_(entries) {
  SetItemCount(entries_.size());
  if (!entries_.empty()) SetSelection(0);
  Bind(wxEVT_LEFT_DOWN, &DragListBox::OnLeftDown, this);
  Bind(wxEVT_MOTION, &DragListBox::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &DragListBox::OnLeftUp, this);
  // Capture can be taken away in mid-drag; the drag is then dropped with the order unchanged, as
  // no release will follow.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    dragging_ = false;
    pressed_ = gap_ = -1;
    Refresh();
  });
}

void DragListBox::MoveEntry(int from, int before) {
  const int n = static_cast<int>(entries_.size());
  if (from < 0 || from >= n || before < 0 || before > n) return;
  std::string entry = entries_[static_cast<std::size_t>(from)];
  entries_.erase(entries_.begin() + from);
  // Erasing moves the later entries up one place, so a target behind the source drops by one: in A
  // B C D, entry 0 put before 3 is inserted at 2, giving B C A D.
  const int to = before > from ? before - 1 : before;
  entries_.insert(entries_.begin() + to, std::move(entry));
  SetSelection(to);
  Refresh();
}

void DragListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  dc.SetFont(GetFont());
  dc.SetTextForeground(
      wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
  dc.DrawText(wxString::FromUTF8(entries_[n].c_str()), rect.x + 3, rect.y + 1);
  // Where a dragged entry goes: a line above the gap's entry, or below the last one.
  if (dragging_ &&
      (gap_ == static_cast<int>(n) || (gap_ == static_cast<int>(entries_.size()) && n + 1 == entries_.size()))) {
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 2));
    const int y = gap_ == static_cast<int>(n) ? rect.y + 1 : rect.GetBottom();
    dc.DrawLine(rect.x, y, rect.GetRight(), y);
  }
}

wxCoord DragListBox::OnMeasureItem(size_t) const { return GetCharHeight() + 4; }

int DragListBox::GapAt(int y) const {
  // Must equal OnMeasureItem's height, or the gaps drift away from the drawn rows.
  const int row = GetCharHeight() + 4;
  // Half a row is added to round to the nearest boundary: with rows of 20, y 9 gives gap 0 and y
  // 10 gives gap 1, counted from the first visible row.
  const int gap = (y + row / 2) / row + static_cast<int>(GetVisibleBegin());
  return std::clamp(gap, 0, static_cast<int>(entries_.size()));
}

void DragListBox::OnLeftDown(wxMouseEvent& e) {
  e.Skip();  // the list selects the entry
  const int row = VirtualHitTest(e.GetY());
  pressed_ = row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
  press_at_ = e.GetPosition();
}

void DragListBox::OnMotion(wxMouseEvent& e) {
  if (pressed_ < 0 || !e.LeftIsDown()) return;
  if (!dragging_) {
    const wxPoint d = e.GetPosition() - press_at_;
    if (std::abs(d.x) < kDragDistance && std::abs(d.y) < kDragDistance) return;
    dragging_ = true;
    if (!HasCapture()) CaptureMouse();
    SetCursor(wxCursor(wxCURSOR_HAND));
  }
  const int gap = GapAt(e.GetY());
  if (gap != gap_) {
    gap_ = gap;
    Refresh();
  }
}

void DragListBox::OnLeftUp(wxMouseEvent& e) {
  e.Skip();
  if (HasCapture()) ReleaseMouse();
  if (dragging_ && pressed_ >= 0) MoveEntry(pressed_, GapAt(e.GetY()));
  SetCursor(wxNullCursor);
  dragging_ = false;
  pressed_ = gap_ = -1;
  Refresh();
}

}  // namespace treasure
