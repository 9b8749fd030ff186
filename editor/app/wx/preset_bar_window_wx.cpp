#include "editor/app/wx/preset_bar_window_wx.h"

#include "editor/app/wx/document_tabs_wx.h"

#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/mdi.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <algorithm>
#include <optional>

#include "platform/win/scroll_bars_wx.h"

namespace editor::wxui {

namespace {

CPresetBar* g_current = nullptr;

wxRect to_wx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
RECT to_rect(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void place(wxWindow* w, const RECT& r) {
  if (w == nullptr) return;
  w->Show(!empty(r));
  if (!empty(r)) w->SetSize(to_wx(r));
}

}  // namespace

CFolderTree::CFolderTree(wxWindow* parent, wxWindow* focusTarget)
    : wxTreeCtrl(parent, presets::kFolderTreeId, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN),
      focusTarget_(focusTarget) {
  AddRoot("");
  for (const presets::FolderTreeEntry& e : presets::kFolderTree)
    AddItem(e.stringId, e.text, e.parentStringId, e.folderIndex);
  for (const Entry& e : entries_)
    if (e.folder < 0) Expand(e.item);
  // At the bar's default height the tree shows a few of its rows: a scroll bar that stays on screen says
  // there are more, and a narrower indent keeps the labels whole in the default width.
  baseFont_ = GetFont();
  SetIndent(static_cast<unsigned>(GetCharWidth()));
  SetSpacing(2);
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
  platform::win::KeepScrollBarsBeside(*this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    CallAfter([this] {
      if (focusTarget_ != nullptr) focusTarget_->SetFocus();
    });
  });
}

bool CFolderTree::AddItem(int stringId, const char* text, int parentStringId, int folder) {
  wxTreeItemId parent = GetRootItem();
  if (parentStringId != 0) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.stringId == parentStringId; });
    if (it == entries_.end()) return false;
    parent = it->item;
  }
  entries_.push_back({stringId, folder, AppendItem(parent, wxString::FromUTF8(text))});
  return true;
}

void CFolderTree::FitLabels(int width) {
  if (width <= 0 || width == fittedWidth_) return;
  fittedWidth_ = width;
  const int room = GetClientSize().x > 0 ? width - (GetSize().x - GetClientSize().x) : width;
  // The largest size from the interface font's down to 7 points at which every label ends inside the tree.
  wxFont font = baseFont_;
  for (int points = baseFont_.GetPointSize(); points >= 7; --points) {
    font.SetPointSize(points);
    bool fits = true;
    for (const Entry& e : entries_) {
      wxRect r;
      if (!GetBoundingRect(e.item, r, true)) continue;
      if (r.x + text_width(GetItemText(e.item), font) + 2 > room) {
        fits = false;
        break;
      }
    }
    if (fits || points == 7) break;
  }
  if (font != GetFont()) SetFont(font);
}

int CFolderTree::text_width(const wxString& text, const wxFont& font) const {
  int w = 0, h = 0;
  GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
  return w;
}

int CFolderTree::FolderOfItem(const wxTreeItemId& item) const {
  for (const Entry& e : entries_)
    if (e.item == item) return e.folder;
  return -1;
}

wxTreeItemId CFolderTree::ItemOfFolder(int folder) const {
  for (const Entry& e : entries_)
    if (e.folder == folder) return e.item;
  return wxTreeItemId();
}

CPresetBar::CPresetBar(wxWindow* frame, AppState& app, engine::ProgressStatusBar& status)
    : wxWindow(frame, presets::kPresetBarId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      app_(app),
      settings_(presets::LoadPresetBarSettings(app.profile)) {
  panel_ = new CThumbPanelWindow(this, app_, status);
  tree_ = new CFolderTree(this, panel_);
  treeSplitter_ = new CSplitterBar(this, presets::kTreeSplitterId, true);
  heightSplitter_ = new CSplitterBar(this, presets::kHeightSplitterId, false);
  tree_->SelectItem(tree_->ItemOfFolder(0));
  tree_->EnsureVisible(tree_->ItemOfFolder(0));
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CPresetBar::on_tree_selection, this);
  SetMinSize(wxSize(presets::kMinBarWidth, presets::kMinBarHeight));
  SetInitialSize(wxSize(settings_.presetCX, settings_.presetCY));
  Bind(wxEVT_SIZE, &CPresetBar::on_size, this);
  Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
    RecalcLayout();
    e.Skip();
  });
  g_current = this;
}

