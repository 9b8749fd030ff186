#include "gallery/treasure/item_grid_window_wx.h"

#include <gtk/gtk.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/app.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/annotation_edit.h"
#include "gallery/treasure/drag_header_wx.h"
#include "gallery/treasure/folder_tree.h"
#include "gallery/treasure/treasure_formats.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/treasure_data_object_wx.h"
#include "gallery/treasure/draw_surface_wx.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/stored_text_wx.h"
#include "platform/win/scroll_bars_wx.h"

namespace treasure {

namespace {

constexpr int kFirstAnnotationId = 3861;
constexpr int kAnnotationEdits = 12;
constexpr int kEditorGap = 3;

// The editor pane whose annotation edits must let go of items about to be deleted.
ItemGridWindow* g_editor = nullptr;

gboolean query_name_tip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tip, gpointer data) {
  auto* pane = static_cast<ItemGridWindow*>(data);
  // (x, y) are the toolkit widget's; the layout's are the client area's.
  const wxPoint client = pane->ScreenToClient(wxGetMousePosition());
  std::string name;
  Rect strip;
  if (keyboard || !pane->NameTipAt(client, name, strip)) return FALSE;
  gtk_tooltip_set_text(tip, name.c_str());
  const GdkRectangle area{strip.left + x - client.x, strip.top + y - client.y, strip.width(), strip.height()};
  gtk_tooltip_set_tip_area(tip, &area);
  return TRUE;
}

}  // namespace

// Items dragged inside this grid are moved in front of or behind the cell under the point; file lists
// are offered to the host one by one. This program's gallery data shows where it would go, another
// program's none; items from other windows are left to the folder tree.
class ItemGridWindow::DropTarget : public wxDropTarget {
 public:
  explicit DropTarget(ItemGridWindow* view) : view_(view) {
    auto* data = new wxDataObjectComposite();
    data->Add(new wxCustomDataObject(wxDataFormat(kFormatHeader)), true);
    data->Add(new wxCustomDataObject(wxDataFormat(kFormatTreasure)));
    files_ = new wxFileDataObject();
    data->Add(files_);
    SetDataObject(data);
  }
  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
    header_known_ = ReadDragHeader(*this, header_);
    target_ = -1;
    return OnDragOver(x, y, def);
  }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override {
    int w = 0, h = 0;
    view_->GetClientSize(&w, &h);
    ItemGrid& grid = view_->grid();
    if (y > h - 10) grid.ScrollBy(1);
    else if (y < 10) grid.ScrollBy(-1);
    if (DragOffersGalleryData(*this)) {
      // A key held may leave the drag no move to show: a copy then shows where the items would go.
      const wxDragResult answer = AllowedAnswer(*this, wxDragMove);
      if (!header_known_ || header_.GetFolderName() != application_name() || answer == wxDragNone) {
        grid.SetDropHighlight(-1);  // a refused drag is not told when it leaves
        return NoDrop(*this, *view_);
      }
      const int hit = grid.layout().hit_test(grid.item_count(), x, y);
      if (hit >= 0) {
        grid.SetDropHighlight(hit);
        target_ = hit;
      }
      return answer;
    }
    CKFolder* folder = grid.folder();
    const bool files = GetMatchingPair() == wxDataFormat(wxDF_FILENAME);
    return files && view_->accepting_files_ && folder != nullptr && (folder->GetAdopt() & kFileItemType)
               ? wxDragCopy
               : NoDrop(*this, *view_);
  }
  // The toolkit leaves the target before it drops: the highlighted cell is kept for the drop.
  void OnLeave() override { view_->grid().SetDropHighlight(-1); }
  bool OnDrop(wxCoord, wxCoord) override {
    ItemGrid& grid = view_->grid();
    grid.SetDropHighlight(-1);
    if (DragOffersGalleryData(*this)) {
      // Reordered here, and no data asked for: the drag source then deletes nothing.
      if (view_->own_drag_) {
        grid.MoveSelectionTo(target_ >= 0 ? target_ : 0);
        view_->own_drop_ = true;
      }
      return false;
    }
    CKFolder* folder = grid.folder();
    return GetMatchingPair() == wxDataFormat(wxDF_FILENAME) && view_->accepting_files_ && folder != nullptr &&
           (folder->GetAdopt() & kFileItemType);
  }
  wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override {
    if (!GetData()) return wxDragNone;
    view_->ImportFiles(files_->GetFilenames());
    return wxDragCopy;
  }

 private:
  ItemGridWindow* view_;
  wxFileDataObject* files_;
  CKFolder header_;
  bool header_known_ = false;
  int target_ = -1;  // the cell last highlighted
};

