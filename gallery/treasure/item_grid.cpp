/*
 * Runs the thumbnail grid over the current folder's item array: GridLayout places the cells, and
 * the selection is the shared list in display(), held as indices into that array. Document hints
 * arrive in OnUpdate, which mostly marks the layout dirty for the next Paint to redo, while input
 * handlers change the selection or the first row and invalidate the window. An open name edit is
 * committed before a press, a scroll or a loss of selection takes effect. Moving and deleting
 * change the array itself and then save the gallery.
 */
#include "gallery/treasure/item_grid.h"

#include <algorithm>

#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/item_painter.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/treasure_strings.h"
#include "platform/core/code_page_text.h"

namespace treasure {

namespace {

// Tested against a folder's GetTrusty(); without this bit, Shift and Ctrl presses select like
// plain ones.
constexpr DWORD kTrustMultiSelect = 0x10000;
constexpr DWORD kTrustRenameInPlace = 0x800;

// The callback is told while the item still exists. The caller takes the item out of its array
// first, so that the array holds no dangling pointer.
void destroy_item(CKItem* item) {
  item->DeleteIStream();
  if (gallery::g_itemAboutToBeDeleted) gallery::g_itemAboutToBeDeleted(item);
  delete item;
}

}  // namespace

CommandState GridCommandState(int command) {
  const bool all = display().animate_all != 0;
  if (command == kCmdAnimateAll) return {true, all};
  if (command == kCmdAnimateSelected) return {!all, display().animated_item >= 0};
  return {};
}

std::vector<int>& sort_order() {
  static std::vector<int> order;
  return order;
}

std::vector<int> default_sort_order() {
  std::vector<int> ids;
  // The last key is included, and ids without a name are left out, so the result can have gaps.
  for (int id = 0; id <= gallery::last_sort_key(); ++id)
    if (!gallery::sort_key_name(id).empty()) ids.push_back(id);
  return ids;
}

ItemGrid::ItemGrid(CKGalleryDoc& doc, GridWindow& window, UiServices& ui) : doc_(doc), window_(window), ui_(ui) {
  // Layouts work from the cell size, so it is set before the document can send this view a hint.
  layout_.compute_cell_size(display());
  doc_.AddView(this);
}

ItemGrid::~ItemGrid() {
  if (timer_ != 0) window_.kill_timer(timer_);
  doc_.RemoveView(this);
}

// Null means that there is no folder or no array, which LayoutItems treats differently from an
// empty array.
CKItemArray* ItemGrid::items() const {
  CKFolder* f = folder();
  return f != nullptr ? f->GetItemArray() : nullptr;
}

int ItemGrid::item_count() const {
  CKItemArray* a = items();
  return a != nullptr ? static_cast<int>(a->size()) : 0;
}

void ItemGrid::LayoutItems() {
  int w = 0, h = 0;
  window_.client_size(w, h);
  // A missing array is passed as -1, which makes the layout disable the scroll bar and stop; an
  // empty folder is passed as 0 and goes through the normal layout.
  layout_.layout(items() != nullptr ? item_count() : -1, w, h);
  window_.set_scroll_bar(layout_.scroll);
  if (items() == nullptr) window_.invalidate();
}

void ItemGrid::Resize() {
  if (!window_.is_shown()) return;
  LayoutItems();
  window_.invalidate();
}

void ItemGrid::Paint(DrawSurface& dc, const Rect& clip) {
  // Hints set the flag instead of laying out at once, so several of them before a paint cost one
  // layout.
  if (layout_dirty_) {
    LayoutItems();
    layout_dirty_ = false;
  }
  CKItemArray* array = items();
  const int n = item_count();
  if (array == nullptr || n == 0 || layout_.cell_rects.empty()) return;
  ItemDisplay& d = display();
  auto meets = [&](const Rect& r) {
    return r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom;
  };
  for (int j = layout_.first_item; j < layout_.last_visible_end(n) && layout_.valid_rect(j); ++j) {
    CKItem* item = (*array)[static_cast<std::size_t>(j)];
    if (item == nullptr) continue;
    const Rect cell = layout_.cell_rects[static_cast<std::size_t>(j)];
    // In the single column the description lies to the right of the cell, so a clip that misses
    // the cell may still need the row drawn.
    if (!layout_.single_column && !meets(cell)) continue;
    const bool selected = is_selected(d.selection, j);
    Rect pic = layout_.thumbnail_area(cell, d);
    bool drawn = false;
    // With the timer running, a repaint draws the frame that the shared counter stands at, so it
    // does not put a still picture between two frames.
    if (d.animate_all && timer_ != 0) {
      item->TryLoadBB();
      if (item->GetAttrib() & kItemHasFilm) {
        item->DrawOneFrame(nullptr, dc, pic, static_cast<unsigned>(d.frame_counter % kFrameCount));
        drawn = true;
      }
    }
    if (!drawn) item->Draw(nullptr, dc, pic);
    dc.frame_3d(pic.inflated(2), dc.system_colour(SysColour::Shadow), dc.system_colour(SysColour::Highlight));
    if (layout_.single_column) item->ShowDescription(dc, layout_.description_area(cell));
    Rect hil = layout_.thumbnail_area(cell, d);
    item->DrawImageHilight(dc, hil, selected || j == drop_hilite_);
    if (d.borders_shown()) {
      Rect b = cell;
      if (d.names_shown()) b.bottom -= d.name_line_height;
      DrawCutCornerFrame(dc, b, dc.system_colour(SysColour::Highlight), dc.system_colour(SysColour::Shadow));
    }
    if (d.names_shown()) {
      // With a name line of 20 pixels, the strip is 20 - 3 = 17 high, and the inset of 2 on both
      // edges leaves 13 for the name.
      Rect strip = layout_.name_strip(cell, d).inflated(-kNameStripInset);
      dc.rectangle(strip, selected ? kBlue : kWhite, selected ? kBlue : kWhite);
      item->DrawTitleHilight(dc, strip, selected);
    }
  }
  // Painting loaded items from the folder's storage: let other processes at the file again.
  if (CKFolder* f = folder()) f->CloseStorage(1);
}

void ItemGrid::OnUpdate(long hint, std::intptr_t info) {
  auto relayout = [&] {
    layout_dirty_ = true;
    window_.invalidate();
  };
  switch (hint) {
    case kHintCurrentGallerySet:
    case kHintCurrentFolderSet: {
      // A Shift range starts from an item of the folder shown.
      display().selection.clear();
      anchor_ = -1;
      CKFolder* f = folder();
      // File drops are accepted while the folder shown adopts file items; with no folder they are
      // turned off.
      window_.accept_dropped_files(f != nullptr && (f->GetAdopt() & kFileItemType) != 0);
      layout_.first_row = 0;
      relayout();
      break;
    }
    case kHintContentChanged:
    case kHintRowsScrolled:
    case kHintEnsureVisible:
    case kHintUpdatesEnded: relayout(); break;
    case kHintItemsAdded:
      // Laid out now rather than at the next paint, so the cells and the scroll bar already count
      // the new items when after_update runs.
      LayoutItems();
      window_.invalidate();
      break;
    case kHintItemFont: break;  // the window applies the font and calls ApplyItemFont
    case kHintCellSize:
      layout_.compute_cell_size(display());
      relayout();
      break;
    case kHintModeSwitched:
      // The grid passed as info keeps its rows; another one brings the first selected item into
      // view, without changing the selection.
      if (info != reinterpret_cast<std::intptr_t>(this) && !display().selection.empty())
        ShowItem(display().selection.front(), false);
      relayout();
      break;
    default: break;
  }
  window_.after_update(hint);
}

// Codes 1 and 2 also drop the selection and the anchor, whose indices may no longer fit the array.
// Code 4 leaves the layout to the next paint; other codes lay out at once.
void ItemGrid::RefreshItems(int code) {
  if (code == 1 || code == 2) {
    display().selection.clear();
    anchor_ = -1;
  }
  if (code == 4) {
    layout_dirty_ = true;
    window_.invalidate();
    return;
  }
  LayoutItems();
  window_.invalidate();
}

void ItemGrid::ShowItem(int index, bool select) {
  if (index < 0 || index >= item_count()) return;
  // The item's row becomes the top one: with 3 columns, index 7 gives row 2. The layout goes back
  // to row 0 when all items fit in the full rows.
  layout_.first_row = index / std::max(layout_.columns, 1);
  if (select) {
    display().selection = {index};
    anchor_ = index;
  }
  LayoutItems();
  window_.invalidate();
}

void ItemGrid::ApplyItemFont(int lf_height, int text_height) {
  // The order matters: the font sets the name line's height, the cell height includes that, and
  // the layout uses the cell height.
  display().apply_font_height(lf_height, text_height);
  layout_.compute_cell_size(display());
  LayoutItems();
  window_.invalidate();
}

// Answers true when offer_drag took the press, in which case no name edit is opened.
bool ItemGrid::PressItem(int x, int y, KeyState keys) {
  ItemDisplay& d = display();
  d.animated_item = -1;
  // The view takes the focus from a name edit, which commits it to its item before anything else changes.
  CommitNameEdit();
  const int n = item_count();
  const int hit = layout_.hit_test(n, x, y);
  if (hit < 0) {
    d.selection.clear();
    window_.invalidate();
    return false;
  }
  CKFolder* f = folder();
  if (f == nullptr) return false;
  const bool on_name = layout_.on_name_strip(layout_.cell_rects[static_cast<std::size_t>(hit)], d, x, y);
  bool already = false;
  const bool multi = (f->GetTrusty() & kTrustMultiSelect) != 0;
  if (multi && keys.shift) {
    // The anchor stays put during Shift presses, so each new range is measured from the same item.
    // It is replaced here if it is unset or past the end of the array.
    if (anchor_ < 0 || anchor_ >= n) anchor_ = hit;
    select_range(d.selection, anchor_, hit);
  } else if (multi && keys.control) {
    if (is_selected(d.selection, hit)) select_remove(d.selection, hit);
    else select_add(d.selection, hit);
    anchor_ = hit;
  } else if (is_selected(d.selection, hit)) {
    // A plain press on a selected item leaves the selection alone, so several selected items are
    // still selected when a drag is offered. It is also what allows the name edit below: the first
    // press selects, a later one on the name edits.
    already = true;
  } else {
    d.selection = {hit};
    anchor_ = hit;
  }
  window_.invalidate();
  if (!on_name && offer_drag && offer_drag(hit)) return true;
  CKItem* item = (*items())[static_cast<std::size_t>(hit)];
  // The right to rename comes from the item's own parent folder; the folder shown stands in when
  // the item has none.
  CKFolder* owner = item->GetParentFolder() != nullptr ? item->GetParentFolder() : f;
  if (already && on_name && (owner->GetTrusty() & kTrustRenameInPlace)) {
    // The item is kept by pointer, not by index, so a change of order during the edit cannot give
    // the name to another item.
    edit_item_ = item;
    window_.show_name_edit(layout_.name_strip(layout_.cell_rects[static_cast<std::size_t>(hit)], d),
                           item->GetItemName());
  }
  return false;
}

void ItemGrid::DoubleClick(int x, int y) {
  const int hit = layout_.hit_test(item_count(), x, y);
  CKFolder* f = folder();
  if (hit < 0 || f == nullptr) return;
  CommitNameEdit();
  if (!is_selected(display().selection, hit)) {
    display().selection = {hit};
    anchor_ = hit;
  }
  // With several items selected, a double click on one of them opens none.
  if (display().selection.size() == 1) {
    CKItem* item = (*items())[static_cast<std::size_t>(hit)];
    item->OnItemDbClick(doc_.GetCurrentGallery(), f);
  }
  window_.invalidate();
}

// The answer is true even when the typed text is refused; the edit is closed by then and the item
// keeps its old name.
bool ItemGrid::CommitNameEdit() {
  if (!window_.name_edit_visible()) return true;
  const std::string typed = window_.name_edit_text();
  // Hidden first: the box below takes the focus, and a commit it causes finds nothing to do.
  window_.hide_name_edit();
  CKItem* item = edit_item_;
  edit_item_ = nullptr;
  window_.invalidate();
  // The item the edit was opened on, while it is still one of the folder's.
  CKItemArray* array = items();
  // The pointer is compared and not followed until it is found in the array, because the item may
  // have been deleted while the edit was open.
  if (item == nullptr || array == nullptr || std::find(array->begin(), array->end(), item) == array->end()) return true;
  if (!AcceptStoredText(ui_, typed)) return true;
  const std::string text(platform::core::first_characters(typed, kItemNameCharacters));
  // The body first, so that a later load does not bring the old name back.
  item->TryLoadBB();
  // An unchanged name causes no save.
  if (text != item->GetItemName()) {
    item->GetItemName() = text;
    item->TryLoadFilm();
    item->SetModified(1);
    SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), item->GetParentFolder());
  }
  return true;
}

