/*
 * Builds the main window's menus, tool bar and status bar and passes what happens in them to the
 * active title view or to the shared quality settings. The active view may be null, so the
 * handlers test it first. In the other direction the view and the progress reporter reach the
 * controls through the overridden FrameControls and ProgressStatusBar methods. The menus are built
 * before anything that looks them up. BeginProgressPane opens the progress panes and the idle
 * handler closes them, while size and move events track the normal rectangle that on_close saves.
 */
#include "editor/app/wx/main_frame.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/strconv.h>

#include "editor/app/font_families.h"
#include "editor/app/frame_placement.h"
#include "editor/app/quality_levels.h"
#include "editor/app/title_view.h"
#include "editor/app/wx/output_commands.h"
#include "editor/app/wx/title_forge_app.h"
#include "editor/app/wx/wx_ids.h"
#include "engine/support/app_strings.h"
#include "shell/about/impl/about_api.h"

namespace editor::wxui {

// The frame-count edit of the Animation tool bar as the view reads it.
class IntEditWindow : public EditWindow, public EditFocus {
 public:
  // Holds a reference to the frame's pointer, not a copy of its value: the frame constructs this
  // object while frameCountEdit_ is still null, and build_tool_bar fills the pointer in later.
  // Hence the null tests in the methods below.
  explicit IntEditWindow(wxTextCtrl*& edit) : edit_(edit) {}
  bool IsVisible() const override { return edit_ != nullptr && edit_->IsShownOnScreen(); }
  std::string EditText(int) const override { return edit_ != nullptr ? edit_->GetValue().ToStdString() : ""; }
  void SetEditInt(int, std::int32_t value) override {
    if (edit_ != nullptr) edit_->ChangeValue(wxString::Format("%d", value));
  }
  EditFocus* Edit(int) override { return this; }
  void FocusAndSelectAll() override {
    if (edit_ == nullptr) return;
    edit_->SetFocus();
    edit_->SelectAll();
    edit_->ShowPosition(edit_->GetLastPosition());
  }

 private:
  wxTextCtrl*& edit_;
};

namespace {

// One converter, created at first use and shared by TitleText and SetTitleText, so that a title
// goes through the same code page in both directions.
const wxCSConv& title_code_page() {
  static const wxCSConv conv(wxFONTENCODING_CP1252);
  return conv;
}

// A 16 by 15 button face with a short label, for commands without a stock picture.
wxBitmap label_bitmap(const wxString& label, bool bold = false, bool italic = false) {
  wxBitmap bmp(16, 15);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  wxFont f(wxFontInfo(9).Family(wxFONTFAMILY_SWISS).Bold(bold).Italic(italic));
  dc.SetFont(f);
  dc.SetTextForeground(*wxBLACK);
  const wxSize s = dc.GetTextExtent(label);
  dc.DrawText(label, (16 - s.x) / 2, (15 - s.y) / 2);
  // The bitmap has to leave the device context before a mask can be made from it; the mask then
  // turns the white background transparent.
  dc.SelectObject(wxNullBitmap);
  bmp.SetMask(new wxMask(bmp, *wxWHITE));
  return bmp;
}

wxBitmap art(const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16)); }

constexpr int kStatusPanes = 6;

int T(int commandId) { return ToolkitCommandId(commandId); }

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1120, 700)),
      animationBar_(std::make_unique<IntEditWindow>(frameCountEdit_)) {
  build_menus();
  // Needs the menu bar that build_menus has just set, since it looks the File menu up by its
  // title.
  InstallOutputCommands(*this, *GetMenuBar()->GetMenu(GetMenuBar()->FindMenu("File")));
  build_tool_bar();
  build_status_bar();
  DragAcceptFiles(true);
  Bind(wxEVT_MENU, &CMainFrame::on_about, this, wxID_ABOUT);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    GetStatusBar()->Show(!GetStatusBar()->IsShown());
    SendSizeEvent();
  }, kIdStatusBarToggle);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetStatusBar()->IsShown()); }, kIdStatusBarToggle);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    GetToolBar()->Show(!GetToolBar()->IsShown());
    SendSizeEvent();
  }, kIdStandardBarToggle);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetToolBar()->IsShown()); }, kIdStandardBarToggle);
  Bind(wxEVT_IDLE, &CMainFrame::on_idle, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::on_close, this);
  // Skip passes the event on, so that the base class still lays out its client area after the
  // rectangle is recorded.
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

// The constructor handed the reporter a pointer to this frame; it is cleared here so that no later
// progress call reaches a destroyed window.
CMainFrame::~CMainFrame() { engine::ProgressReporter().SetMainFrame(nullptr); }