ItemGridWindow::ItemGridWindow(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui, bool single_column)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS | wxBORDER_SUNKEN),
      ui_(ui),
      timer_(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  platform::win::KeepScrollBarsBeside(*this);
  grid_ = std::make_unique<ItemGrid>(doc, *this, ui);
  GridLayout& g = grid_->layout();
  if (single_column) {
    g.single_column = true;
    g.desc_offset = 5;
    g.desc_width = 80 + kEditorGap;
    g.row_gap = kEditorGap;
    bars_.gap = kEditorGap;
    bars_.init(g);
  }
  edit_ = new wxTextCtrl(this, kNameEditId, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
  LimitTextEdit(*edit_);
  edit_->Hide();
  edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { grid_->CommitNameEdit(); });
  edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    CallAfter([this] { grid_->CommitNameEdit(); });
  });
  if (single_column) {
    for (int k = 0; k < kAnnotationEdits; ++k) {
      auto* a = new wxTextCtrl(this, kFirstAnnotationId + k, "", wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxBORDER_SIMPLE);
      a->Hide();
      LimitStoredAsTyped(*a, ui_);
      a->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        SaveAnnotations();
      });
      annotations_.push_back(a);
    }
    bound_.assign(kAnnotationEdits, nullptr);
    g_editor = this;
    gallery::g_itemAboutToBeDeleted = [](CKItem* item) {
      if (g_editor != nullptr) g_editor->UnbindItem(item);
    };
  }
  // The tip is asked for when it is about to show, so that it names the item as it is then.
  GtkWidget* area = GetConnectWidget();
  gtk_widget_set_has_tooltip(area, TRUE);
  g_signal_connect(area, "query-tooltip", G_CALLBACK(query_name_tip), this);
  // A box disables the window: a tip shown goes.
  g_signal_connect(area, "state-flags-changed",
                   G_CALLBACK(+[](GtkWidget* w, GtkStateFlags, gpointer) { gtk_widget_trigger_tooltip_query(w); }),
                   nullptr);
  grid_->offer_drag = [this](int hit) { return StartDrag(hit); };
  accept_dropped_files(true);
  SetDropTarget(new DropTarget(this));
  Bind(wxEVT_PAINT, &ItemGridWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &ItemGridWindow::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &ItemGridWindow::OnMouseDown, this);
  Bind(wxEVT_LEFT_UP, &ItemGridWindow::OnMouseUp, this);
  Bind(wxEVT_MOTION, &ItemGridWindow::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { StopTracking(false); });
  Bind(wxEVT_RIGHT_DOWN, &ItemGridWindow::OnRightDown, this);
  Bind(wxEVT_LEFT_DCLICK, &ItemGridWindow::OnDoubleClick, this);
  Bind(wxEVT_KEY_DOWN, &ItemGridWindow::OnKey, this);
  Bind(wxEVT_TIMER, &ItemGridWindow::OnTimer, this);
  Bind(wxEVT_MENU, &ItemGridWindow::OnMenu, this);
  for (auto type :
       {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
        wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(type, &ItemGridWindow::OnScroll, this);
}

ItemGridWindow::~ItemGridWindow() {
  if (g_editor == this) {
    g_editor = nullptr;
    gallery::g_itemAboutToBeDeleted = nullptr;
  }
  timer_.Stop();
  grid_.reset();
}

void ItemGridWindow::SetItemFont(const wxFont& font, int lf_height) {
  font_ = font;
  SetFont(font);
  edit_->SetFont(font);
  for (wxTextCtrl* a : annotations_) a->SetFont(font);
  // The strip holds the text as this font draws it, accents and descenders included.
  wxClientDC dc(this);
  dc.SetFont(font);
  wxCoord w = 0, h = 0;
  dc.GetTextExtent(wxString::FromUTF8("ÁÇgjpqy|"), &w, &h);
  grid_->ApplyItemFont(lf_height, std::max(h, dc.GetCharHeight()));
}

void ItemGridWindow::accept_dropped_files(bool accept) { accepting_files_ = accept; }

void ItemGridWindow::EnableNameTips(bool enable) {
  name_tips_ = enable;
  RefreshNameTip();
}

void ItemGridWindow::FinishPendingWork() {
  grid_->CommitNameEdit();
  ReleaseAnnotations();
}

void ItemGridWindow::ReleaseAnnotations() {
  SaveAnnotations();
  UnbindItem(nullptr);
}

void ItemGridWindow::after_update(long hint) {
  GridLayout& g = grid_->layout();
  if (!g.single_column) return;
  switch (hint) {
    case kHintCurrentGallerySet:
    case kHintCurrentFolderSet:
    case kHintContentChanged:
    case kHintRowsScrolled:
    case kHintItemsAdded:
    case kHintUpdatesEnded:
      grid_->CommitNameEdit();
      if (hint == kHintUpdatesEnded) {
        for (std::size_t k = 0; k < bound_.size(); ++k)
          if (bound_[k] != nullptr)
            annotations_[k]->ChangeValue(wxString::FromUTF8(LoadAnnotation(*bound_[k]).c_str()));
      } else {
        ReleaseAnnotations();
      }
      break;
    case kHintBeforeUnlink: ReleaseAnnotations(); return;
    case kHintCellSize: {
      bars_.follow_cell_size(g);
      const Rect inside = inside_rect();
      bars_.recalc(0, inside.width(), inside.height(), g);
      break;
    }
    case kHintModeSwitched: break;
    default: return;
  }
  // The size handling binds the edits again to the rows now shown.
  if (IsShown()) {
    grid_->LayoutItems();
    UpdateAnnotationEdits();
  }
}

bool ItemGridWindow::NameTipAt(wxPoint at, std::string& name, Rect& strip) {
  // Not while a box or dialog has the window disabled, nor while a button is held (a drag, a bar being
  // dragged), nor over the name edit.
  if (!name_tips_ || !IsEnabled() || tracker_.code != 0 || edit_->IsShown() ||
      wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
    return false;
  const GridLayout& g = grid_->layout();
  const int hit = g.hit_test(grid_->item_count(), at.x, at.y);
  CKItemArray* items = grid_->items();
  if (hit < 0 || items == nullptr) return false;
  const Rect& cell = g.cell_rects[static_cast<std::size_t>(hit)];
  if (!g.on_name_strip(cell, display(), at.x, at.y)) return false;
  name = (*items)[static_cast<std::size_t>(hit)]->GetItemName();
  strip = g.name_strip(cell, display());
  return true;
}

void ItemGridWindow::RefreshNameTip() {
  if (GtkWidget* area = GetConnectWidget(); area != nullptr && gtk_widget_get_realized(area))
    gtk_widget_trigger_tooltip_query(area);
}

void ItemGridWindow::invalidate() {
  Refresh(false);
  RefreshNameTip();
}

void ItemGridWindow::client_size(int& w, int& h) { GetClientSize(&w, &h); }

void ItemGridWindow::set_scroll_bar(const ScrollBarState& s) {
  // A folder without items keeps its bar, with nothing to scroll.
  const int pos = s.enabled ? s.pos : 0, thumb = std::max(s.page, 1), range = s.enabled ? s.max + thumb : 0;
  // Setting the bar stops a glide of its thumb: a bar that shows these values already is left gliding.
  if (GetScrollPos(wxVERTICAL) == pos && GetScrollThumb(wxVERTICAL) == thumb && GetScrollRange(wxVERTICAL) == range)
    return;
  SetScrollbar(wxVERTICAL, pos, thumb, range, true);
}

void ItemGridWindow::start_timer(int, int period_ms) { timer_.Start(period_ms); }
void ItemGridWindow::kill_timer(int) { timer_.Stop(); }

void ItemGridWindow::show_name_edit(const Rect& r, const std::string& text) {
  edit_->SetValue(wxString::FromUTF8(text.c_str()));
  edit_->SetSize(r.left, r.top, r.width(), r.height());
  edit_->Show();
  edit_->SetFocus();
  edit_->SelectAll();
}

void ItemGridWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  if (font_.IsOk()) dc.SetFont(font_);
  WxDrawSurface surface(dc);
  wxRect box = GetUpdateRegion().GetBox();
  if (box.IsEmpty()) box = GetClientRect();
  grid_->Paint(surface, {box.x, box.y, box.x + box.width, box.y + box.height});
  if (grid_->layout().single_column && grid_->item_count() > 0) {
    bars_.paint(surface, inside_rect(), GetClientSize().x);
    // The tracker of a dragged bar, in a halftone over what lies below.
    dc.SetBrush(wxBrush(*wxBLACK, wxBRUSHSTYLE_CROSSDIAG_HATCH));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const Rect* r : {&tracker_.column_tracker, &tracker_.row_tracker})
      if (tracker_.code != 0 && r->width() > 0) dc.DrawRectangle(r->left, r->top, r->width(), r->height());
  }
  UpdateAnnotationEdits();
}