void ItemGrid::Scroll(ScrollCode code, int thumb_pos) {
  // The edit lies over a cell's name strip, which a scroll would move away from under it.
  CommitNameEdit();
  int w = 0, h = 0;
  window_.client_size(w, h);
  if (layout_.scroll_rows(code, thumb_pos, h)) {
    LayoutItems();
    window_.invalidate();
  }
}

// The sign of dy decides, not its size: 1 and 120 both move one row down.
void ItemGrid::ScrollBy(int dy) { Scroll(dy > 0 ? ScrollCode::LineDown : ScrollCode::LineUp, 0); }

void ItemGrid::LoseSelection() {
  CommitNameEdit();
  if (display().selection.empty()) return;
  display().selection.clear();
  window_.invalidate();
}

// A timer_ of 0 means that none is running, so repeated calls do not start a second one. Asking
// for the timer with nothing to animate stops it, and the repaint then puts still pictures back.
void ItemGrid::UpdateAnimationTimer(bool on) {
  const ItemDisplay& d = display();
  if (on && (d.animate_all || d.animated_item >= 0)) {
    if (timer_ == 0) {
      timer_ = kAnimationTimerId;
      window_.start_timer(timer_, kAnimationPeriodMs);
    }
    return;
  }
  if (timer_ != 0) {
    window_.kill_timer(timer_);
    timer_ = 0;
  }
  window_.invalidate();
}