void CMainFrame::build_menus() {
  auto* file = new wxMenu;
  file->Append(wxID_NEW, "&New\tCtrl+N");
  file->Append(wxID_OPEN, "&Open...\tCtrl+O");
  file->Append(wxID_CLOSE, "&Close");
  file->Append(wxID_SAVE, "&Save\tCtrl+S");
  file->Append(wxID_SAVEAS, "Save &As...");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit");
  GetDocumentManager()->FileHistoryUseMenu(file);
  GetDocumentManager()->FileHistoryAddFilesToMenu(file);

  auto* edit = new wxMenu;
  edit->Append(kIdUndo, "&Undo\tCtrl+Z");
  edit->Append(kIdRedo, "&Redo\tCtrl+R");

  auto* text = new wxMenu;
  text->AppendCheckItem(T(kCmdBold), "&Bold");
  text->AppendCheckItem(T(kCmdItalic), "&Italic");
  text->AppendSeparator();
  text->Append(T(kCmdLargerChars), "&Larger Characters");
  text->Append(T(kCmdSmallerChars), "&Smaller Characters");
  text->Append(T(kCmdMoreSpacing), "&More Spacing");
  text->Append(T(kCmdLessSpacing), "L&ess Spacing");
  text->AppendSeparator();
  text->AppendCheckItem(T(kCmdTextureFilter), "&Texture Filter");

  auto* view = new wxMenu;
  view->AppendCheckItem(kIdStandardBarToggle, "&Toolbar");
  view->AppendCheckItem(kIdStatusBarToggle, "&Status Bar");
  view->AppendSeparator();
  // Level 4 has a command but no menu item.
  static const char* const names[kQualityLevelCount] = {"Dra&ft", "F&air", "&Better", "Be&st", nullptr, "&Optimal"};
  auto* display = new wxMenu;
  auto* output = new wxMenu;
  for (int level = 0; level < kQualityLevelCount; ++level) {
    if (names[level] == nullptr) continue;
    display->AppendCheckItem(T(kCmdDisplayQualityFirst + level), names[level],
                             engine::LoadAppString(kCmdDisplayQualityFirst + level));
    output->AppendCheckItem(T(kCmdOutputQuality[level]), names[level], engine::LoadAppString(kCmdOutputQuality[level]));
  }
  view->AppendSubMenu(display, "&Display Quality");
  view->AppendSubMenu(output, "O&utput Quality");
  view->Append(T(kCmdOutputPreview), "Output &Preview\tF8");

  view->AppendSeparator();
  view->AppendCheckItem(T(kModeMoveObject), "&Move Object");
  view->AppendCheckItem(T(kModeRotateObject), "&Rotate Object");
  // The two modes act as a radio pair through bars_.mouseMode: choosing one stores its id, and the
  // update handlers then check the item whose id matches and clear the other. The tool bar uses
  // the same ids, so its buttons follow too.
  for (int mode : {kModeMoveObject, kModeRotateObject}) {
    Bind(wxEVT_MENU, [this, mode](wxCommandEvent&) {
      bars_.mouseMode = mode;
      bars_.otherMode = 0;
    }, T(mode));
    Bind(wxEVT_UPDATE_UI, [this, mode](wxUpdateUIEvent& e) { e.Check(bars_.mouseMode == mode); }, T(mode));
  }

  auto* animate = new wxMenu;
  animate->AppendCheckItem(T(kCmdFirstFrame), "&First Frame");
  animate->AppendCheckItem(T(kCmdLastFrame), "&Last Frame");
  animate->AppendCheckItem(T(kCmdPingMode), "P&ing Mode");
  animate->AppendCheckItem(T(kCmdPlay), "&Play");
  animate->Append(T(kCmdStop), "&Stop\tEsc");
  // Handlers are bound over the whole id range, not per menu item, so the display level without a
  // menu item still answers its command.
  for (int id = kCmdDisplayQualityFirst; id <= kCmdDisplayQualityLast; ++id) {
    Bind(wxEVT_MENU, &CMainFrame::on_quality, this, T(id));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::on_quality_ui, this, T(id));
  }
  for (int id : kCmdOutputQuality) {
    // A zero entry marks a level without an output command and gets no handler.
    if (id == 0) continue;
    Bind(wxEVT_MENU, &CMainFrame::on_quality, this, T(id));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::on_quality_ui, this, T(id));
  }

  auto* help = new wxMenu;
  help->Append(wxID_ABOUT, "&About ZINNIA 3D...");

  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(text, "&Text");
  bar->Append(view, "&View");
  bar->Append(animate, "&Animation");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
}