CPresetBar::~CPresetBar() {
  presets::SavePresetBarSettings(app_.profile, settings_);
  if (g_current == this) g_current = nullptr;
}

CPresetBar* CPresetBar::Current() { return g_current; }

wxAuiManager* CPresetBar::manager() { return wxAuiManager::GetManager(this); }

presets::BarDock CPresetBar::Dock() const {
  wxAuiManager* m = wxAuiManager::GetManager(const_cast<CPresetBar*>(this));
  if (m == nullptr) return presets::BarDock::Top;
  const wxAuiPaneInfo& p = m->GetPane(const_cast<CPresetBar*>(this));
  if (!p.IsOk() || p.IsFloating()) return p.IsOk() ? presets::BarDock::Floating : presets::BarDock::Top;
  switch (p.dock_direction) {
    case wxAUI_DOCK_BOTTOM: return presets::BarDock::Bottom;
    case wxAUI_DOCK_LEFT: return presets::BarDock::Left;
    case wxAUI_DOCK_RIGHT: return presets::BarDock::Right;
    default: return presets::BarDock::Top;
  }
}

void CPresetBar::SetAttribPage(wxWindow* page) {
  page_ = page;
  if (page_ != nullptr && page_->GetParent() != this) page_->Reparent(this);
  resize_pane();
}

void CPresetBar::ShowAttribPage(bool show) {
  settings_.attribHide = !show;
  resize_pane();
}

int CPresetBar::page_extra() const { return AttribPageShown() ? page_->GetBestSize().y + 4 : 0; }

RECT CPresetBar::shelf_rect() const {
  RECT r = to_rect(GetScreenRect());
  if (Dock() == presets::BarDock::Top) r.top += page_extra();
  else r.bottom -= page_extra();
  return r;
}

void CPresetBar::RecalcLayout() {
  const wxSize s = GetClientSize();
  if (s.x <= 0 || s.y <= 0) return;
  std::optional<std::int32_t> pageHeight;
  if (AttribPageShown()) pageHeight = page_->GetBestSize().y;
  const presets::PresetBarLayout l = presets::LayoutPresetBar(s.x, s.y, Dock(), settings_.folderCX, pageHeight);
  place(tree_, l.tree);
  tree_->FitLabels(l.tree.right - l.tree.left);
  place(treeSplitter_, l.treeSplitter);
  place(panel_, l.panel);
  place(heightSplitter_, l.heightSplitter);
  if (page_ != nullptr) place(page_, pageHeight ? l.page : RECT{});
}

presets::Size CPresetBar::CalcDynamicLayout(const presets::DynamicLayoutRequest& request) {
  return presets::CalcDynamicLayout(request, settings_);
}

wxSize CPresetBar::DockedSize() {
  presets::DynamicLayoutRequest r;
  r.dock = Dock();
  r.hostClientWidth = GetParent() != nullptr ? GetParent()->GetClientSize().x : 0;
  const wxSize s = GetSize();
  r.windowWidth = s.x;
  r.windowHeight = s.y;
  const presets::Size size = CalcDynamicLayout(r);
  int height = size.cy + page_extra();
  // Docked above or below the documents, the bar grows no further than its height splitter may drag it.
  if (r.dock == presets::BarDock::Top || r.dock == presets::BarDock::Bottom)
    height = std::min(height, presets::LargestDockedBarHeight(s.y, documents_area()));
  return wxSize(size.cx, height);
}