void ItemGridWindow::UnbindItem(CKItem* item) {
  // The typed text goes with the item.
  for (std::size_t k = 0; k < bound_.size(); ++k) {
    if (item != nullptr && bound_[k] != item) continue;
    bound_[k] = nullptr;
    annotations_[k]->ChangeValue("");
  }
}

std::string ItemGridWindow::annotation_text(std::size_t k) {
  // Whole: the edit holds what the user typed to its limit, and a longer annotation a host gave as it was.
  return annotations_[k]->GetValue().ToStdString(wxConvUTF8);
}

bool ItemGridWindow::CommitAnnotations() {
  // Every bound edit is asked, none skipped after a change.
  bool changed = false;
  for (std::size_t i = 0; i < bound_.size(); ++i)
    if (bound_[i] != nullptr) changed |= CommitAnnotation(*bound_[i], annotation_text(i));
  return changed;
}

void ItemGridWindow::SaveAnnotations() {
  if (CommitAnnotations())
    SaveGalleryOrSay(ui_, gallery::g_pGalleryDoc ? gallery::g_pGalleryDoc->GetCurrentGallery() : nullptr,
                     grid_->folder());
}

void ItemGridWindow::UpdateAnnotationEdits() {
  if (annotations_.empty()) return;
  const GridLayout& g = grid_->layout();
  CKItemArray* items = grid_->items();
  const int n = grid_->item_count();
  int w = 0, h = 0;
  GetClientSize(&w, &h);
  const int left = bars_.columns[0].current + bars_.gap;
  const int row_h = bars_.rows[0].current;
  for (int k = 0; k < kAnnotationEdits; ++k) {
    const int index = g.first_item + k;
    wxTextCtrl* a = annotations_[static_cast<std::size_t>(k)];
    if (items == nullptr || k >= g.visible_rows || index >= n) {
      if (bound_[static_cast<std::size_t>(k)] != nullptr)
        CommitAnnotation(*bound_[static_cast<std::size_t>(k)], annotation_text(static_cast<std::size_t>(k)));
      bound_[static_cast<std::size_t>(k)] = nullptr;
      a->Hide();
      continue;
    }
    CKItem* item = (*items)[static_cast<std::size_t>(index)];
    if (bound_[static_cast<std::size_t>(k)] != item) {
      if (CKItem* old = bound_[static_cast<std::size_t>(k)])
        CommitAnnotation(*old, annotation_text(static_cast<std::size_t>(k)));
      bound_[static_cast<std::size_t>(k)] = item;
      a->ChangeValue(wxString::FromUTF8(LoadAnnotation(*item).c_str()));
    }
    const int top = k * (row_h + 3);
    a->SetSize(left + 4 + 1, top + 4 + 1, std::max(bars_.columns[1].current - 8, 10), std::max(row_h - 8, 10));
    a->Show();
  }
}