void ItemGrid::OnTimer(DrawSurface& dc) {
  if (!window_.is_shown()) return;
  ItemDisplay& d = display();
  // The counter goes from 14 back to 0. It moves on before drawing, so a later Paint finds the
  // frame last shown.
  d.frame_counter = (d.frame_counter + 1) % kFrameCount;
  CKItemArray* array = items();
  const int n = item_count();
  if (array == nullptr) return;
  auto draw = [&](int j) {
    if (!layout_.valid_rect(j)) return;
    CKItem* item = (*array)[static_cast<std::size_t>(j)];
    item->TryLoadBB();
    if (!(item->GetAttrib() & kItemHasFilm)) return;
    Rect pic = layout_.thumbnail_area(layout_.cell_rects[static_cast<std::size_t>(j)], d);
    item->DrawOneFrame(nullptr, dc, pic, static_cast<unsigned>(d.frame_counter));
  };
  if (d.animate_all) {
    for (int j = layout_.first_item; j < layout_.last_visible_end(n); ++j) draw(j);
    if (CKFolder* f = folder()) f->CloseStorage(1);
  } else if (d.animated_item >= layout_.first_item && d.animated_item < layout_.last_visible_end(n)) {
    draw(d.animated_item);
  }
}

void ItemGrid::ToggleAnimateAll() {
  ItemDisplay& d = display();
  d.animate_all = d.animate_all ? 0 : 1;
  UpdateAnimationTimer(d.animate_all != 0);
}

