/*
 * Assembles the main window from menus, dockable bars managed by aui_ and a status bar, and keeps
 * the bars, the shared bars_ state and the active title view in step. A change of mode, preset
 * folder or attribute page updates bars_ first and then calls refresh_view_from_bars. The menus
 * must exist before commands are installed into them, and the attribute panel before the first
 * OnPresetFolder call. Restoring the status panes and following a tab switch are left to on_idle.
 * Placement and bar layout go to the profile on closing and are read back by RestorePlacement.
 */
#include "editor/app/wx/main_frame_wx.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/dnd.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include "editor/app/startup/app_startup.h"
#include "editor/app/frame/frame_bars.h"
#include "editor/app/frame/frame_placement.h"
#include "editor/app/help/help_request.h"
#include "editor/app/wx/attribute_pages_wx.h"
#include "editor/app/wx/clipboard_wx.h"
#include "editor/app/wx/document_tabs_wx.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/file_names_wx.h"
#include "editor/app/wx/message_sink_wx.h"
#include "editor/app/wx/output_commands_wx.h"
#include "editor/app/wx/preset_bar_window_wx.h"
#include "editor/app/wx/spin_edits_wx.h"
#include "editor/app/wx/title_doc_manager_wx.h"
#include "editor/app/wx/tool_bars_wx.h"
#include "editor/app/wx/tool_hints_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/quality_levels.h"
#include "editor/view/title_view.h"
#include "editor/view/view_commands.h"
#include "engine/support/app_strings.h"
#include "platform/win/first_show_wx.h"
#include "platform/win/private_profile.h"
#include "shell/about/impl/about_api.h"

namespace editor::wxui {

// The frame-count edit of the Animation tool bar as the view reads it.
class IntEditWindow : public EditWindow, public EditFocus {
 public:
  // Needs a live bar, since no method tests the pointer; build_bars therefore creates the bar
  // first.
  explicit IntEditWindow(CMyAnimateBar* bar) : bar_(bar) {}
  bool IsVisible() const override { return bar_->frameCountEdit()->IsShownOnScreen(); }
  std::string EditText(int) const override { return bar_->frameCountEdit()->GetValue().ToStdString(); }
  void SetEditInt(int, std::int32_t value) override { ShowSpinEditInt(bar_->frameCountEdit(), bar_->spin(), value); }
  EditFocus* Edit(int) override { return this; }
  void FocusAndSelectAll() override { SelectAllOnFocus(bar_->frameCountEdit()); }

 private:
  CMyAnimateBar* bar_;
};

namespace {

constexpr int kStatusPanes = 6;

// ".z3d" files dropped from the desktop open as titles; other files are left alone.
class TitleFileDrop : public wxFileDropTarget {
 public:
  explicit TitleFileDrop(wxDocManager* manager) : manager_(manager) {}
  // Reports success when at least one file opened: with one title and one picture dropped, the
  // title opens and the result is true. The name test comes first, so a file of another kind never
  // reaches CreateDocument; wxDOC_SILENT keeps that call from showing a file selector.
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    bool opened = false;
    for (const wxString& f : files)
      if (IsTitleFileName(FileNameBytes(f)) && manager_->CreateDocument(f, wxDOC_SILENT) != nullptr) opened = true;
    return opened;
  }