Rect ItemGridWindow::inside_rect() {
  const wxSize size = GetClientSize();
  return {0, 0, size.x, size.y};
}

void ItemGridWindow::ApplyBars(int code) {
  if (!grid_->layout().single_column) return;
  GridLayout& g = grid_->layout();
  if (code == 8) {
    // The sizes follow the grid's cell and row gap, the gap never so small that the next bar covers the
    // cell's name; the first column keeps room for the cell.
    g.row_gap = std::max(g.row_gap, EditorBars::row_minimum(g) + bars_.gap - g.cell_height);
    for (PaneSize& r : bars_.rows) r.min = r.ideal = r.current = g.cell_height + g.row_gap - bars_.gap;
    bars_.columns[0].min = g.left_margin + g.cell_width;
  }
  const Rect inside = inside_rect();
  bars_.recalc(code, inside.width(), inside.height(), g);
  Refresh(false);
}

void ItemGridWindow::OnSize(wxSizeEvent& e) {
  e.Skip();
  if (grid_->layout().single_column) {
    if (!IsShown() || GetClientSize().x <= 0 || GetClientSize().y <= 0) return;
    // Typed annotations reach their items (and the file) before the rows move.
    SaveAnnotations();
    // The bars set the row gap the cells are laid out with.
    ApplyBars(8);
    grid_->Resize();
    UpdateAnnotationEdits();
    return;
  }
  grid_->Resize();
}