void CMainFrame::build_tool_bar() {
  wxToolBar* tb = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  tb->AddTool(wxID_NEW, "New", art(wxART_NEW), "New");
  tb->AddTool(wxID_OPEN, "Open", art(wxART_FILE_OPEN), "Open");
  tb->AddTool(wxID_SAVE, "Save", art(wxART_FILE_SAVE), "Save");
  tb->AddSeparator();
  tb->AddTool(kIdUndo, "Undo", art(wxART_UNDO), "Undo");
  tb->AddTool(kIdRedo, "Redo", art(wxART_REDO), "Redo");
  tb->AddSeparator();

  // The title edit and the font combo, sized from the interface font's average character.
  wxClientDC dc(tb);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  // Control widths below are counted in quarters of this character width: with w = 7 the title
  // edit is 7 * 74 / 4 = 129 pixels wide. Multiplying before dividing keeps the fraction.
  const int w = dc.GetCharWidth();
  titleEdit_ = new wxTextCtrl(tb, kIdTitleEdit, "", wxDefaultPosition, wxSize(w * 74 / 4, -1), wxTE_PROCESS_ENTER);
  titleEdit_->SetMaxLength(32);
  tb->AddControl(titleEdit_);
  wxArrayString faces;
  for (const std::string& f : TitleFontFamilies()) faces.Add(wxString::FromUTF8(f));
  fontCombo_ = new wxComboBox(tb, kIdFontCombo, "", wxDefaultPosition, wxSize(w * 78 / 4, -1), faces,
                              wxCB_READONLY | wxCB_SORT);
  tb->AddControl(fontCombo_);
  tb->AddSeparator();
  tb->AddTool(T(kCmdLargerChars), "Larger", label_bitmap("A+"), "Larger Characters");
  tb->AddTool(T(kCmdSmallerChars), "Smaller", label_bitmap("A-"), "Smaller Characters");
  tb->AddTool(T(kCmdMoreSpacing), "More spacing", label_bitmap("<>"), "More Spacing");
  tb->AddTool(T(kCmdLessSpacing), "Less spacing", label_bitmap("><"), "Less Spacing");
  tb->AddSeparator();
  tb->AddCheckTool(T(kCmdBold), "Bold", label_bitmap("B", true), wxNullBitmap, "Bold (toggle)");
  tb->AddCheckTool(T(kCmdItalic), "Italic", label_bitmap("I", false, true), wxNullBitmap, "Italic (toggle)");
  tb->AddSeparator();
  tb->AddCheckTool(T(kModeMoveObject), "Move", label_bitmap("+"), wxNullBitmap, "Move Object");
  tb->AddCheckTool(T(kModeRotateObject), "Rotate", label_bitmap("@"), wxNullBitmap, "Rotate Object");
  tb->AddSeparator();
  tb->AddTool(T(kCmdOutputPreview), "Output preview", label_bitmap("F8"), "Output Preview");
  tb->AddSeparator();
  // The Animation tool bar's buttons and frame count.
  tb->AddCheckTool(T(kCmdFirstFrame), "First frame", label_bitmap("|<"), wxNullBitmap, "First Frame");
  tb->AddCheckTool(T(kCmdLastFrame), "Last frame", label_bitmap(">|"), wxNullBitmap, "Last Frame");
  tb->AddSeparator();
  tb->AddCheckTool(T(kCmdPingMode), "Ping mode", label_bitmap("<->"), wxNullBitmap, "Ping Mode On/Off");
  tb->AddSeparator();
  tb->AddCheckTool(T(kCmdPlay), "Play", label_bitmap(">"), wxNullBitmap, "Play");
  tb->AddTool(T(kCmdStop), "Stop", label_bitmap("[]"), "Stop");
  frameCountEdit_ = new wxTextCtrl(tb, kIdFrameCountEdit, "", wxDefaultPosition, wxSize(w * 38 / 4, -1),
                                   wxTE_PROCESS_ENTER);
  frameCountEdit_->SetMaxLength(16);
  tb->AddControl(frameCountEdit_);
  tb->AddControl(new wxStaticText(tb, wxID_ANY, wxString::FromUTF8(engine::LoadAppString(9129))));
  tb->Realize();

  // The view is fetched at each event, not captured, because the active title changes while the
  // tool bar stays.
  frameCountEdit_->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {
    if (CTitleForgeView* v = TitleForgeApp::Get().state().activeView) v->OnEnter(kIdFrameCountEdit);
  });
  // Leaving the field also reports the count to the view; Skip lets the native control finish its
  // own focus handling.
  frameCountEdit_->Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent& e) {
    if (CTitleForgeView* v = TitleForgeApp::Get().state().activeView) v->OnFrameCountEdit();
    e.Skip();
  });
  titleEdit_->Bind(wxEVT_TEXT_ENTER, &CMainFrame::on_title_enter, this);
  titleEdit_->Bind(wxEVT_KILL_FOCUS, &CMainFrame::on_title_focus_lost, this);
  fontCombo_->Bind(wxEVT_COMBOBOX, &CMainFrame::on_font_selected, this);
}