void ItemGrid::ToggleAnimateSelected() {
  ItemDisplay& d = display();
  // The lowest selected index is the one animated; with nothing selected, animated_item stays -1
  // and the call below stops the timer.
  if (d.animated_item >= 0) d.animated_item = -1;
  else if (!d.selection.empty()) d.animated_item = d.selection.front();
  UpdateAnimationTimer(d.animated_item >= 0);
}

// Moves the selected items together, keeping their order. With A B C D E, B and C selected and
// target 4, removal leaves A D E; E is now at 2, a target behind the selection adds 1, and the
// result is A D E B C with 3 and 4 selected. With target 0 the result is B C A D E.
int ItemGrid::MoveSelectionTo(int target) {
  CKItemArray* array = items();
  auto& sel = display().selection;
  if (array == nullptr || array->empty() || sel.empty()) return 0;
  // With everything selected there is no other order to make, so nothing is changed or saved.
  if (sel.size() >= array->size()) return 1;
  const int first = sel.front();
  const bool behind = target - first > 0;
  CKItem* target_item =
      target >= 0 && target < static_cast<int>(array->size()) ? (*array)[static_cast<std::size_t>(target)] : nullptr;
  const bool target_selected = is_selected(sel, target);
  std::vector<CKItem*> taken;
  for (std::size_t k = 0; k < sel.size(); ++k) {
    // The selection is ascending, and each item already removed shifts the rest down by one: for 2
    // and 5, the second is found at 5 - 1 = 4.
    const std::size_t at = static_cast<std::size_t>(sel[k]) - k;
    if (at >= array->size()) break;
    taken.push_back((*array)[at]);
    array->erase(array->begin() + static_cast<std::ptrdiff_t>(at));
  }
  int insert_at = first;
  if (!target_selected && target_item != nullptr) {
    // Looked up again by pointer, since the removals may have shifted the target's index.
    auto it = std::find(array->begin(), array->end(), target_item);
    insert_at = static_cast<int>(it - array->begin());
  }
  if (behind) ++insert_at;
  insert_at = std::min(insert_at, static_cast<int>(array->size()));
  array->insert(array->begin() + insert_at, taken.begin(), taken.end());
  select_range(sel, insert_at, insert_at + static_cast<int>(taken.size()) - 1);
  // This hint redoes the layout but keeps the selection just set.
  doc_.UpdateAllViews(kHintContentChanged);
  // The new order is the user's change like any other: written now, not left to a later save that another
  // program's may come before.
  SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), folder());
  return 1;
}