void CPresetBar::on_size(wxSizeEvent& event) {
  const wxSize s = GetSize();
  if (s.x > 0 && s.y > 0 && !resizing_) {
    const presets::BarDock dock = Dock();
    const bool docked = dock == presets::BarDock::Top || dock == presets::BarDock::Bottom;
    if (docked && presets::DocumentsSqueezed(documents_area())) {
      // A frame grown smaller (the window manager's frame put around it) squeezes the bar over the
      // documents: not the user's size. The bar keeps its sizes and gives the documents their room back.
      CallAfter([this] { resize_pane(); });
    } else {
      // The docking manager's own resizing (its sash, a floating frame's border) is the user's size too.
      if (dock == presets::BarDock::Floating) settings_.presetCX = std::max(s.x, presets::kMinBarWidth);
      if (dock != presets::BarDock::Left && dock != presets::BarDock::Right)
        settings_.presetCY = std::max(s.y - page_extra(), presets::kMinBarHeight);
    }
  }
  RecalcLayout();
  event.Skip();
}

void CPresetBar::on_tree_selection(wxTreeEvent& event) {
  const int folder = tree_->FolderOfItem(event.GetItem());
  if (folder < 0) return;
  panel_->logic().SelectFolder(folder);
  if (folderListener_) folderListener_(folder);
}

RECT CPresetBar::documents_area(bool on_screen) const {
  // The multiple-document client without its row of tabs, which must stay whole too (a squeezed row is a
  // toolkit error); else the frame's client area. The row is taken off the side the bar measures from, and
  // a client lower than its row has a negative height.
  wxWindow* frame = wxGetTopLevelParent(const_cast<CPresetBar*>(this));
  if (frame == nullptr) return RECT{};
  auto* mdi = dynamic_cast<wxMDIParentFrame*>(frame);
  const wxWindow* client = mdi != nullptr ? mdi->GetClientWindow() : nullptr;
  wxRect area = client != nullptr ? client->GetRect() : wxRect(wxPoint(0, 0), frame->GetClientSize());
  if (on_screen) area.SetPosition(frame->ClientToScreen(area.GetPosition()));
  RECT r = to_rect(area);
  if (client != nullptr) {
    if (Dock() == presets::BarDock::Top) r.bottom -= DocumentTabRowHeight();
    else r.top += DocumentTabRowHeight();
  }
  return r;
}

presets::DragLimits CPresetBar::OnSplitterBegin(int id) {
  const wxRect bar = GetScreenRect();
  if (id == presets::kTreeSplitterId) return presets::TreeSplitterLimits(tree_->GetScreenRect().x, bar.GetRight() + 1);
  return presets::HeightSplitterLimits(Dock() == presets::BarDock::Top, shelf_rect(), documents_area(true));
}

void CPresetBar::OnSplitterEnd(int id, int position) {
  if (id == presets::kTreeSplitterId) {
    settings_.folderCX = presets::TreeWidthAt(position, tree_->GetScreenRect().x);
    RecalcLayout();
    return;
  }
  settings_.presetCY =
      std::max(presets::BarHeightAt(Dock() == presets::BarDock::Top, position, shelf_rect()), presets::kMinBarHeight);
  resize_pane();
}

void CPresetBar::resize_pane() {
  wxAuiManager* m = manager();
  if (m == nullptr) {
    SetSize(wxSize(GetSize().x, settings_.presetCY + page_extra()));
    return;
  }
  wxAuiPaneInfo& p = m->GetPane(this);
  if (!p.IsOk()) return;
  p.MinSize(presets::kMinBarWidth, presets::kMinBarHeight + page_extra());
  // A docked pane keeps its dock's size; a fixed pane's dock takes the pane's size, once, then it is
  // resizable again.
  resizing_ = true;
  p.BestSize(DockedSize()).Fixed();
  m->Update();
  p.Resizable();
  m->Update();
  resizing_ = false;
  RecalcLayout();
}