void CMainFrame::build_status_bar() {
  wxStatusBar* sb = CreateStatusBar(kStatusPanes);
  wxClientDC dc(sb);
  dc.SetFont(sb->GetFont());
  // Measured from a sample string in the status bar's own font; BeginProgressPane uses it for the
  // gauge pane and, doubled, for the message pane.
  savedPane1Width_ = dc.GetTextExtent(wxString::FromUTF8(engine::LoadAppString(9106))).x;
  // A negative width stretches, so the message pane takes what the fixed panes leave. Panes 1 and
  // 2 stay at zero until an operation shows its progress there.
  paneWidths_[0] = -1;
  paneWidths_[1] = 0;
  paneWidths_[2] = 0;
  paneWidths_[3] = dc.GetTextExtent(wxString::FromUTF8(engine::LoadAppString(9136))).x + 8;
  paneWidths_[4] = dc.GetTextExtent("CAP").x + 8;
  paneWidths_[5] = dc.GetTextExtent("NUM").x + 8;
  sb->SetStatusWidths(kStatusPanes, paneWidths_);
  progress_ = new wxGauge(sb, wxID_ANY, 100, wxPoint(0, 0), wxSize(0, 0));
  progress_->Hide();
  SetStatusText(wxString::FromUTF8(engine::LoadAppString(engine::kIdsIdlePrompt)), 0);
}

// Gives the title as CP1252 bytes. If the conversion yields no buffer the result is an empty
// string, and the copy ends at the first zero byte.
std::string CMainFrame::TitleText() const {
  const wxCharBuffer bytes = titleEdit_->GetValue().mb_str(title_code_page());
  return bytes.data() != nullptr ? std::string(bytes.data()) : std::string();
}

// Reads the bytes as CP1252, the inverse of TitleText, and sends no text event, so the view can
// call it without being notified of its own change.
void CMainFrame::SetTitleText(const std::string& bytes) {
  titleEdit_->ChangeValue(wxString(bytes.c_str(), title_code_page()));
}

bool CMainFrame::HasFace(const std::string& face) const {
  return fontCombo_->FindString(wxString::FromUTF8(face), true) != wxNOT_FOUND;
}

std::string CMainFrame::SelectedFace() const { return fontCombo_->GetStringSelection().utf8_string(); }

// The match is case-sensitive. An unknown face gives wxNOT_FOUND, and passing that to SetSelection
// clears the selection, after which SelectedFace returns an empty string.
void CMainFrame::SelectFace(const std::string& face) {
  const int i = fontCombo_->FindString(wxString::FromUTF8(face), true);
  fontCombo_->SetSelection(i);
}

EditWindow& CMainFrame::AnimationBar() { return *animationBar_; }

void CMainFrame::SetMessageText(const std::string& text) { SetStatusText(wxString::FromUTF8(text), 0); }

void CMainFrame::SetMessageTextId(std::uint32_t id) { SetMessageText(engine::LoadAppString(id)); }

void CMainFrame::SetSizeIndicator(std::int32_t width, std::int32_t height) {
  SetStatusText(wxString::Format("%d x %d", width, height), 3);
}

void CMainFrame::SetAttributePage(AttributePage* page, int pageId) {
  page_ = page;
  bars_.currentPage = pageId;
}

// Rearranges the panes for an operation: with a sample width of 60 the message pane becomes 120,
// the gauge pane 60, and the hint pane takes the rest. It works on a copy, so paneWidths_ keeps
// the normal layout for restore_status_panes.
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
  // The rectangle is read after the new widths are set, because pane 1 is zero wide before that.
  sb->GetFieldRect(1, r);
  progress_->SetSize(r);
  progress_->Show();
  // Cancels a restore still pending from an operation that ended just before, which would
  // otherwise hide this gauge at the next idle time.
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
  progress_->SetSize(wxRect());
  restoreStatus_ = false;
  SetStatusText(wxString::FromUTF8(engine::LoadAppString(engine::kIdsIdlePrompt)), 0);
}