 private:
  wxDocManager* manager_;
};

int T(int commandId) { return ToolkitCommandId(commandId); }

wxString S(std::uint32_t id) { return wxString::FromUTF8(engine::LoadAppString(id)); }

// A menu item with its status-bar hint and, where the command has one, its picture.
wxMenuItem* item(wxMenu* menu, int command, const wxString& text, wxItemKind kind = wxITEM_NORMAL) {
  auto* i = new wxMenuItem(menu, T(command), text, wxString::FromUTF8(HintOf(command).status), kind);
  // A picture is set before the item joins the menu, which some ports of the toolkit require;
  // check items get none.
  if (kind == wxITEM_NORMAL) {
    const wxBitmapBundle icon = CommandIcon(command);
    if (icon.IsOk()) i->SetBitmap(icon);
  }
  return menu->Append(i);
}

// A menu item of one of the view's commands, as its row states it.
wxMenuItem* view_item(wxMenu* menu, int command) {
  // The row is used without a test, so this serves only commands listed in the view's command
  // table; the others go through item with their own text.
  const ViewCommandRow* row = FindViewCommand(command);
  return item(menu, command, wxString::FromUTF8(row->menu), row->check ? wxITEM_CHECK : wxITEM_NORMAL);
}

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title, AppState& state, std::string executablePath)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1120, 700)),
      state_(state),
      executablePath_(std::move(executablePath)) {
  // The view's commands reach this frame only when no view took them: there is no title to work on.
  const auto off_without_title = [](wxUpdateUIEvent& e) {
    e.Enable(false);
    e.Check(false);
  };
  for (const ViewCommandRow& row : ViewCommandRows()) Bind(wxEVT_UPDATE_UI, off_without_title, T(row.id));
  for (int id : {kFrameworkSave, kFrameworkSaveAs}) Bind(wxEVT_UPDATE_UI, off_without_title, T(id));
  aui_.SetManagedWindow(this);
  // How tall the PresetShelf grows is its height splitter's to say (up to 12 pixels short of the documents'
  // top), not the docking manager's third of the frame, which kept the bar from growing with its page shown.
  aui_.SetDockSizeConstraint(1.0 / 3, 1.0);
  build_menus();
  InstallClipboardMenus(*this);
  // The output commands need the File menu that build_menus makes, since the result of
  // Menu(kMenuFile) is dereferenced here.
  InstallOutputCommands(*this, *Menu(kMenuFile), state_, manager);
  build_bars();
  build_status_bar();
  aui_.Update();
  install_preset_shelf();
  // Starts with folder 0; its information text, if it has one, goes to the panel that
  // install_preset_shelf has just made, so the order matters.
  OnPresetFolder(0);
  // Titles dropped on the frame or its tabs open.
  GetClientWindow()->SetDropTarget(new TitleFileDrop(manager));
  FitDocumentTabs(*GetClientWindow());
  // A window owns and deletes its drop target, so the frame gets an object of its own and does not
  // share the tabs' one.
  SetDropTarget(new TitleFileDrop(manager));
  Bind(wxEVT_MENU, &CMainFrame::on_about, this, wxID_ABOUT);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent&) {
        GetStatusBar()->Show(!GetStatusBar()->IsShown());
        SendSizeEvent();
      },
      kIdStatusBarToggle);
  Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetStatusBar()->IsShown()); }, kIdStatusBarToggle);
  bind_pane_toggle(kIdStandardBarToggle, kPaneStandard);
  bind_pane_toggle(T(kCmdAnimationBar), kPaneAnimation);
  bind_pane_toggle(T(kCmdLocationBar), kPaneLocation);
  bind_pane_toggle(T(kCmdPresetShelf), kPanePresetShelf);  // disabled until SetPresetShelf gives the pane
  Bind(wxEVT_IDLE, &CMainFrame::on_idle, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::on_close, this);
  Bind(wxEVT_ICONIZE, &CMainFrame::on_iconize, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    track_normal_rect();
    e.Skip();
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
    track_normal_rect();
    e.Skip();
  });
  engine::ProgressReporter().SetMainFrame(this);
}

CMainFrame::~CMainFrame() {
  engine::ProgressReporter().SetMainFrame(nullptr);
  // The docking manager has hooked itself into the frame's event handling, so it is detached while
  // the frame still exists.
  aui_.UnInit();
}

// Matches the label without its mnemonic, so "File" finds "&File". Returns nullptr when there is
// no menu bar yet or no title matches, so callers run it after build_menus.
wxMenu* CMainFrame::Menu(const char* englishTitle) {
  wxMenuBar* bar = GetMenuBar();
  if (bar == nullptr) return nullptr;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    if (bar->GetMenuLabelText(i) == englishTitle) return bar->GetMenu(i);
  return nullptr;
}

// The pane is looked up by name at each event, not kept as a pointer: it may be added after the
// binding, as the PresetShelf is, and until then GetPane returns an entry that is not Ok and the
// command is disabled.
void CMainFrame::bind_pane_toggle(int toolkitId, const char* pane) {
  const wxString name = pane;
  Bind(
      wxEVT_MENU,
      [this, name](wxCommandEvent&) {
        wxAuiPaneInfo& p = aui_.GetPane(name);
        if (!p.IsOk()) return;
        p.Show(!p.IsShown());
        aui_.Update();
      },
      toolkitId);
  Bind(
      wxEVT_UPDATE_UI,
      [this, name](wxUpdateUIEvent& e) {
        const wxAuiPaneInfo& p = aui_.GetPane(name);
        e.Enable(p.IsOk());
        e.Check(p.IsOk() && p.IsShown());
      },
      toolkitId);
}