void ItemGridWindow::OnMotion(wxMouseEvent& e) {
  e.Skip();
  if (!grid_->layout().single_column) return;
  if (tracker_.code != 0) {
    if (!HasCapture()) {
      tracker_ = {};
      Refresh(false);
      return;
    }
    EditorBars::move_tracker(tracker_, e.GetX(), e.GetY());
    Refresh(false);
    return;
  }
  if (grid_->item_count() == 0) return;
  const int code = bars_.hit_test(e.GetX(), e.GetY());
  SetCursor(wxCursor(code >= 301   ? wxCURSOR_SIZING
                     : code >= 201 ? wxCURSOR_SIZEWE
                     : code >= 101 ? wxCURSOR_SIZENS
                                   : wxCURSOR_ARROW));
}

void ItemGridWindow::StopTracking(bool apply) {
  if (tracker_.code == 0) return;
  const BarTracker t = tracker_;
  tracker_ = {};
  if (HasCapture()) ReleaseMouse();
  if (apply) {
    bars_.drop(t, grid_->layout());
    const Rect inside = inside_rect();
    bars_.recalc(0, inside.width(), inside.height(), grid_->layout());
  }
  grid_->LayoutItems();
  UpdateAnnotationEdits();
  Refresh(false);
}

void ItemGridWindow::OnMouseUp(wxMouseEvent& e) {
  if (tracker_.code == 0) return;
  EditorBars::move_tracker(tracker_, e.GetX(), e.GetY());
  StopTracking(true);
}

void ItemGridWindow::OnMouseDown(wxMouseEvent& e) {
  SetFocus();
  if (grid_->layout().single_column && grid_->item_count() > 0) {
    if (tracker_.code != 0) return;
    if (const int code = bars_.hit_test(e.GetX(), e.GetY()); code != 0) {
      tracker_ = bars_.start_tracking(code, inside_rect(), e.GetX(), e.GetY());
      CaptureMouse();
      Refresh(false);
      Update();
      return;
    }
    // Points in the annotation column belong to the edit boxes.
    if (e.GetX() >= bars_.columns[0].current + bars_.gap) return;
  }
  // The toolkit's drag, begun at the press, keeps the second press of a double click to itself: a
  // second press on the same cell within the double-click time is taken as one.
  const wxLongLong now = wxGetLocalTimeMillis();
  const int hit = grid_->layout().hit_test(grid_->item_count(), e.GetX(), e.GetY());
  const long limit = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this), 200);
  if (hit >= 0 && hit == last_press_hit_ && (now - last_press_time_).GetValue() <= limit) {
    last_press_hit_ = -1;
    double_clicked_ = now;
    grid_->DoubleClick(e.GetX(), e.GetY());
    Reactivate();
    return;
  }
  last_press_hit_ = hit;
  last_press_time_ = now;
  grid_->PressItem(e.GetX(), e.GetY(), {e.ShiftDown(), e.ControlDown()});
}

void ItemGridWindow::OnRightDown(wxMouseEvent& e) {
  SetFocus();
  if (!grid_->PressItem(e.GetX(), e.GetY(), {e.ShiftDown(), e.ControlDown()})) ShowItemMenu();
}

