// The item pane's window: a wx window with a vertical scroll bar that forwards paint, mouse, key, scroll
// and timer events to ItemGrid, shows the in-place name edit and starts drags of the selected items in the
// three gallery formats. The Treasure frame makes one in browse mode and one in single-column editor mode.
#pragma once

#include <wx/textctrl.h>
#include <wx/longlong.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "gallery/treasure/editor_bars.h"
#include "gallery/treasure/item_grid.h"

namespace treasure {

class ItemGridWindow : public wxWindow, public GridWindow {
 public:
  ItemGridWindow(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui, bool single_column);
  ~ItemGridWindow() override;

  ItemGrid& grid() { return *grid_; }
  // Commands of the item menu that the frame carries out (preferences).
  std::function<void(int command)> frame_command;
  void ShowItemMenu();
  // An item is about to be deleted (null: every item): its annotation edit lets go of it, emptied.
  void UnbindItem(CKItem* item);
  void SetItemFont(const wxFont& font, int lf_height);
  // Tips over the name strips (the item's full name), switched by TWEnableToolTips.
  void EnableNameTips(bool enable);
  // The tip over a point of the pane (client coordinates): the item's name as it is now and the strip it
  // applies to; false where no tip shows (no name strip, tips switched off, the window disabled by a box).
  bool NameTipAt(wxPoint at, std::string& name, Rect& strip);
  // Before the pane is swapped out: the name edit and, in editor mode, the annotations committed and saved.
  void FinishPendingWork();
  // Editor mode: the bound edits' texts written to their items; whether any changed.
  bool CommitAnnotations();
  // The same, saving and announcing the gallery when something changed.
  void SaveAnnotations();
  // Saved, then every edit let go of its item (emptied).
  void ReleaseAnnotations();

  // GridWindow
  void client_size(int& w, int& h) override;
  void invalidate() override;
  void set_scroll_bar(const ScrollBarState& s) override;
  void start_timer(int id, int period_ms) override;
  void kill_timer(int id) override;
  bool is_shown() override { return IsShownOnScreen(); }
  void show_name_edit(const Rect& r, const std::string& text) override;
  bool name_edit_visible() override { return edit_->IsShown(); }
  std::string name_edit_text() override { return edit_->GetValue().ToStdString(wxConvUTF8); }
  void hide_name_edit() override { edit_->Hide(); }
  void accept_dropped_files(bool accept) override;
  void after_update(long hint) override;

 private:
  void OnPaint(wxPaintEvent&);
  void OnSize(wxSizeEvent&);
  void OnMouseDown(wxMouseEvent&);
  void OnMouseUp(wxMouseEvent&);
  void OnMotion(wxMouseEvent&);
  void ApplyBars(int code);
  void StopTracking(bool apply);
  Rect inside_rect();
  void OnRightDown(wxMouseEvent&);
  void OnDoubleClick(wxMouseEvent&);
  void OnScroll(wxScrollWinEvent&);
  void OnKey(wxKeyEvent&);
  void OnTimer(wxTimerEvent&);
  // Files dropped on the grid go to the host one by one (refused ones reported); the new items are selected.
  void ImportFiles(const wxArrayString& files);
  class DropTarget;
  void UpdateAnnotationEdits();
  // The toolkit asks the pane again for the tip under the pointer: a name changed, a box came or went.
  void RefreshNameTip();
  // After the host acted on an item: the Treasure window active again.
  void Reactivate();
  bool StartDrag(int hit);
  bool DragDetect();
  void OnMenu(wxCommandEvent&);
  std::string annotation_text(std::size_t k);

  std::unique_ptr<ItemGrid> grid_;
  UiServices& ui_;
  wxTextCtrl* edit_ = nullptr;
  wxTimer timer_;
  wxFont font_;
  bool accepting_files_ = false;
  bool name_tips_ = true;
  bool own_drag_ = false;
  int last_press_hit_ = -1;
  wxLongLong last_press_time_ = 0;
  wxLongLong double_clicked_ = 0;
  bool own_drop_ = false;  // the own drag ended on this grid (a reordering)
  // Editor mode: the row and column bars, and the bar being dragged (0 none).
  EditorBars bars_;
  BarTracker tracker_;
  // Editor mode: one annotation edit per visible row, bound to the item shown there.
  std::vector<wxTextCtrl*> annotations_;
  std::vector<CKItem*> bound_;
};

}  // namespace treasure