void CMainFrame::build_menus() {
  auto* file = new wxMenu;
  item(file, kFrameworkNew, "&New\tCtrl+N");
  item(file, kFrameworkOpen, "&Open...\tCtrl+O");
  file->Append(wxID_CLOSE, "&Close");
  item(file, kFrameworkSave, "&Save\tCtrl+S");
  item(file, kFrameworkSaveAs, "Save &As...");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit");
  GetDocumentManager()->FileHistoryUseMenu(file);
  GetDocumentManager()->FileHistoryAddFilesToMenu(file);

  auto* edit = new wxMenu;
  view_item(edit, kFrameworkUndo);
  view_item(edit, kFrameworkRedo);

  auto* text = new wxMenu;
  view_item(text, kCmdBold);
  view_item(text, kCmdItalic);
  text->AppendSeparator();
  view_item(text, kCmdLargerChars);
  view_item(text, kCmdSmallerChars);
  view_item(text, kCmdMoreSpacing);
  view_item(text, kCmdLessSpacing);
  text->AppendSeparator();
  view_item(text, kCmdTextureFilter);

  auto* view = new wxMenu;
  view->AppendCheckItem(kIdStandardBarToggle, "&Toolbar", S(kIdsStandardBarCaption));
  item(view, kCmdAnimationBar, "&Animation Toolbar", wxITEM_CHECK);
  item(view, kCmdLocationBar, "&Location Toolbar", wxITEM_CHECK);
  item(view, kCmdPresetShelf, "Preset&Shelf", wxITEM_CHECK);
  item(view, kCmdAttributePage, "Attribute &Page", wxITEM_CHECK);
  view->AppendCheckItem(kIdStatusBarToggle, "Status &Bar");
  view->AppendSeparator();
  // Level 4 has a command but no menu item.
  static const char* const names[kQualityLevelCount] = {"Dra&ft", "F&air", "&Better", "Be&st", nullptr, "&Optimal"};
  auto* display = new wxMenu;
  auto* output = new wxMenu;
  for (int level = 0; level < kQualityLevelCount; ++level) {
    if (names[level] == nullptr) continue;
    display->AppendCheckItem(T(kCmdDisplayQualityFirst + level), names[level], S(kCmdDisplayQualityFirst + level));
    output->AppendCheckItem(T(kCmdOutputQuality[level]), names[level], S(kCmdOutputQuality[level]));
  }
  view->AppendSubMenu(display, "&Display Quality");
  view->AppendSubMenu(output, "O&utput Quality");
  view_item(view, kCmdOutputPreview);
  view->AppendSeparator();
  item(view, kModeMoveObject, "&Move Object", wxITEM_CHECK);
  item(view, kModeRotateObject, "&Rotate Object", wxITEM_CHECK);
  item(view, kIdPositionLight, "Position Li&ght", wxITEM_CHECK);
  item(view, kIdPositionTexture, "Position Te&xture", wxITEM_CHECK);
  item(view, kIdRotateTexture, "Rotate T&exture", wxITEM_CHECK);
  item(view, kIdResizeTexture, "Resi&ze Texture", wxITEM_CHECK);
  for (int command :
       {kModeMoveObject, kModeRotateObject, kIdPositionLight, kIdPositionTexture, kIdRotateTexture, kIdResizeTexture}) {
    // Command and mode ids can differ, so each command is translated once and its handlers keep
    // the mode. Each item compares its own mode with the one bars_.mouseMode, so choosing one
    // unchecks the rest.
    const int mode = ModeOfCommand(command);
    Bind(
        wxEVT_MENU, [this, mode](wxCommandEvent&) { on_mode(mode); }, T(command));
    Bind(
        wxEVT_UPDATE_UI, [this, mode](wxUpdateUIEvent& e) { e.Check(bars_.mouseMode == mode); }, T(command));
  }
  view->AppendSeparator();
  view_item(view, kCmdResizeToBackground);

  auto* animate = new wxMenu;
  view_item(animate, kCmdFirstFrame);
  view_item(animate, kCmdLastFrame);
  view_item(animate, kCmdPingMode);
  view_item(animate, kCmdPlay);
  view_item(animate, kCmdStop);
  for (int id = kCmdDisplayQualityFirst; id <= kCmdDisplayQualityLast; ++id) {
    Bind(wxEVT_MENU, &CMainFrame::on_quality, this, T(id));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::on_quality_ui, this, T(id));
  }
  for (int id : kCmdOutputQuality) {
    if (id == 0) continue;
    Bind(wxEVT_MENU, &CMainFrame::on_quality, this, T(id));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::on_quality_ui, this, T(id));
  }

  auto* help = new wxMenu;
  item(help, kFrameworkHelp, "&Help Topics\tF1");
  help->AppendSeparator();
  help->Append(wxID_ABOUT, "&About ZINNIA 3D...");
  for (int id : {kFrameworkHelp, kFrameworkContextHelp}) {
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
          // Topic help and context help open the same file in the browser. When no file is found
          // or the browser cannot be started, the message pane shows NoHelpText instead.
          const std::string file = HtmlHelpFile(executablePath_);
          if (file.empty() || !wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(file)))))
            SetMessageText(NoHelpText());
        },
        T(id));
  }

  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(text, "&Text");
  bar->Append(view, "&View");
  bar->Append(animate, "&Animation");
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  // The main frame's accelerators; the menus show the rest of them.
  wxAcceleratorEntry keys[] = {
      {wxACCEL_CTRL, 'C', T(kFrameworkCopy)},          {wxACCEL_CTRL, WXK_INSERT, T(kFrameworkCopy)},
      {wxACCEL_CTRL, 'N', T(kFrameworkNew)},           {wxACCEL_CTRL, 'O', T(kFrameworkOpen)},
      {wxACCEL_CTRL, 'P', T(kFrameworkPrint)},         {wxACCEL_CTRL, 'R', T(kFrameworkRedo)},
      {wxACCEL_CTRL, 'S', T(kFrameworkSave)},          {wxACCEL_CTRL, 'V', T(kFrameworkPaste)},
      {wxACCEL_SHIFT, WXK_INSERT, T(kFrameworkPaste)}, {wxACCEL_CTRL, 'Z', T(kFrameworkUndo)},
      {wxACCEL_ALT, WXK_BACK, T(kFrameworkUndo)},      {wxACCEL_CTRL, 'X', T(kFrameworkCut)},
      {wxACCEL_SHIFT, WXK_DELETE, T(kFrameworkCut)},   {wxACCEL_NORMAL, WXK_ESCAPE, T(kCmdStop)},
      {wxACCEL_NORMAL, WXK_F1, T(kFrameworkHelp)},     {wxACCEL_SHIFT, WXK_F1, T(kFrameworkContextHelp)},
      {wxACCEL_NORMAL, WXK_F8, T(kCmdOutputPreview)},
  };
  // Several commands answer to two chords: Ctrl+Insert copies like Ctrl+C, and Alt+Backspace
  // undoes like Ctrl+Z. The table names command ids only, so a key reaches the same handlers as
  // the menu item.
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void CMainFrame::build_bars() {
  standardBar_ = new CMyToolBar(this, state_, *this);
  animateBar_ = new CMyAnimateBar(this, state_, *this);
  positionBar_ = new CMyPositionBar(this, state_, *this);
  animationEdits_ = std::make_unique<IntEditWindow>(animateBar_);
  // Standard and Animation on rows of their own, so that neither loses tools in a narrow frame.
  aui_.AddPane(standardBar_, wxAuiPaneInfo()
                                 .Name(kPaneStandard)
                                 .Caption(S(kIdsStandardBarCaption))
                                 .ToolbarPane()
                                 .Top()
                                 .Row(0)
                                 .LeftDockable(false)
                                 .RightDockable(false));
  aui_.AddPane(animateBar_, wxAuiPaneInfo()
                                .Name(kPaneAnimation)
                                .Caption(S(kIdsAnimationBarCaption))
                                .ToolbarPane()
                                .Top()
                                .Row(1)
                                .LeftDockable(false)
                                .RightDockable(false));
  // Shares row 1 with the Animation bar, to its right, and stays hidden until its toggle or a
  // loaded layout shows it.
  aui_.AddPane(positionBar_, wxAuiPaneInfo()
                                 .Name(kPaneLocation)
                                 .Caption(S(kIdsLocationBarCaption))
                                 .ToolbarPane()
                                 .Top()
                                 .Row(1)
                                 .Position(1)
                                 .LeftDockable(false)
                                 .RightDockable(false)
                                 .Hide());
}