void ItemGridWindow::ShowItemMenu() {
  grid_->CommitNameEdit();
  wxMenu menu;
  for (const text::MenuText& entry : text::kItemMenu)
    menu.Append(ToolkitCommandId(entry.command), wxString::FromUTF8(entry.text));
  CKFolder* folder = grid_->folder();
  const auto& sel = grid_->selection();
  menu.Enable(ToolkitCommandId(kCmdDeleteItems),
              !sel.empty() && folder != nullptr && folder->CanMatchTrusty(kTrustDeleteItems));
  menu.Enable(ToolkitCommandId(kCmdEditItem), sel.size() == 1);
  menu.Enable(ToolkitCommandId(kCmdProperties), sel.size() == 1);
  CKItem* single =
      sel.size() == 1 && grid_->items() ? (*grid_->items())[static_cast<std::size_t>(sel.front())] : nullptr;
  CallHost(kTwItemMenu, reinterpret_cast<std::uintptr_t>(&menu), reinterpret_cast<std::intptr_t>(folder), single);
  // Entries the host added for the grid's own commands show their state.
  for (int command : {kCmdAnimateAll, kCmdAnimateSelected}) {
    wxMenuItem* entry = menu.FindItem(ToolkitCommandId(command));
    if (entry == nullptr) continue;
    const CommandState state = GridCommandState(command);
    entry->Enable(state.enabled);
    if (entry->IsCheckable()) entry->Check(state.checked);
  }
  PopupMenu(&menu);
}

void ItemGridWindow::OnMenu(wxCommandEvent& e) {
  CKFolder* folder = grid_->folder();
  const auto& sel = grid_->selection();
  CKItem* single = sel.size() == 1 && grid_->items() && sel.front() < grid_->item_count()
                       ? (*grid_->items())[static_cast<std::size_t>(sel.front())]
                       : nullptr;
  CKGallery* gallery = folder != nullptr ? folder->GetRoot() : nullptr;
  const int id = CommandIdOf(e.GetId());
  switch (id) {
    case kCmdDeleteItems: grid_->DeleteCommand(); break;
    case kCmdEditItem:
      if (single != nullptr) single->OnItemEdit(gallery, folder);
      Reactivate();
      break;
    case kCmdProperties:
      if (single != nullptr && single->OnItemShowInfo(gallery, folder)) {
        SaveGalleryOrSay(ui_, gallery, nullptr);
        if (gallery::g_pGalleryDoc && gallery::g_pGalleryDoc->GetCurrentGallery() == gallery)
          gallery::g_pGalleryDoc->UpdateAllViews(kHintContentChanged);
      }
      Reactivate();
      break;
    case kCmdFindAction:
      if (single != nullptr) single->OnItemFind(gallery, folder);
      break;
    default:
      if (id >= kFirstHostItemCommand && id <= kLastHostItemCommand) {
        wxBusyCursor wait;
        CallHost(kTwItemCommand, static_cast<std::uintptr_t>(id), reinterpret_cast<std::intptr_t>(folder), single);
      } else if (frame_command) {
        frame_command(id);
      }
  }
}

void ItemGridWindow::OnDoubleClick(wxMouseEvent& e) {
  // Taken already by the press that made it.
  if ((wxGetLocalTimeMillis() - double_clicked_).GetValue() < 1000) return;
  grid_->DoubleClick(e.GetX(), e.GetY());
  Reactivate();
}

void ItemGridWindow::Reactivate() {
  // The host's item action may have brought a window of its own to the front.
  if (wxWindow* top = wxGetTopLevelParent(this)) top->Raise();
}

