/*
 * Builds the Treasure window and keeps its parts in step: a tool bar, a splitter with the folder
 * tree on one side and one of two item views on the other, and the dialogs opened over them. Tool
 * clicks, accelerators and the views' own commands meet in OnCommand, which acts itself or hands
 * the host's command ranges to the tree or the item view. The settings block is loaded first in
 * the constructor, changed while the window lives, and written back in the destructor. The find
 * dialog, the covered flag and the active flag together decide which tools, tips and animations
 * are on.
 */
#include "gallery/treasure/treasure_frame_wx.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "gallery/galwin.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/item_display.h"
#include "gallery/treasure/treasure_formats.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/tw_settings.h"
#include "gallery/treasure/find_item_dialog_wx.h"
#include "gallery/treasure/folder_tree_ctrl_wx.h"
#include "gallery/treasure/font_dialog_wx.h"
#include "gallery/treasure/help_button_wx.h"
#include "gallery/treasure/item_grid_window_wx.h"
#include "gallery/treasure/message_boxes_wx.h"
#include "gallery/treasure/sort_dialog_wx.h"
#include "gallery/treasure/tool_bar_menu_wx.h"
#include "platform/win/dialog_frame_wx.h"

namespace treasure {

namespace {

// Not an owner: the constructor sets it and the destructor clears it.
TreasureFrame* g_window = nullptr;

wxString utf8(const char* s) { return wxString::FromUTF8(s); }

// The two halves of a tool bar text: the tip and the prompt.
wxString tip_part(const char* text, int part) {
  // The cut is at the first newline: "Trier\nTrier" gives "Trier" for either part. A text without
  // a newline is all tip and has an empty prompt.
  const wxString all = utf8(text);
  return part == 0 ? all.BeforeFirst('\n') : all.AfterFirst('\n');
}

// Pairs a command with its two-part text. The constructor uses the table to add the tools and
// ShowToolTips uses it to set or blank their tips, so a tool missing here would not be added at
// all.
struct Tool {
  int id;
  const char* text;
};
constexpr Tool kTools[] = {{kCmdItemMenu, text::kTipItemMenu},
                           {kCmdFind, text::kTipFind},
                           {kCmdSort, text::kTipSort},
                           {kCmdModeSwitch, text::kTipModeSwitch}};

// The Sort button's own picture (the desktop's sort and arrow icons are grey symbolic ones, which read as
// a disabled button): bars growing shorter, and an arrow down beside them.
constexpr const char* kSortArt = "treasure-sort";
constexpr const char* kSortSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<path stroke='#303030' stroke-width='1.8' stroke-linecap='round' fill='none' d='M8 3h6.5M8 7.5h4.5M8 12h2.5'/>"
    "<path stroke='#1f63d6' stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round' fill='none' "
    "d='M3.5 2v11.5M1 11l2.5 2.5L6 11'/></svg>";

// kSortArt is an id of this file and is answered from the SVG above; other ids go to the art
// provider.
wxBitmapBundle tool_picture(const wxArtID& art, const wxSize& size) {
  if (art == kSortArt) return wxBitmapBundle::FromSVG(kSortSvg, size);
  return wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, size);
}

}  // namespace

TreasureFrame* treasure_window() { return g_window; }

// Asked again at load and at save, so the application name must not change while the window is
// open, or the settings would be read from one section and written to another.
std::string settings_section() { return application_name(); }