// Connects shelf, page and frame in both directions. The bar reports a chosen folder to
// OnPresetFolder; the page gets a pointer to bars_ and sends commands and combo choices back
// through two callbacks. The panel is a child of the bar, and both are tied to members of this
// frame, so they must not outlive it.
void CMainFrame::install_preset_shelf() {
  auto* bar = new CPresetBar(this, state_, *this);
  bar->SetFolderListener([this](int folder) { OnPresetFolder(folder); });
  auto* page = new AttributePagePanel(
      bar, {&bars_, [this](int command) { SendCommand(command); }, [this](int item) { OnAdjustCombo(item); }}, state_);
  SetAttributePanel(page, bar);
  // The frame's first layout of the pane is not the user's size.
  bar->KeepSizeThrough([&] { SetPresetShelf(bar); });
  bar->SetAttribPage(page);
}

// The pane name is the key by which the toggle, the attribute-page command and LoadBarState find
// the shelf, so those can act on it once this has run.
void CMainFrame::SetPresetShelf(wxWindow* shelf) {
  // The docking manager would hold a re-sized dock to a third of the frame; the bar bounds its own height
  // by what its height splitter may reach.
  aui_.SetDockSizeConstraint(1.0, 1.0);
  aui_.AddPane(shelf, wxAuiPaneInfo()
                          .Name(kPanePresetShelf)
                          .Caption(S(kIdsPresetShelfCaption))
                          .Bottom()
                          .Layer(0)
                          .Row(0)
                          .TopDockable(true)
                          .BottomDockable(true)
                          .LeftDockable(false)
                          .RightDockable(false)
                          .BestSize(-1, 160)
                          .CloseButton(true));
  aui_.Update();
}