void ItemGridWindow::OnScroll(wxScrollWinEvent& e) {
  const wxEventType t = e.GetEventType();
  ScrollCode code = ScrollCode::ThumbTrack;
  if (t == wxEVT_SCROLLWIN_TOP) code = ScrollCode::Top;
  else if (t == wxEVT_SCROLLWIN_BOTTOM) code = ScrollCode::Bottom;
  else if (t == wxEVT_SCROLLWIN_LINEUP) code = ScrollCode::LineUp;
  else if (t == wxEVT_SCROLLWIN_LINEDOWN) code = ScrollCode::LineDown;
  else if (t == wxEVT_SCROLLWIN_PAGEUP) code = ScrollCode::PageUp;
  else if (t == wxEVT_SCROLLWIN_PAGEDOWN) code = ScrollCode::PageDown;
  else if (t == wxEVT_SCROLLWIN_THUMBRELEASE) code = ScrollCode::ThumbPosition;
  // A click in the trough glides the thumb to the pointer once the button is up, told as thumb tracking
  // with no release after it: the rows follow the glide. A thumb held by the pointer waits for its release.
  else if (t == wxEVT_SCROLLWIN_THUMBTRACK && !wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
    code = ScrollCode::ThumbPosition;
  grid_->Scroll(code, e.GetPosition());
}

void ItemGridWindow::OnKey(wxKeyEvent& e) {
  if (e.GetKeyCode() == WXK_DELETE && !grid_->selection().empty()) {
    grid_->DeleteCommand();
    return;
  }
  e.Skip();
}

void ItemGridWindow::OnTimer(wxTimerEvent&) {
  wxClientDC dc(this);
  WxDrawSurface surface(dc);
  grid_->OnTimer(surface);
}

void ItemGridWindow::ImportFiles(const wxArrayString& files) {
  CKFolder* folder = grid_->folder();
  if (folder == nullptr) return;
  std::vector<std::string> names;
  for (const wxString& file : files) names.push_back(file.ToStdString(wxConvUTF8));
  const int accepted = ImportDroppedFiles(names, folder, ui_);
  if (CKGalleryDoc* doc = gallery::g_pGalleryDoc) doc->UpdateAllViews(kHintItemsAdded);
  grid_->SelectLast(accepted);
}

bool ItemGridWindow::DragDetect() {
  // The toolkit's drag takes the pointer at once, so it begins only once the pointer moved far enough
  // with the button held; a release first (a click, half a double click) is no drag. The pointer is
  // asked directly, without handling events, so that the drag still starts from this press.
  const wxPoint start = wxGetMousePosition();
  const int dx = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), 1);
  const int dy = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 1);
  for (;;) {
    const wxMouseState state = wxGetMouseState();
    if (!state.LeftIsDown()) return false;
    const wxPoint now = state.GetPosition();
    if (std::abs(now.x - start.x) > dx || std::abs(now.y - start.y) > dy) return true;
    wxMilliSleep(5);
  }
}

bool ItemGridWindow::StartDrag(int) {
  CKFolder* folder = grid_->folder();
  CKGalleryDoc* doc = gallery::g_pGalleryDoc;
  // The press's selection is on the screen before the pointer is watched without handling events: the
  // drag takes what the user sees selected.
  Update();
  if (folder == nullptr || doc == nullptr || !DragDetect()) return false;
  const std::vector<int> kept = grid_->selection();
  const std::string app = application_name();
  // Typed annotations travel with their items.
  SaveAnnotations();
  // Found again by its path whenever it is needed: an announcement handled in the drag's loop may have
  // reloaded the gallery.
  CKGallery* gallery = doc->GetCurrentGallery();
  const std::string path = GenerateFolderPath2(folder);
  auto still_there = [doc, gallery, path] { return FolderStillThere(*doc, gallery, path); };
  auto render = [still_there, kept, app](TreasureFormat f) {
    CKFolder* now = still_there();
    return now != nullptr ? RenderTreasureFormat(*now, kept, f, app) : std::vector<std::uint8_t>();
  };
  const std::vector<std::uint8_t> header = render(TreasureFormat::Header);
  if (header.empty()) return false;
  TreasureDataObject data(render);
  own_drag_ = true;
  own_drop_ = false;
  set_local_drag_header(&header);
  wxDropSource source(data, this);
  source.DoDragDrop(wxDrag_AllowMove);
  set_local_drag_header(nullptr);
  own_drag_ = false;
  // A drop took place when the items were reordered here or a target took them; a target that only read
  // the header while the drag ran took nothing.
  const bool dropped = own_drop_ || data.payload_taken();
  if (!dropped) return false;
  folder = still_there();
  if (folder == nullptr) return true;
  // A move takes the items out of here, unless this folder may not lose items: then they were copied.
  // Only a target of this process can say it moved them; what another process took is a copy.
  if (local_drop_moved() && folder->CanMatchTrusty(kTrustDeleteItems)) {
    CKItemArray* items = folder->GetItemArray();
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const std::size_t at = static_cast<std::size_t>(kept[k]) - k;
      if (at >= items->size()) break;
      CKItem* item = (*items)[at];
      item->DeleteIStream();
      if (gallery::g_itemAboutToBeDeleted) gallery::g_itemAboutToBeDeleted(item);
      items->erase(items->begin() + static_cast<std::ptrdiff_t>(at));
      delete item;
    }
    if (grid_->folder() == folder) grid_->selection().clear();
    // The folder's record must stop naming the streams just destroyed.
    SaveGalleryOrSay(ui_, folder->GetRoot(), folder);
    if (gallery::g_pGalleryDoc != nullptr) gallery::g_pGalleryDoc->UpdateAllViews(kHintContentChanged);
  }
  folder->CloseStorage(1);
  Refresh(false);
  return true;
}

}  // namespace treasure