// The order of the steps matters: settings before the views that take their font, tool bar and
// views before AddView and SwitchMode, which reach into them.
TreasureFrame::TreasureFrame(wxWindow* parent, const wxString& title, CKGalleryDoc& doc)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(600, 400),
              wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | (parent ? wxFRAME_FLOAT_ON_PARENT : 0)),
      doc_(doc) {
  LoadTwSettings(settings_section());
  VaultrySettings& s = tw_settings().block;
  display().set_flags_from(s.show_border != 0, s.show_name != 0);
  display().set_size_index(s.size_index);
  // The interface font at 11 pixels: the gallery choice's font, and the item font until one is saved.
  LOGFONTA ui_font = interface_font();
  // A negative lfHeight means character height rather than cell height, so -11 asks for 11 pixels.
  ui_font.lfHeight = -11;
  // Height 0 stands for "no font saved". The default is then copied into the settings block too,
  // so that Preferences starts from it and the next save writes it.
  if (s.font.lfHeight != 0) {
    item_font_ = FontFromLogFont(s.font);
    font_height_ = s.font.lfHeight;
  } else {
    item_font_ = FontFromLogFont(ui_font);
    font_height_ = -11;
    s.font = ui_font;
  }
  SetMinSize(wxSize(80, 80));

  wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, kToolBarId);
  galleries_ = new wxChoice(bar, kGalleryCombo, wxDefaultPosition, wxSize(140, -1));
  galleries_->SetFont(FontFromLogFont(ui_font));
  bar->AddControl(galleries_);
  bar->AddSeparator();
  const wxSize icon(16, 15);
  // Takes both texts from kTools by id; the caller gives only the picture and the kind.
  auto add_tool = [&](int id, const wxArtID& art, wxItemKind kind) {
    for (const Tool& t : kTools)
      if (t.id == id)
        bar->AddTool(id, "", tool_picture(art, icon), wxNullBitmap, kind, tip_part(t.text, 0), tip_part(t.text, 1));
  };
  add_tool(kCmdItemMenu, wxART_LIST_VIEW, wxITEM_NORMAL);
  bar->AddSeparator();
  add_tool(kCmdFind, wxART_FIND, wxITEM_CHECK);
  add_tool(kCmdSort, kSortArt, wxITEM_NORMAL);
  add_tool(kCmdModeSwitch, wxART_REPORT_VIEW, wxITEM_CHECK);
  bar->Realize();
  // The bar's prompts go to the host's message bar; a host without one gets this window's own.
  if (prompt_frame() == this) CreateStatusBar(1);
  // A right click on the bar is the host's to answer (a menu of its own).
  OnToolBarContextMenu(bar, [](const wxPoint& at) {
    // The point lives on the stack and its address travels as an integer, so it is valid only
    // until this handler returns.
    POINT pt{at.x, at.y};
    CallHost(kTwToolBarMenu, 0, reinterpret_cast<std::intptr_t>(&pt));
  });

  // Set before the children are made, so treasure_window() already answers while they are being
  // constructed.
  g_window = this;
  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  splitter_->SetMinimumPaneSize(kMinTreeWidth);
  editor_ = new ItemGridWindow(splitter_, doc_, *this, true);
  // Both item views are children of the splitter, which shows just one of them beside the tree;
  // the editor stays hidden until SwitchMode swaps it in.
  editor_->Hide();
  grid_ = new ItemGridWindow(splitter_, doc_, *this, false);
  tree_ = new FolderTreeCtrl(splitter_, doc_, *this);
  for (ItemGridWindow* v : {grid_, editor_}) {
    v->SetItemFont(item_font_, font_height_);
    // A view's command is turned into the same menu event as a tool click. ToolkitCommandId maps
    // the id here and CommandIdOf maps it back in OnCommand.
    v->frame_command = [this](int id) {
      wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(id));
      OnCommand(e);
    };
  }
  // Preferences is the one command taken from the tree here, and not while the find dialog is
  // open.
  tree_->forward_command = [this](int id) {
    if (id == kCmdPreferences && find_ == nullptr) Preferences();
  };
  // item_view() is evaluated at each call, so the selection lands in the view of the current mode.
  tree_->select_new_items = [this](int n) { item_view()->grid().SelectLast(n); };
  // A view of another kind taking over: the item selection goes.
  tree_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // OnCommand reads this to choose between the tree's menu and the item menu. It outlasts the
    // focus, which may have moved on by the time the tool is clicked.
    active_view_ = tree_;
    for (ItemGridWindow* v : {grid_, editor_}) v->grid().LoseSelection();
  });
  for (ItemGridWindow* v : {grid_, editor_})
    v->Bind(wxEVT_SET_FOCUS, [this, v](wxFocusEvent& e) {
      e.Skip();
      active_view_ = v;
    });
  splitter_->SplitVertically(tree_, grid_, 150);
  // A window manager sizes the frame after it is shown, sometimes through a tiny first size that clamps the
  // sash: the host's tree width comes back with every size that can hold it, until the user moves the sash.
  splitter_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // With a wanted width of 150 and a minimum pane of 30, the splitter must be wider than 180
    // before the sash is restored; a smaller size would clamp it again.
    if (wanted_tree_width_ >= 0 && e.GetSize().GetWidth() > wanted_tree_width_ + kMinTreeWidth)
      CallAfter([this] {
        // Tested a second time because the call is deferred: the user may have dragged the sash in
        // between, which sets the wish to -1.
        if (wanted_tree_width_ >= 0) splitter_->SetSashPosition(wanted_tree_width_);
      });
  });
  // Only a drag sends "changing"; the splitter's own clamping on a small size sends "changed" alone.
  splitter_->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& e) {
    e.Skip();
    wanted_tree_width_ = -1;
  });
  // From here on the document's hints reach OnUpdate, which refills the gallery choice, so that
  // control has to exist by now.
  doc_.AddView(this);
  FillGalleryChoice();
  galleries_->SetToolTip(tip_part(text::kTipGalleries, 0));
  tree_->tree().RebuildTree();
  for (ItemGridWindow* v : {grid_, editor_}) v->grid().OnUpdate(kHintCurrentFolderSet, 0);
  // SwitchMode toggles, and editor_mode_ starts false, so a single call restores the saved editor
  // mode.
  if (s.editor_mode == 1) SwitchMode();

  galleries_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    // The gallery left is saved first; when that fails the choice stays on it.
    if (e.GetSelection() != wxNOT_FOUND && !ReportedSave(*this, [&] { doc_.ChangeGallery(e.GetSelection(), 64); }))
      FillGalleryChoice();
  });
  // Tab cycles the focus: gallery choice, folder tree, item pane.
  wxAcceleratorEntry tab(wxACCEL_NORMAL, WXK_TAB, ToolkitCommandId(kCmdFocusCycle));
  SetAcceleratorTable(wxAcceleratorTable(1, &tab));
  // F1: the window's own help context.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    // Plain F1 is consumed here. Other keys, and F1 with a modifier, must be skipped, or the
    // focused control would never get them.
    if (e.GetKeyCode() == WXK_F1 && !e.HasAnyModifiers()) ShowHelp(kHelpContextFrame);
    else e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &TreasureFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &TreasureFrame::OnActivate, this);
  Bind(wxEVT_TOOL, &TreasureFrame::OnCommand, this);
  Bind(wxEVT_MENU, &TreasureFrame::OnCommand, this);
}