// Keeps the panel twice: attributePanel_ for setting its information text, and page_ as the
// frame's current page, which SelectAttribPage casts back. The handlers capture bar as a plain
// pointer, so the bar has to live as long as the frame.
void CMainFrame::SetAttributePanel(AttributePagePanel* panel, CPresetBar* bar) {
  attributePanel_ = panel;
  page_ = panel;
  // kCmdAttributePage shows or hides the page inside the PresetShelf bar, while the bar itself is shown.
  Bind(
      wxEVT_MENU,
      [this, bar](wxCommandEvent&) {
        bar->ShowAttribPage(!bar->AttribPageShown());
        if (bar->AttribPageShown()) refresh_view_from_bars();
      },
      T(kCmdAttributePage));
  Bind(
      wxEVT_UPDATE_UI,
      [this, bar](wxUpdateUIEvent& e) {
        const wxAuiPaneInfo& p = aui_.GetPane(kPanePresetShelf);
        e.Enable(p.IsOk() && p.IsShown());
        e.Check(bar->AttribPageShown());
      },
      T(kCmdAttributePage));
}

void CMainFrame::build_status_bar() {
  wxStatusBar* sb = CreateStatusBar(kStatusPanes);
  wxClientDC dc(sb);
  dc.SetFont(sb->GetFont());
  savedPane1Width_ = dc.GetTextExtent(S(kIdsProgressPaneSample)).x;
  // Pane 0 stretches, panes 1 and 2 are closed until an operation needs them, and the last three
  // fit their sample text plus 8 pixels.
  paneWidths_[0] = -1;
  paneWidths_[1] = 0;
  paneWidths_[2] = 0;
  paneWidths_[3] = dc.GetTextExtent(S(kIdsSizePaneSample)).x + 8;
  paneWidths_[4] = dc.GetTextExtent("CAP").x + 8;
  paneWidths_[5] = dc.GetTextExtent("NUM").x + 8;
  sb->SetStatusWidths(kStatusPanes, paneWidths_);
  // Hidden until an operation shows it; a zero size would reach the toolkit as a negative allocation.
  progress_ = new wxGauge(sb, wxID_ANY, 100, wxPoint(0, 0), wxSize(8, 8));
  progress_->Hide();
  SetStatusText(S(engine::kIdsIdlePrompt), 0);
}

wxTextCtrl* CMainFrame::titleEdit() { return standardBar_->titleEdit(); }
wxOwnerDrawnComboBox* CMainFrame::fontCombo() { return standardBar_->fontCombo(); }
wxTextCtrl* CMainFrame::frameCountEdit() { return animateBar_->frameCountEdit(); }

// Titles pass between view and edit as UTF-8 in both directions, so characters outside one code
// page survive.
std::string CMainFrame::TitleText() const { return standardBar_->titleEdit()->GetValue().utf8_string(); }

void CMainFrame::SetTitleText(const std::string& utf8) {
  standardBar_->titleEdit()->ChangeValue(wxString::FromUTF8(utf8));
}

bool CMainFrame::HasFace(const std::string& face) const {
  return standardBar_->fontCombo()->FindString(wxString::FromUTF8(face), true) != wxNOT_FOUND;
}

std::string CMainFrame::SelectedFace() const {
  const wxOwnerDrawnComboBox* combo = standardBar_->fontCombo();
  // Without a selection the index is -1, which GetString must not be given, so an empty face is
  // returned.
  const int i = combo->GetSelection();
  return i == wxNOT_FOUND ? std::string() : combo->GetString(i).utf8_string();
}

void CMainFrame::SelectFace(const std::string& face) {
  wxOwnerDrawnComboBox* combo = standardBar_->fontCombo();
  combo->SetSelection(combo->FindString(wxString::FromUTF8(face), true));
}