// The tracking band of a splitter being dragged: a window of its own above every other, since the height
// splitter's band reaches over the documents, drawn as a drag rectangle (a halftone with 2-pixel edges; the
// band is 4 pixels across, so all edge).
class CTrackingBand : public wxPopupWindow {
 public:
  explicit CTrackingBand(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      // Black and white pixels in turn.
      static const wxBitmap halftone = [] {
        wxImage image(2, 2);
        image.SetRGB(1, 0, 255, 255, 255);
        image.SetRGB(0, 1, 255, 255, 255);
        return wxBitmap(image);
      }();
      wxPaintDC dc(this);
      const wxSize s = GetClientSize();
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(halftone));
      dc.DrawRectangle(0, 0, s.x, s.y);
    });
  }
  void ShowAt(const wxRect& screen) {
    SetSize(screen);
    if (!IsShown()) Show();
    Refresh();
  }
};

CSplitterBar::CSplitterBar(CPresetBar* bar, int id, bool vertical)
    : wxWindow(bar, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), bar_(bar), vertical_(vertical) {
  SetCursor(wxCursor(vertical ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
  Bind(wxEVT_PAINT, &CSplitterBar::on_paint, this);
  for (const auto& t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) Bind(t, &CSplitterBar::on_mouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (drag_.Dragging()) EndDrag();
  });
}

int CSplitterBar::centre() const {
  const wxRect r = GetScreenRect();
  return vertical_ ? r.x + r.width / 2 : r.y + r.height / 2;
}

void CSplitterBar::BeginDrag() {
  const presets::DragLimits limits = bar_->OnSplitterBegin(GetId());
  drag_.Begin(centre(), limits.minimum, limits.maximum);
  if (!HasCapture()) CaptureMouse();
  show_band();
}

void CSplitterBar::DragTo(int screenPosition) {
  drag_.Move(screenPosition);
  show_band();
}

void CSplitterBar::EndDrag() {
  const int position = drag_.End();
  if (band_ != nullptr) band_->Hide();
  if (HasCapture()) ReleaseMouse();
  bar_->OnSplitterEnd(GetId(), position);
}

bool CSplitterBar::BandShown() const { return band_ != nullptr && band_->IsShown(); }

wxRect CSplitterBar::BandRect() const { return band_ != nullptr ? band_->GetScreenRect() : wxRect(); }

void CSplitterBar::show_band() {
  // Across the splitter's window, centred on the drag's position.
  const wxRect r = GetScreenRect();
  constexpr int kBand = 4;
  const int from = drag_.Position() - kBand / 2;
  if (band_ == nullptr) band_ = new CTrackingBand(this);
  band_->ShowAt(vertical_ ? wxRect(from, r.y, kBand, r.height) : wxRect(r.x, from, r.width, kBand));
}

void CSplitterBar::on_mouse(wxMouseEvent& e) {
  const wxPoint screen = ClientToScreen(e.GetPosition());
  const int along = vertical_ ? screen.x : screen.y;
  if (e.GetEventType() == wxEVT_LEFT_DOWN) BeginDrag();
  else if (e.GetEventType() == wxEVT_MOTION && drag_.Dragging()) DragTo(along);
  else if (e.GetEventType() == wxEVT_LEFT_UP && drag_.Dragging()) EndDrag();
}

void CSplitterBar::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize s = GetClientSize();
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, s.x, s.y);
  dc.SetPen(*wxWHITE_PEN);
  dc.DrawLine(0, 0, s.x, 0);
  dc.DrawLine(0, 0, 0, s.y);
  dc.SetPen(wxPen(wxColour(128, 128, 128)));
  dc.DrawLine(0, s.y - 1, s.x, s.y - 1);
  dc.DrawLine(s.x - 1, 0, s.x - 1, s.y);
  // A grip of dots in the middle, as the toolkit's sashes show, so that the band is found.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
  const int along = vertical_ ? s.y : s.x, across = vertical_ ? s.x : s.y;
  for (int i = -2; i <= 2; ++i) {
    const int a = along / 2 + i * 5 - 1, b = across / 2 - 1;
    if (vertical_) dc.DrawRectangle(b, a, 2, 2);
    else dc.DrawRectangle(a, b, 2, 2);
  }
}

void CPresetBar::KeepSizeThrough(const std::function<void()>& change) {
  resizing_ = true;
  change();
  resizing_ = false;
  resize_pane();
}

}  // namespace editor::wxui