// The settings are saved first, while the splitter still exists to give its sash position: child
// windows are destroyed by the base class after this body. Leaving the document's views keeps
// later hints from reaching a dead frame.
TreasureFrame::~TreasureFrame() {
  SaveSettings();
  doc_.RemoveView(this);
  if (g_window == this) g_window = nullptr;
}

// The font is not collected here, because the constructor and Preferences already keep it current
// in the block.
void TreasureFrame::SaveSettings() {
  VaultrySettings& s = tw_settings().block;
  s.editor_mode = editor_mode_ ? 1 : 0;
  s.show_border = display().borders_shown() ? 1 : 0;
  s.show_name = display().names_shown() ? 1 : 0;
  s.size_index = display().size_index;
  const wxRect r = GetScreenRect();
  // GetRight and GetBottom name the last pixel inside, so 1 is added to store exclusive edges: x
  // 100 and width 600 give GetRight 699 and a stored 700.
  s.rect[0] = r.x, s.rect[1] = r.y, s.rect[2] = r.GetRight() + 1, s.rect[3] = r.GetBottom() + 1;
  s.tree_width = TreeWidth();
  SaveTwSettings(settings_section());
}

// Rebuilds the list from the document and selects the current gallery by pointer, falling back to
// the first entry. SetSelection sends no choice event, so this never triggers a gallery change
// itself.
void TreasureFrame::FillGalleryChoice() {
  galleries_->Clear();
  int current = 0;
  const auto& list = doc_.galleries();
  for (std::size_t i = 0; i < list.size(); ++i) {
    galleries_->Append(wxString::FromUTF8(list[i]->GetFolderName().c_str()));
    if (list[i] == doc_.GetCurrentGallery()) current = static_cast<int>(i);
  }
  if (!list.empty()) galleries_->SetSelection(current);
}

void TreasureFrame::OnUpdate(long hint, std::intptr_t) {
  if (hint == kHintCurrentGallerySet || hint == kHintEnsureVisible || hint == kHintRedraw) FillGalleryChoice();
}

wxFrame* TreasureFrame::prompt_frame() {
  // Null without a parent, and also when the parent's top-level window is not a wxFrame, such as a
  // dialog.
  wxFrame* host = GetParent() != nullptr ? wxDynamicCast(wxGetTopLevelParent(GetParent()), wxFrame) : nullptr;
  return host != nullptr && host->GetStatusBar() != nullptr ? host : this;
}