EditWindow& CMainFrame::AnimationBar() { return *animationEdits_; }

LocationBar* CMainFrame::Location() { return positionBar_; }

void CMainFrame::SetMessageText(const std::string& text) { SetStatusText(wxString::FromUTF8(text), 0); }

void CMainFrame::SetMessageTextId(std::uint32_t id) { SetMessageText(engine::LoadAppString(id)); }

void CMainFrame::SetSizeIndicator(std::int32_t width, std::int32_t height) {
  SetStatusText(wxString::Format("%d x %d", width, height), 3);
}

// The order counts: SwapModesForPage runs while bars_.currentPage still names the page being left,
// then the new page is stored, shown and sent to the view. Ids outside kPageInfo to kPageTexture
// return false and change nothing.
bool CMainFrame::SelectAttribPage(int pageId) {
  if (pageId < kPageInfo || pageId > kPageTexture) return false;
  SwapModesForPage(bars_, pageId);
  bars_.currentPage = pageId;
  if (auto* panel = dynamic_cast<AttributePagePanel*>(page_)) panel->ShowPage(pageId, bars_);
  refresh_view_from_bars();
  return true;
}

// A folder whose page is 0 changes nothing. When its page is already current, the call goes
// straight to the refresh, so the modes are not swapped again.
void CMainFrame::OnPresetFolder(int folderIndex) {
  const int page = PageOfFolder(folderIndex, bars_);
  if (page == 0) return;
  if (const int info = InfoTextOfFolder(folderIndex); info != 0 && attributePanel_ != nullptr)
    attributePanel_->SetInfoText(S(static_cast<std::uint32_t>(info)));
  if (page != bars_.currentPage) SelectAttribPage(page);
  else refresh_view_from_bars();
}

// lightPage is read when the queued call runs, not here, so a choice made meanwhile is the one
// that shows.
void CMainFrame::OnAdjustCombo(int selection) {
  // The page changes after the combo's own notification is over.
  if (OnAdjustedItem(bars_, selection) != 0) CallAfter([this] { SelectAttribPage(bars_.lightPage); });
}

// Sends the command through the frame's normal event handling, so it meets the same handlers as a
// menu choice. It is handled before the call returns.
void CMainFrame::SendCommand(int commandId) {
  wxCommandEvent e(wxEVT_MENU, T(commandId));
  e.SetEventObject(this);
  ProcessWindowEvent(e);
}

// Does nothing without an active title. Callers change bars_ first, so that the view refreshes
// from the new state.
void CMainFrame::refresh_view_from_bars() {
  if (CTitleForgeView* v = state_.activeView) {
    v->RefreshAttributePage();
    v->RefreshTitleControls();
    v->RefreshLocationBar(true);
  }
}

void CMainFrame::on_mode(int mode) {
  SetMouseMode(bars_, mode);
  refresh_view_from_bars();
}

// Lays the panes out for an operation. With a saved width of 80 the message pane gets 160, the
// gauge pane 80 and the hint pane the rest. paneWidths_ itself is not touched, so
// restore_status_panes can go back to it.
void CMainFrame::BeginProgressPane(std::int32_t total, const std::string& hint) {
  wxStatusBar* sb = GetStatusBar();
  int widths[kStatusPanes];
  std::copy(std::begin(paneWidths_), std::end(paneWidths_), widths);
  widths[0] = savedPane1Width_ * 2;  // the message pane stops stretching
  widths[1] = savedPane1Width_;
  widths[2] = -1;
  sb->SetStatusWidths(kStatusPanes, widths);
  sb->SetStatusText(wxString::FromUTF8(hint), 2);
  progress_->SetRange(std::max(total, 1));
  progress_->SetValue(0);
  wxRect r;
  // Asked for after the widths are set, since pane 1 had no width before; an empty rectangle is
  // ignored and the gauge keeps its last size.
  sb->GetFieldRect(1, r);
  if (r.width > 0 && r.height > 0) progress_->SetSize(r);
  progress_->Show();
  // Drops a restore left pending by an operation that has just ended; otherwise the next idle time
  // would take this one's panes away.
  restoreStatus_ = false;
}

void CMainFrame::SetProgressPos(std::int32_t position) {
  progress_->SetValue(std::clamp(position, 0, progress_->GetRange()));
}

// The panes come back at the next idle time, after the operation's last repaint.
void CMainFrame::EndProgressPane() { restoreStatus_ = true; }

void CMainFrame::UpdateStatusBarNow() { GetStatusBar()->Update(); }