// The selection still holds the old indices on return; DeleteCommand clears it through
// RefreshItems(2).
int ItemGrid::DeleteSelectedItems(bool notify) {
  CKItemArray* array = items();
  auto& sel = display().selection;
  if (array == nullptr || sel.empty()) return 0;
  std::vector<int> ids;
  ids.reserve(sel.size() + 1);
  for (std::size_t k = 0; k < sel.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(sel[k]) - k;
    if (at >= array->size()) break;
    CKItem* item = (*array)[at];
    // The id is read before the item is destroyed, for the host's notice below. The list of ids is
    // local, so its address is good for the length of that call.
    ids.push_back(item->GetItemId());
    array->erase(array->begin() + static_cast<std::ptrdiff_t>(at));
    destroy_item(item);
  }
  if (notify) {
    if (TwGlobalProc proc = gallery::global_proc())
      proc(kTwItemsDeleted, reinterpret_cast<std::uintptr_t>(ids.data()), static_cast<std::intptr_t>(ids.size()),
           nullptr);
  }
  SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), folder());
  return 1;
}

void ItemGrid::DeleteCommand() {
  CKFolder* f = folder();
  if (f == nullptr || !(f->GetTrusty() & kTrustDeleteItems)) return;
  if (BracketedBox(ui_, text::kDeleteItems, BoxKind::OkCancel) != BoxAnswer::Ok) return;
  if (DeleteSelectedItems((f->GetTrusty() & kTrustKeepHostIds) != 0)) RefreshItems(2);
}

int ItemGrid::FindNext(const std::string& needle, bool down) {
  CKItemArray* array = items();
  if (folder() == nullptr || array == nullptr) return 0;
  auto& sel = display().selection;
  const int n = static_cast<int>(array->size());
  // A single selected item is where the search goes on from: with item 4 selected, it tries 5
  // first going down and 3 going up. With none or several selected, a downward search begins at 0.
  const int start = sel.size() == 1 ? sel.front() : -1;
  const int step = down ? 1 : -1;
  for (int j = start + step; j >= 0 && j < n; j += step) {
    CKItem* item = (*array)[static_cast<std::size_t>(j)];
    item->TryLoadBB();
    if (item->FindSomeThing(needle, 1, 1, 0, 0)) {
      // Selecting the match makes it the start of the next search.
      ShowItem(j, true);
      return 1;
    }
  }
  if (start != -1) ShowItem(start, true);
  // Both windows are disabled while the box is up, and enabled again in the reverse order.
  ui_.enable_treasure_window(false);
  ui_.enable_find_dialog(false);
  ui_.message_box(down ? text::kFindLast : text::kFindFirst, BoxKind::Ok, text::kFindCaption);
  ui_.enable_find_dialog(true);
  ui_.enable_treasure_window(true);
  window_.invalidate();
  return 1;
}

void ItemGrid::Sort(const std::vector<int>& keys) {
  // Emptied first, so a sort that cannot run leaves no order behind. A caller must therefore pass
  // a list of its own as keys, not sort_order() itself.
  sort_order().clear();
  TwGlobalProc proc = gallery::global_proc();
  CKItemArray* array = items();
  if (proc == nullptr || array == nullptr || array->empty()) return;
  for (CKItem* item : *array) item->TryLoadBB();
  sort_order() = keys;
  proc(kTwSortBegins, reinterpret_cast<std::uintptr_t>(keys.data()), static_cast<std::intptr_t>(keys.size()), nullptr);
  // The last bound is an index, not a count: ten items are sorted from 0 to 9.
  folder()->Sorting(keys.data(), static_cast<int>(keys.size()), 0, static_cast<int>(array->size()) - 1);
  proc(kTwSortEnds, 0, 0, nullptr);
  // The folder hint is used because it clears the selection, whose indices now stand for other
  // items, and goes back to the first row.
  doc_.UpdateAllViews(kHintCurrentFolderSet);
}

void ItemGrid::SelectLast(int n) {
  const int count = item_count();
  auto& sel = display().selection;
  sel.clear();
  // With 10 items and n = 3 this selects 7, 8 and 9; an n above the count selects all of them.
  // Counting upwards keeps the list ascending.
  for (int j = std::max(count - n, 0); j < count; ++j) sel.push_back(j);
  window_.invalidate();
}

void ItemGrid::SetDropHighlight(int index) {
  // Repeated calls for the same cell cause no repaint. A negative index matches no cell in Paint
  // and so removes the highlight.
  if (index == drop_hilite_) return;
  drop_hilite_ = index;
  window_.invalidate();
}

}  // namespace treasure
