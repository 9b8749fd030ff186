// The thumbnail grid's logic (the item pane in browse mode): layout and painting of the current folder's
// items, selection by mouse, the in-place name edit, animated thumbnails, update hints, reordering by
// drag and drop, deletion, find and sort. The wx grid window forwards its events here and implements
// GridWindow; the tests drive it with a fake window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/treasure/draw_surface.h"
#include "gallery/treasure/grid_layout.h"
#include "gallery/treasure/ui_services.h"

namespace treasure {

constexpr int kAnimationTimerId = 106;
constexpr int kAnimationPeriodMs = 150;

class GridWindow {
 public:
  virtual ~GridWindow() = default;
  virtual void client_size(int& w, int& h) = 0;
  virtual void invalidate() = 0;
  virtual void set_scroll_bar(const ScrollBarState& s) = 0;
  virtual void start_timer(int id, int period_ms) = 0;
  virtual void kill_timer(int id) = 0;
  virtual bool is_shown() = 0;
  // The name edit over a rectangle with a text; hidden again by hide_name_edit.
  virtual void show_name_edit(const Rect& r, const std::string& text) = 0;
  virtual bool name_edit_visible() = 0;
  virtual std::string name_edit_text() = 0;
  virtual void hide_name_edit() = 0;
  virtual void accept_dropped_files(bool accept) = 0;
  // After the grid handled a hint: what the window adds (the editor view's annotation edits).
  virtual void after_update(long) {}
};

struct KeyState {
  bool shift = false;
  bool control = false;
};

class ItemGrid : public GalleryView {
 public:
  ItemGrid(CKGalleryDoc& doc, GridWindow& window, UiServices& ui);
  ~ItemGrid() override;
  ItemGrid(const ItemGrid&) = delete;
  ItemGrid& operator=(const ItemGrid&) = delete;

  GridLayout& layout() { return layout_; }
  CKFolder* folder() const { return doc_.GetCurrentFolder(); }
  CKItemArray* items() const;
  int item_count() const;
  std::vector<int>& selection() { return display().selection; }
  int anchor() const { return anchor_; }

  void LayoutItems();
  void Paint(DrawSurface& dc, const Rect& clip);
  void OnUpdate(long hint, std::intptr_t info) override;
  void RefreshItems(int code);
  void ShowItem(int index, bool select);
  // The item font's height field and the height of the text it draws, in pixels.
  void ApplyItemFont(int lf_height, int text_height);
  void Resize();

  // A press of the left (or right) button; answers whether a drop took place (the drag source tells
  // through `offer_drag`, called unless the press was on a name strip).
  bool PressItem(int x, int y, KeyState keys);
  std::function<bool(int hit)> offer_drag;
  void DoubleClick(int x, int y);
  // The name edit's text, cut to 255 characters, becomes the name of the item the edit was opened on.
  bool CommitNameEdit();
  void Scroll(ScrollCode code, int thumb_pos);
  void ScrollBy(int dy);

  // A view of another kind became active: a visible name edit is committed and the selection emptied.
  void LoseSelection();

  void UpdateAnimationTimer(bool on);
  void OnTimer(DrawSurface& dc);
  void ToggleAnimateAll();
  void ToggleAnimateSelected();
  bool timer_running() const { return timer_ != 0; }

  // Reorders the selection in front of or behind `target`, and saves the new order.
  int MoveSelectionTo(int target);
  // Deletes the selected items (the selection stays; the caller empties it).
  virtual int DeleteSelectedItems(bool notify);
  // Command 32791 / the Delete key: asks, then deletes.
  void DeleteCommand();
  // Find Next from `text`; down or up. Answers 1 when handled.
  int FindNext(const std::string& text, bool down);
  // Sort by the key ids in list order (the dialog's result).
  void Sort(const std::vector<int>& keys);

  // Selects the last n items of the folder (after a drop of files or items).
  void SelectLast(int n);
  void SetDropHighlight(int index);
  int drop_highlight() const { return drop_hilite_; }

 protected:
  CKGalleryDoc& doc_;
  GridWindow& window_;
  UiServices& ui_;
  GridLayout layout_;
  bool layout_dirty_ = true;
  int anchor_ = -1;
  int drop_hilite_ = -1;
  int timer_ = 0;
  CKItem* edit_item_ = nullptr;  // the item the name edit was opened on
};

// What a menu entry of the grid's animation commands shows: 32787 checked while every thumbnail is
// animated, 32788 enabled only while they are not.
struct CommandState {
  bool enabled = true;
  bool checked = false;
};
CommandState GridCommandState(int command);

// Sort keys in id order whose names are not empty: the order the sort dialog starts with.
std::vector<int> default_sort_order();
std::vector<int>& sort_order();

}  // namespace treasure