void CMainFrame::restore_status_panes() {
  wxStatusBar* sb = GetStatusBar();
  sb->SetStatusText("", 2);
  sb->SetStatusWidths(kStatusPanes, paneWidths_);
  progress_->Hide();
  restoreStatus_ = false;
  SetStatusText(S(engine::kIdsIdlePrompt), 0);
}

// Makes the document manager's current view follow the tab on screen, so commands go to the title
// the user sees. A frame being deleted, or a document already gone from the manager's list, is
// left alone, because activating its view would make a closing title current again.
void CMainFrame::follow_shown_tab() {
  auto* shown = dynamic_cast<wxDocMDIChildFrame*>(GetActiveChild());
  wxView* view = shown != nullptr && !shown->IsBeingDeleted() ? shown->GetView() : nullptr;
  wxDocManager* documents = GetDocumentManager();
  wxView* current = documents->GetCurrentView();
  if (view == nullptr || view == current) return;
  const wxDocVector open = documents->GetDocumentsVector();
  if (std::find(open.begin(), open.end(), view->GetDocument()) == open.end()) return;
  // The old view steps down first, so the shown view's activation has the last word.
  if (current != nullptr) current->Activate(false);
  view->Activate(true);
}

void CMainFrame::on_idle(wxIdleEvent& event) {
  if (restoreStatus_) restore_status_panes();
  follow_shown_tab();
  // The cast needs the frame's document manager to be a TitleDocManager. The caption is set only
  // when it differs, since idle events come often and each SetTitle could redraw the title bar.
  const wxString caption = static_cast<TitleDocManager*>(GetDocumentManager())->FrameCaption(kProductCaption);
  if (GetTitle() != caption) SetTitle(caption);
  // The bars' edits work on the active title: without one there is nothing to type into.
  const bool hasView = state_.activeView != nullptr;
  for (wxWindow* w :
       std::initializer_list<wxWindow*>{titleEdit(), fontCombo(), frameCountEdit(), animateBar_->spin(), positionBar_})
    if (w->IsEnabled() != hasView) w->Enable(hasView);
  SetStatusText(wxGetKeyState(WXK_CAPITAL) ? "CAP" : "", 4);
  SetStatusText(wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "", 5);
  event.Skip();
}

// A display choice redraws the active title at once if SetDisplayQuality returns true; an output
// choice only sets the level. For id kCmdDisplayQualityFirst + 3 the display level is 3.
void CMainFrame::on_quality(wxCommandEvent& event) {
  AppState& state = state_;
  const int id = FrameworkCommandId(event.GetId());
  if (id >= kCmdDisplayQualityFirst && id <= kCmdDisplayQualityLast) {
    if (state.quality.SetDisplayQuality(id - kCmdDisplayQualityFirst) && state.activeView != nullptr)
      state.activeView->Redraw();
  } else {
    state.quality.SetOutputQuality(OutputLevelOfCommand(id));
  }
}

void CMainFrame::on_quality_ui(wxUpdateUIEvent& event) {
  const AppState& state = state_;
  const int id = FrameworkCommandId(event.GetId());
  const CommandState s = id >= kCmdDisplayQualityFirst && id <= kCmdDisplayQualityLast
                             ? state.quality.DisplayCommandState(id - kCmdDisplayQualityFirst)
                             : state.quality.OutputCommandState(OutputLevelOfCommand(id));
  event.Enable(s.enabled);
  event.Check(s.checked);
}

void CMainFrame::on_about(wxCommandEvent&) { ShowAboutBox(static_cast<wxWindow*>(this)); }

void CMainFrame::SaveBarState() { SaveBarLayout(state_.profile, aui_.SavePerspective().utf8_string()); }

// Returns false when no layout is saved or the docking manager refuses it, and true once it is
// applied. LoadPerspective is told not to update, so captions and tabs are put right before one
// Update lays everything out.
bool CMainFrame::LoadBarState() {
  const std::optional<std::string> layout = LoadBarLayout(state_.profile);
  if (!layout) return false;
  bool loaded = false;
  const auto load = [&] {
    if (!aui_.LoadPerspective(wxString::FromUTF8(*layout), false)) return;
    // A layout from another version keeps its places, but never the captions or a hidden set of tabs.
    aui_.GetPane(kPaneStandard).Caption(S(kIdsStandardBarCaption));
    aui_.GetPane(kPaneAnimation).Caption(S(kIdsAnimationBarCaption));
    aui_.GetPane(kPaneLocation).Caption(S(kIdsLocationBarCaption));
    aui_.GetPane("mdiclient").Show();
    aui_.Update();
    loaded = true;
  };
  // The layout gives the PresetShelf its place; its height is the bar's own ("PresetCY" and the page).
  if (auto* shelf = dynamic_cast<CPresetBar*>(aui_.GetPane(kPanePresetShelf).window)) shelf->KeepSizeThrough(load);
  else load();
  return loaded;
}