void TreasureFrame::DoGiveHelp(const wxString& text, bool show) {
  // The base version is named explicitly: a virtual call on this frame would come straight back
  // here without end.
  if (wxFrame* f = prompt_frame(); f != this) f->DoGiveHelp(text, show);
  else wxFrame::DoGiveHelp(text, show);
}

void TreasureFrame::ShowToolStates() {
  wxToolBar* bar = GetToolBar();
  bar->ToggleTool(kCmdFind, find_ != nullptr);
  bar->ToggleTool(kCmdModeSwitch, editor_mode_);
  bar->EnableTool(kCmdModeSwitch, find_ == nullptr);
}

// Widths under the minimum are raised, so 10 becomes 30. The value is also remembered for the
// splitter's size handler, which applies it again until the user drags the sash.
void TreasureFrame::SetTreeWidth(int width) {
  wanted_tree_width_ = std::max(width, kMinTreeWidth);
  Layout();
  splitter_->SetSashPosition(wanted_tree_width_);
}

int TreasureFrame::TreeWidth() const { return splitter_->GetSashPosition(); }

// Both views are told, the hidden one too, so that it has the right cell size when the mode is
// switched.
void TreasureFrame::SetThumbSizeIndex(int index) {
  display().set_size_index(index);
  for (ItemGridWindow* v : {grid_, editor_}) {
    v->grid().OnUpdate(kHintCellSize, 0);
    v->grid().RefreshItems(0);
  }
}

// item_view() follows editor_mode_, so the old view has to be fetched before the flag flips and
// the new one after it. The old view finishes its pending work and stops animating while it is
// still the current one.
void TreasureFrame::SwitchMode() {
  ItemGridWindow* old_view = item_view();
  old_view->FinishPendingWork();
  old_view->grid().UpdateAnimationTimer(false);
  editor_mode_ = !editor_mode_;
  ItemGridWindow* new_view = item_view();
  // ReplaceWindow neither destroys nor hides the old view, so it is hidden separately and stays
  // ready for the next switch.
  splitter_->ReplaceWindow(old_view, new_view);
  old_view->Hide();
  new_view->Show();
  ShowToolStates();
  doc_.UpdateAllViews(kHintModeSwitched, reinterpret_cast<std::intptr_t>(&old_view->grid()));
  new_view->grid().UpdateAnimationTimer(active_);
}

// Stores the host's wish only; ShowToolTips combines it with the dialogs now open, so enabling may
// take effect later.
void TreasureFrame::EnableToolTips(bool enable) {
  tips_enabled_ = enable;
  ShowToolTips();
}

void TreasureFrame::ShowToolTips() {
  // None while a dialog of this window's own is open: the tip of the button that opened it would stay
  // drawn over the window, since the pointer never leaves the button. This window's tips only: other
  // windows of the host keep theirs.
  const bool shown = tips_enabled_ && !covered_ && find_ == nullptr;
  for (const Tool& t : kTools) GetToolBar()->SetToolShortHelp(t.id, shown ? tip_part(t.text, 0) : wxString());
  if (shown) galleries_->SetToolTip(tip_part(text::kTipGalleries, 0));
  else galleries_->UnsetToolTip();
  for (ItemGridWindow* v : {grid_, editor_}) v->EnableNameTips(shown);
}

// Called in pairs around ShowModal. The tips follow because ShowToolTips reads the flag just set.
void TreasureFrame::set_covered(bool covered) {
  covered_ = covered;
  Enable(!covered);
  ShowToolTips();
}

int TreasureFrame::FolderPathQuery(const POINT* at, char* buffer) {
  if (at == nullptr || buffer == nullptr) return 0;
  // Climbs from the innermost window under the point to its parents, since the hit may be a child
  // of a view. Reaching this frame or running out of parents gives 0.
  for (wxWindow* w = wxFindWindowAtPoint(wxPoint(at->x, at->y)); w != nullptr && w != this; w = w->GetParent()) {
    if (w == tree_) return tree_->FolderPathQuery(buffer);
    if (w == item_view()) return GenerateFolderPath(doc_.GetCurrentFolder(), buffer);
  }
  return 0;
}

void TreasureFrame::enable_find_dialog(bool enable) {
  if (find_ != nullptr) find_->Enable(enable);
}

