// A list box whose entries the user puts in order by dragging them: a press on an entry and a move of
// the pointer pick it up, a line shows where it will go, the release puts it there.
#pragma once

#include <wx/vlbox.h>

#include <string>
#include <vector>

namespace treasure {

class DragListBox : public wxVListBox {
 public:
  DragListBox(wxWindow* parent, int id, const std::vector<std::string>& entries);
  const std::vector<std::string>& entries() const { return entries_; }
  // Entry `from` taken out and put before the entry that was at `before` (entries().size(): at the end).
  void MoveEntry(int from, int before);

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  void OnLeftDown(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnLeftUp(wxMouseEvent& e);
  // The gap (0 .. entries) nearest to a point of the client area.
  int GapAt(int y) const;

  std::vector<std::string> entries_;
  int pressed_ = -1, gap_ = -1;
  wxPoint press_at_;
  bool dragging_ = false;
};

}  // namespace treasure