void CMainFrame::on_iconize(wxIconizeEvent& event) {
  // Docked bars come back where they were after the frame was minimised.
  if (event.IsIconized()) {
    SaveBarState();
    // The flag pairs the two events: a restore event without an earlier minimise must not reload a
    // layout over bars the user has since moved.
    layoutSavedOnMinimize_ = true;
  } else if (layoutSavedOnMinimize_) {
    LoadBarState();
    layoutSavedOnMinimize_ = false;
  }
  event.Skip();
}

void CMainFrame::on_close(wxCloseEvent& event) {
  // The title edit's pending text belongs to the title before the documents are asked to close.
  if (CTitleForgeView* v = state_.activeView) v->OnTitleEditDone();
  if (IsShown()) {
    const int state = IsIconized() ? kShowMinimized : IsMaximized() ? kShowMaximized : kShowNormal;
    // Only a plain window's current rectangle counts as normal; minimised or maximised, the
    // tracked one is saved. Width and height become edges: x 10 and width 490 give right 500.
    if (state == kShowNormal) normalRect_ = GetRect();
    const wxRect r = normalRect_;
    platform::win::ProfileWriteBatch batch;  // the placement and the bars in one write of the profile
    SaveFramePlacement(state_.profile, state, RECT{r.x, r.y, r.x + r.width, r.y + r.height}, wasMaximized_,
                       wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
    SaveBarState();
  }
  // Every changed title is asked about before the first one closes; Cancel keeps them all.
  if (event.CanVeto() && !static_cast<TitleDocManager*>(GetDocumentManager())->SaveAllModified()) {
    // Without Skip the default closing does not run, so the frame and its titles stay open. A
    // close that cannot be vetoed does not ask.
    event.Veto();
    return;
  }
  event.Skip();
}

// Fits the saved rectangle to the displays present now, because the one it was saved on may be
// gone. Size comes before showing and maximising, so the frame has a normal rectangle to return
// to. Returns false, without showing the frame, when nothing was saved.
bool CMainFrame::RestorePlacement() {
  const std::optional<FramePlacement> p = ReadFramePlacement(state_.profile);
  if (!p) return false;
  std::vector<RECT> displays;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxRect d = wxDisplay(i).GetClientArea();
    displays.push_back(RECT{d.x, d.y, d.x + d.width, d.y + d.height});
  }
  const RECT n = PlaceOnDisplays(p->normal, displays);
  SetSize(wxRect(n.left, n.top, n.right - n.left, n.bottom - n.top));
  normalRect_ = GetRect();
  platform::win::ShowFirstTimeAt(*this, wxPoint(n.left, n.top));
  if (p->showCommand == kShowMaximized) Maximize(true);
  if (p->showCommand == kShowMinNoActive) {
    // Maximised first, then minimised, so that restoring the frame brings it back maximised.
    if (p->flags == kPlacementRestoreToMaximized) Maximize(true);
    Iconize(true);
  }
  // The bars are laid out after the frame has its size; a profile without the preset version keeps
  // the built-in arrangement.
  if (ProfileHasPresetVersion(state_.profile)) LoadBarState();
  return true;
}

// Shows the frame without a saved placement: FirstFramePlacement gets its present size and the
// client area of its display, and the resulting rectangle becomes the first normal one. A window
// that lies on no display is given display 0.
void CMainFrame::ShowInWorkArea() {
  const int index = wxDisplay::GetFromWindow(this);
  const wxRect a = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  const wxSize s = GetSize();
  const RECT r = FirstFramePlacement(SIZE{s.x, s.y}, RECT{a.x, a.y, a.x + a.width, a.y + a.height});
  SetSize(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  normalRect_ = GetRect();
  platform::win::ShowFirstTimeAt(*this, wxPoint(r.left, r.top));
}

// While minimised nothing is recorded, so wasMaximized_ still tells the state before minimising
// and normalRect_ the last plain rectangle. A maximised frame updates the flag but not the
// rectangle.
void CMainFrame::track_normal_rect() {
  if (IsIconized()) return;
  wasMaximized_ = IsMaximized();
  if (!wasMaximized_) normalRect_ = GetRect();
}

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition, wxSize(640, 300)) {
  ShortenTabName(*this);
}

}  // namespace editor::wxui