BoxAnswer TreasureFrame::message_box(const std::string& text, BoxKind kind, const std::string& caption) {
  return ShowMessageBox(GetParent() != nullptr ? GetParent() : this, text, kind, caption);
}

void TreasureFrame::report_load_failure(const std::string& path) { ShowLoadFailure(*this, path); }

void TreasureFrame::after_event(std::function<void()> step) { CallAfter(std::move(step)); }

void TreasureFrame::enable_host_window(bool enable) {
  if (GetParent() != nullptr) GetParent()->Enable(enable);
}

// A close that cannot be vetoed is skipped on to the default handler, which destroys the frame.
// Otherwise the window is only hidden and the host is told; closing the find dialog first
// re-enables the host's window.
void TreasureFrame::OnClose(wxCloseEvent& e) {
  if (!e.CanVeto()) {
    e.Skip();
    return;
  }
  Hide();
  CloseFindDialog();
  CallHost(kTwWindowClosed);
}

void TreasureFrame::OnActivate(wxActivateEvent& e) {
  e.Skip();
  active_ = e.GetActive();
  item_view()->grid().UpdateAnimationTimer(active_);
}

void TreasureFrame::OnCommand(wxCommandEvent& e) {
  ItemGrid& grid = item_view()->grid();
  const int id = CommandIdOf(e.GetId());
  switch (id) {
    case kCmdModeSwitch:
      // Clicking a check tool flips the button by itself, so when the switch is refused
      // ShowToolStates sets it back to the real mode.
      if (find_ == nullptr) SwitchMode();
      else ShowToolStates();
      break;
    case kCmdItemMenu:
      if (active_view_ == tree_) tree_->ShowGlobalMenu();
      else item_view()->ShowItemMenu();
      break;
    case kCmdFind:
      if (find_ != nullptr) CloseFindDialog();
      else OpenFindDialog();
      break;
    case kCmdSort:
      if (find_ == nullptr) Sort();
      break;
    case kCmdPreferences:
      if (find_ == nullptr) Preferences();
      break;
    // Goes from gallery choice to tree to item view. Any other focus, the item view's included,
    // leads back to the gallery choice.
    case kCmdFocusCycle: {
      wxWindow* focus = wxWindow::FindFocus();
      if (focus == galleries_) {
        tree_->SetFocus();
      } else if (focus == tree_) {
        item_view()->SetFocus();
      } else {
        Raise();
        galleries_->SetFocus();
      }
      break;
    }
    case kCmdAnimateAll: grid.ToggleAnimateAll(); break;
    case kCmdAnimateSelected:
      // Only while the thumbnails are not all animated, as its menu entry shows.
      if (GridCommandState(kCmdAnimateSelected).enabled) grid.ToggleAnimateSelected();
      break;
    default:
      // The host's own commands: on folders to the tree, on items to the item pane.
      if (id >= kFirstHostFolderCommand && id <= kLastHostFolderCommand) tree_->GetEventHandler()->ProcessEvent(e);
      else if (id >= kFirstHostItemCommand && id <= kLastHostItemCommand)
        item_view()->GetEventHandler()->ProcessEvent(e);
      else e.Skip();
  }
}

// The dialog is modeless, but disabling this frame and the host's window makes it act as a modal
// one; CloseFindDialog must undo both. Tips and tool states are refreshed after find_ is set,
// because they depend on it.
void TreasureFrame::OpenFindDialog() {
  Enable(false);
  enable_host_window(false);
  find_ = new CFindItemDlg(
      this, [this](const std::string& text, bool down) { FindNext(text, down); }, [this] { CloseFindDialog(); });
  find_->CentreOnParent();
  ShowToolTips();
  find_->Show();
  ShowToolStates();
}

void TreasureFrame::CloseFindDialog() {
  if (find_ == nullptr) return;
  // Destroy defers the deletion of a top-level window, so this may run from the dialog's own close
  // callback. The pointer is cleared at once, since the refreshes below take null to mean closed.
  find_->Destroy();
  find_ = nullptr;
  Enable(true);
  enable_host_window(true);
  ShowToolStates();
  ShowToolTips();
}

void TreasureFrame::FindNext(const std::string& text, bool down) {
  if (find_ == nullptr) return;
  find_->Raise();
  item_view()->grid().FindNext(text, down);
  // Read again after the search, so that a dialog closed in the meantime is not touched.
  if (find_ != nullptr) find_->SetFocus();
}