void CMainFrame::on_idle(wxIdleEvent& event) {
  if (restoreStatus_) restore_status_panes();
  // The lock keys are polled here, so the panes catch up at the next idle time after a key
  // changes, even when it was pressed in another window.
  SetStatusText(wxGetKeyState(WXK_CAPITAL) ? "CAP" : "", 4);
  SetStatusText(wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "", 5);
  event.Skip();
}

void CMainFrame::on_title_enter(wxCommandEvent&) {
  if (CTitleForgeView* v = TitleForgeApp::Get().state().activeView) v->OnEnter(kIdTitleEdit);
}

void CMainFrame::on_title_focus_lost(wxFocusEvent& event) {
  if (CTitleForgeView* v = TitleForgeApp::Get().state().activeView) v->OnTitleEditDone();
  event.Skip();
}

void CMainFrame::on_font_selected(wxCommandEvent&) {
  if (CTitleForgeView* v = TitleForgeApp::Get().state().activeView) v->OnFontSelected();
}

// Serves both quality menus. The toolkit id is turned back into the editor's id; ids in the
// display range become a level by subtraction, and the others are output commands. A redraw
// follows only when SetDisplayQuality returns true and a title is active; an output choice does
// not repaint the view.
void CMainFrame::on_quality(wxCommandEvent& event) {
  AppState& state = TitleForgeApp::Get().state();
  const int id = FrameworkCommandId(event.GetId());
  if (id >= kCmdDisplayQualityFirst && id <= kCmdDisplayQualityLast) {
    if (state.quality.SetDisplayQuality(id - kCmdDisplayQualityFirst) && state.activeView != nullptr)
      state.activeView->Redraw();
  } else {
    state.quality.SetOutputQuality(OutputLevelOfCommand(id));
  }
}

void CMainFrame::on_quality_ui(wxUpdateUIEvent& event) {
  const AppState& state = TitleForgeApp::Get().state();
  const int id = FrameworkCommandId(event.GetId());
  const CommandState s = id >= kCmdDisplayQualityFirst && id <= kCmdDisplayQualityLast
                             ? state.quality.DisplayCommandState(id - kCmdDisplayQualityFirst)
                             : state.quality.OutputCommandState(OutputLevelOfCommand(id));
  event.Enable(s.enabled);
  event.Check(s.checked);
}

void CMainFrame::on_about(wxCommandEvent&) { ShowAboutBox(static_cast<wxWindow*>(this)); }

void CMainFrame::on_close(wxCloseEvent& event) {
  // The title edit's pending text belongs to the title before the documents are asked to close.
  if (CTitleForgeView* v = TitleForgeApp::Get().state().activeView) v->OnTitleEditDone();
  // A hidden frame saves nothing, so an earlier saved placement stays.
  if (IsShown()) {
    const int state = IsIconized() ? kShowMinimized : IsMaximized() ? kShowMaximized : kShowNormal;
    // While minimised or maximised the frame's own rectangle is not the normal one, so the
    // rectangle tracked earlier is saved instead. The RECT holds edges: position 10, 10 with size
    // 490 by 390 becomes 10, 10, 500, 400.
    if (state == kShowNormal) normalRect_ = GetRect();
    const wxRect r = normalRect_;
    SaveFramePlacement(TitleForgeApp::Get().state().profile, state, RECT{r.x, r.y, r.x + r.width, r.y + r.height},
                       wasMaximized_, wxSystemSettings::GetMetric(wxSYS_SCREEN_X),
                       wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
  }
  event.Skip();
}

// The normal rectangle is set before the frame is shown or maximised, so that leaving the
// maximised state later returns to it. With nothing saved it returns false without showing the
// frame.
bool CMainFrame::RestorePlacement() {
  const std::optional<FramePlacement> p = ReadFramePlacement(TitleForgeApp::Get().state().profile);
  if (!p) return false;
  const RECT& n = p->normal;
  SetSize(wxRect(n.left, n.top, n.right - n.left, n.bottom - n.top));
  normalRect_ = GetRect();
  Show(true);
  if (p->showCommand == kShowMaximized) Maximize(true);
  if (p->showCommand == kShowMinNoActive) {
    // Maximising before minimising makes the frame come back maximised when it is restored.
    if (p->flags == kPlacementRestoreToMaximized) Maximize(true);
    Iconize(true);
  }
  return true;
}

// Minimised frames are ignored, so wasMaximized_ keeps the state from before minimising, which
// on_close saves with the placement. Here normalRect_ follows the frame only while it is neither
// minimised nor maximised.
void CMainFrame::track_normal_rect() {
  if (IsIconized()) return;
  wasMaximized_ = IsMaximized();
  if (!wasMaximized_) normalRect_ = GetRect();
}

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxSize(640, 300)) {}

}  // namespace editor::wxui