void TreasureFrame::Sort() {
  static bool first = true;
  // The first call in the process starts from the default order even if one is already set; later
  // calls do so only when it is empty.
  if (sort_order().empty() || first) sort_order() = default_sort_order();
  first = false;
  std::vector<std::string> names;
  // The bound is inclusive and the ids start at 0, so a name's position in the list is its sort
  // key id.
  for (int id = 0; id <= gallery::last_sort_key(); ++id) names.push_back(gallery::sort_key_name(id));
  CSortDlg dlg(this, sort_order(), names);
  set_covered(true);
  const bool ok = dlg.ShowModal() == wxID_OK;
  const std::vector<int> listed = dlg.result();
  set_covered(false);
  if (!ok) return;
  std::vector<int> keys;
  // Negative entries are not keys and are dropped, the rest keep their order: 2, -1, 0 becomes 2,
  // 0.
  for (int id : listed)
    if (id >= 0) keys.push_back(id);
  wxBusyCursor wait;
  item_view()->grid().Sort(keys);
}

// The choices stay in the controls and in local variables until OK, so cancelling leaves display,
// settings and views as they were.
void TreasureFrame::Preferences() {
  wxDialog dlg(this, wxID_ANY, utf8(text::kPrefsCaption));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dlg, wxID_ANY, utf8("&Taille de diapo :")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* sizes = new wxChoice(&dlg, 1000);
  // The position in this list is the size index itself: 0 for 40x30 up to 3 for 100x75. Reordering
  // it would change what a saved index means.
  for (const char* s : {"40x30", "60x45", "80x60", "100x75"}) sizes->Append(s);
  sizes->SetSelection(display().size_index);
  row->Add(sizes);
  sizer->Add(row, 0, wxALL, 8);
  auto* names = new wxCheckBox(&dlg, 1001, utf8("A&fficher le nom d'élément"));
  auto* borders = new wxCheckBox(&dlg, 1002, utf8("Afficher la &bordure"));
  names->SetValue(display().names_shown());
  borders->SetValue(display().borders_shown());
  sizer->Add(names, 0, wxLEFT | wxRIGHT, 8);
  sizer->Add(borders, 0, wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(&dlg, wxID_OK, text::kOkButton));
  buttons->Add(new wxButton(&dlg, wxID_CANCEL, text::kCancelButton), 0, wxLEFT, 4);
  auto* font_button = new wxButton(&dlg, 4, utf8("&Police..."));
  buttons->Add(font_button, 0, wxLEFT, 4);
  buttons->Add(HelpButton(&dlg, kHelpPreferences), 0, wxLEFT, 4);
  sizer->Add(buttons, 0, wxALL, 8);
  platform::win::SetDefaultPushButton(dlg, wxID_OK);
  dlg.SetSizerAndFit(sizer);
  dlg.Centre();
  LOGFONTA chosen = tw_settings().block.font;
  bool font_changed = false;
  // Capturing locals by reference works because the button can only be pressed while ShowModal
  // below is running.
  font_button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
    FontDialog fd(&dlg, chosen, FontFromLogFont(chosen));
    if (fd.ShowModal() == wxID_OK) {
      chosen = fd.chosen();
      font_changed = true;
    } else {
      font_changed = false;
    }
  });
  set_covered(true);
  const bool ok = dlg.ShowModal() == wxID_OK;
  set_covered(false);
  if (!ok) return;
  display().set_flags_from(borders->GetValue(), names->GetValue());
  if (sizes->GetSelection() != display().size_index) display().set_size_index(sizes->GetSelection());
  // A new font goes to the frame's members, the settings block and both views, so that saving and
  // mode switches agree on it.
  if (font_changed) {
    item_font_ = FontFromLogFont(chosen);
    font_height_ = chosen.lfHeight;
    tw_settings().block.font = chosen;
    for (ItemGridWindow* v : {grid_, editor_}) v->SetItemFont(item_font_, font_height_);
  }
  doc_.UpdateAllViews(kHintCellSize);
  item_view()->grid().RefreshItems(0);
}

}  // namespace treasure

namespace treasure {
// Gives what the block holds at the moment of the call; moving the sash changes it only once
// SaveSettings has run.
int tw_settings_tree_width() { return tw_settings().block.tree_width; }
}  // namespace treasure
