/*
 * Builds the main frame's three tool bars and links their controls to the active title view. Each
 * constructor creates its tools and controls, calls Realize to lay them out and then binds the
 * hints. Handlers that pass an edit on ask active_view() at the time of the event, so they follow
 * a change of view and do nothing while there is none. The font list is polled by a timer while it
 * is open, and the row found drives the preview popup. SelectAllOnFocus and watch_focus work
 * together through a mark kept in an edit's client data.
 */
#include "editor/app/wx/tool_bars_wx.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "editor/app/fonts/font_families.h"
#include "editor/app/wx/edit_keys_wx.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/spin_edits_wx.h"
#include "editor/app/wx/tool_hints_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/document/animation_settings.h"
#include "editor/view/edit_rows.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/title_view.h"
#include "editor/view/view_commands.h"
#include "engine/support/app_strings.h"
#include "platform/win/edit_limit_wx.h"

namespace editor::wxui {
namespace {

// Tools are added under the toolkit's id, so a later FindTool or GetToolToggled has to map the
// command id through here too.
int T(int commandId) { return ToolkitCommandId(commandId); }

constexpr long kBarStyle = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND;

// The frame count and the Location numbers hold as many characters.
constexpr std::size_t kNumberEditCharacters = 16;

// A view command's tool is a check tool when its row says so.
void add_tool(wxAuiToolBar* bar, int command, wxItemKind kind = wxITEM_NORMAL) {
  // The command table wins over the kind passed in; a command without a check row keeps the
  // caller's kind, which is how the mode tools ask for wxITEM_CHECK.
  if (const ViewCommandRow* row = FindViewCommand(command); row != nullptr && row->check) kind = wxITEM_CHECK;
  const CommandHint h = HintOf(command);
  bar->AddTool(T(command), wxString::FromUTF8(h.tip), CommandIcon(command), wxString::FromUTF8(h.tip), kind);
  // AddTool takes only the short help here, so the status text is set on the item afterwards,
  // where the pointer handler of BindHints reads it.
  if (wxAuiToolBarItem* item = bar->FindTool(T(command))) item->SetLongHelp(wxString::FromUTF8(h.status));
}

// The mark of an edit whose next focus-in selects its whole text.
int g_selectOnFocus = 0;

// A box that just closed hands the focus back later, and the toolkit puts the caret at the end then.
void watch_focus(wxTextCtrl* edit) {
  // Takes the mark that SelectAllOnFocus leaves. Only the address of g_selectOnFocus matters, its
  // value is not read.
  edit->Bind(wxEVT_SET_FOCUS, [edit](wxFocusEvent& e) {
    e.Skip();
    if (edit->GetClientData() != &g_selectOnFocus) return;
    // Cleared at once, so one request selects the text on one focus-in and a later click into the
    // edit places the caret as usual.
    edit->SetClientData(nullptr);
    // Deferred until the pending focus handling is over, because the caret the toolkit places
    // would undo a selection made now.
    edit->CallAfter([edit] { edit->SelectAll(); });
  });
}

}  // namespace

// The mark goes in before SetFocus so that the focus event it causes already finds it. The text is
// selected now and once more from the event loop, and the mark serves the edits that went through
// watch_focus.
void SelectAllOnFocus(wxTextCtrl* edit) {
  edit->SetClientData(&g_selectOnFocus);
  edit->SetFocus();
  edit->SelectAll();
  edit->CallAfter([edit] { edit->SelectAll(); });
}

// Measures with the system's interface font, not the window's own. Both sizes are at least 1, so
// widths and heights multiplied from them do not fall to zero.
wxSize InterfaceCharSize(wxWindow* window) {
  wxClientDC dc(window);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  return wxSize(std::max(dc.GetCharWidth(), 1), std::max(dc.GetCharHeight(), 1));
}

// The preview of the highlighted face while the font list is open: the title's text, or "ABCabc", in the
// face at 30 points on light yellow.
class FontPreviewPopup : public wxPopupWindow {
 public:
  explicit FontPreviewPopup(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE) {
    // The paint handler fills the whole area itself, so the toolkit need not erase the background
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetBackground(wxBrush(wxColour(255, 255, 216)));
      dc.Clear();
      dc.SetFont(font_);
      dc.SetTextForeground(*wxBLACK);
      dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      dc.DrawText(text_, 2, 1);
    });
  }
  // Must run before the popup is positioned, since it sets the size. When the face gives no usable
  // font it returns false and keeps the former font, text and size.
  bool Prepare(const wxString& face, const wxString& text, bool bold, bool italic) {
    wxFont f(wxFontInfo(30).FaceName(face).Bold(bold).Italic(italic));
    if (!f.IsOk()) return false;
    font_ = f;
    text_ = text;
    wxClientDC dc(this);
    dc.SetFont(font_);
    const wxSize s = dc.GetTextExtent(text_);
    // The margins leave room for the drawing offset of 2, 1. Italic gets more on the right because
    // slanted letters can reach past the measured extent: a text 100 wide gives 106 upright and
    // 116 italic.
    SetClientSize(std::max(s.x + (italic ? 16 : 6), 1), std::max(s.y + 4, 1));
    Refresh();
    return true;
  }
  const wxString& text() const { return text_; }

 private:
  wxFont font_;
  wxString text_;
};

CMyToolBar::CMyToolBar(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kBarStyle),
      app_(app),
      timer_(this, kIdPreviewTimer) {
  add_tool(this, kFrameworkNew);
  add_tool(this, kFrameworkOpen);
  add_tool(this, kFrameworkSave);
  AddSeparator();
  add_tool(this, kFrameworkUndo);
  add_tool(this, kFrameworkRedo);
  AddSeparator();
  CreateTitleControls();
  AddSeparator();
  for (int id : {kCmdLargerChars, kCmdSmallerChars, kCmdMoreSpacing, kCmdLessSpacing}) add_tool(this, id);
  AddSeparator();
  add_tool(this, kCmdBold);
  add_tool(this, kCmdItalic);
  AddSeparator();
  add_tool(this, kModeMoveObject, wxITEM_CHECK);
  add_tool(this, kModeRotateObject, wxITEM_CHECK);
  AddSeparator();
  add_tool(this, kCmdOutputPreview);
  add_tool(this, kCmdAttributePage, wxITEM_CHECK);
  AddSeparator();
  add_tool(this, kFrameworkContextHelp);
  Realize();
  BindHints(this, status);
  // Each tick asks for the highlighted row again; -1, for a closed list or no row, hides the
  // preview.
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { PreviewFace(HighlightedFace()); }, kIdPreviewTimer);
}

// The timer stops first, so that no tick asks for a preview once the popup is being destroyed.
CMyToolBar::~CMyToolBar() {
  timer_.Stop();
  if (popup_ != nullptr) popup_->Destroy();
}

void CMyToolBar::CreateTitleControls() {
  const wxSize c = InterfaceCharSize(this);
  // Widths are given in quarters of a character and multiplied before dividing to lose less: a
  // character width of 7 gives 7 * 74 / 4 = 129 pixels. wxTE_PROCESS_ENTER is needed for the Enter
  // event bound below.
  titleEdit_ = new wxTextCtrl(this, kIdTitleEdit, "", wxDefaultPosition, wxSize(c.x * 74 / 4, -1), wxTE_PROCESS_ENTER);
  // Not the toolkit's own length limit: it drops a whole paste that does not fit, and after a selection
  // was replaced by it that leaves the edit empty.
  LimitTitleBytes(titleEdit_, 32);
  KeepEditingKeys(titleEdit_);
  titleEdit_->SetToolTip(wxString::FromUTF8(HintOf(kIdTitleEdit).tip));
  AddControl(titleEdit_);
  // The combo sorts its entries, so a row number belongs to the combo's order; take the face from
  // its GetString, not from the position in TitleFontFamilies.
  wxArrayString faces;
  for (const std::string& f : TitleFontFamilies()) faces.Add(wxString::FromUTF8(f));
  // A list of its own drawing: the face under the pointer is known while the list is open.
  fontCombo_ = new wxOwnerDrawnComboBox(this, kIdFontCombo, "", wxDefaultPosition, wxSize(c.x * 78 / 4, -1), faces,
                                        wxCB_READONLY | wxCB_SORT);
  fontCombo_->SetPopupMaxHeight(c.y * 168 / 8);
  fontCombo_->SetPopupMinWidth(c.x * 92 / 4);
  fontCombo_->SetToolTip(wxString::FromUTF8(HintOf(kIdFontCombo).tip));
  AddControl(fontCombo_);
  popup_ = new FontPreviewPopup(this);

  titleEdit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    if (CTitleForgeView* v = active_view()) v->OnEnter(kIdTitleEdit);
  });
  // Leaving the edit hands the title over just as Enter does its part. The event is skipped
  // because the native control has to see the loss of focus too.
  titleEdit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    if (CTitleForgeView* v = active_view()) v->OnTitleEditDone();
    e.Skip();
  });
  // The preview goes away before the view handles the chosen face.
  fontCombo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    PreviewFace(-1);
    if (CTitleForgeView* v = active_view()) v->OnFontSelected();
  });
  // Esc closes the open list without choosing a face, before the frame's Esc (stop playing) takes the key.
  fontCombo_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE && fontCombo_->IsPopupShown()) fontCombo_->Dismiss();
    else e.Skip();
  });
  fontCombo_->Bind(wxEVT_COMBOBOX_DROPDOWN, &CMyToolBar::on_drop_down, this);
  fontCombo_->Bind(wxEVT_COMBOBOX_CLOSEUP, &CMyToolBar::on_close_up, this);
}

// Forgetting the last row lets the first tick show a preview even for the row shown last time. The
// timer repeats every 500 ms until the list closes.
void CMyToolBar::on_drop_down(wxCommandEvent& e) {
  lastPreviewed_ = -1;
  timer_.Start(500);
  e.Skip();
}

void CMyToolBar::on_close_up(wxCommandEvent& e) {
  if (popup_ != nullptr && popup_->IsShown()) popup_->Hide();
  timer_.Stop();
  lastPreviewed_ = -1;
  e.Skip();
}

// The result is also -1 when the popup control is not a list box or no row is highlighted.
int CMyToolBar::HighlightedFace() const {
  auto* list = dynamic_cast<wxVListBoxComboPopup*>(fontCombo_->GetPopupControl());
  // The list box's own row, which the pointer and the arrow keys move; the popup's GetSelection is the
  // combo's committed face, the same until the list closes.
  return list != nullptr && fontCombo_->IsPopupShown() ? list->wxVListBox::GetSelection() : -1;
}

bool CMyToolBar::PreviewShown() const { return popup_ != nullptr && popup_->IsShown(); }

void CMyToolBar::PreviewFace(int index) {
  if (popup_ == nullptr) return;
  if (index < 0 || index >= static_cast<int>(fontCombo_->GetCount())) {
    popup_->Hide();
    lastPreviewed_ = -1;
    return;
  }
  // The timer repeats, so an unchanged row is left alone: ticks on visible rows 3, 3, 5 prepare
  // the popup twice. A changed title text therefore shows only with the next row.
  if (index == lastPreviewed_) return;
  const bool bold = GetToolToggled(T(kCmdBold));
  const bool italic = GetToolToggled(T(kCmdItalic));
  wxString text = titleEdit_->GetValue();
  if (text.empty()) text = wxString::FromUTF8(engine::LoadAppString(kIdsFontPreviewSample));
  // Beside the item in the open list; an item scrolled out of sight, or a closed list, shows none.
  auto* list = dynamic_cast<wxVListBoxComboPopup*>(fontCombo_->GetPopupControl());
  const wxRect item = list != nullptr && fontCombo_->IsPopupShown() ? list->GetItemRect(index) : wxRect();
  // A missing list leaves the rectangle empty, so this test ends before the list is used, and the
  // code below relies on the list being there.
  if (item.IsEmpty() || !list->IsRowVisible(index)) {
    popup_->Hide();
    return;
  }
  if (!popup_->Prepare(fontCombo_->GetString(index), text, bold, italic)) return;
  // The item's rectangle is relative to the list, so the list's screen position is added. A list
  // at 100, 300 that is 200 wide has its right edge at 299; an item at y 40 puts the preview at
  // 301, 340.
  const wxRect shown = list->GetScreenRect();
  const wxPoint at(shown.GetRight() + 2, shown.y + item.y);
  // Position may shift the popup to keep it on the screen, using the size that Prepare has just
  // set.
  popup_->Position(at, wxSize(0, 0));
  popup_->Show();
  popup_->Raise();
  lastPreviewed_ = index;
}

CMyAnimateBar::CMyAnimateBar(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status)
    : wxAuiToolBar(parent, kIdAnimationBar, wxDefaultPosition, wxDefaultSize, kBarStyle), app_(app) {
  add_tool(this, kCmdFirstFrame);
  add_tool(this, kCmdLastFrame);
  AddSeparator();
  add_tool(this, kCmdPingMode);
  AddSeparator();
  add_tool(this, kCmdPlay);
  add_tool(this, kCmdStop);
  AddSeparator();
  const wxSize c = InterfaceCharSize(this);
  edit_ = new wxTextCtrl(this, kIdFrameCountEdit, "", wxDefaultPosition, wxSize(c.x * 38 / 4, -1), wxTE_PROCESS_ENTER);
  platform::win::LimitEdit(*edit_, platform::win::CharacterLimit(kNumberEditCharacters));
  KeepEditingKeys(edit_);
  watch_focus(edit_);
  edit_->SetToolTip(wxString::FromUTF8(HintOf(kIdFrameCountEdit).tip));
  AddControl(edit_);
  spin_ = new wxSpinButton(this, kIdFramesSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  AddControl(spin_);
  AddControl(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(engine::LoadAppString(kIdsFramesLabel))));
  Realize();
  BindHints(this, status);

  // The spin's callback and the loss of focus below end in the same view call, so a count reaches
  // the view the same way whether spun or typed.
  AttachSpin(spin_, edit_, kMinFrameCount, kMaxFrameCount, [this] {
    if (CTitleForgeView* v = active_view()) v->OnFrameCountEdit();
  });
  edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    if (CTitleForgeView* v = active_view()) v->OnEnter(kIdFrameCountEdit);
  });
  edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    if (CTitleForgeView* v = active_view()) v->OnFrameCountEdit();
    e.Skip();
  });
}

namespace {

// Runs in parallel with kLocationPictures: the position of a context here is the index of its
// picture, so both arrays must keep the same order and length.
constexpr int kLocationContexts[6] = {kIdLocationTitlePosition,      kIdLocationTitleOrientation,
                                      kIdLocationLightPosition,      kIdLocationTexturePosition,
                                      kIdLocationTextureOrientation, kIdLocationTextureSize};
constexpr int kLocationPictures[6] = {kPictureLocationTitlePosition,
                                      kPictureLocationTitleOrientation,
                                      kIdPositionLight,
                                      kIdPositionTexture,
                                      kIdRotateTexture,
                                      kIdResizeTexture};

}  // namespace

CMyPositionBar::CMyPositionBar(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status)
    : wxAuiToolBar(parent, kIdLocationBar, wxDefaultPosition, wxDefaultSize, kBarStyle), app_(app) {
  for (int i = 0; i < 6; ++i) pictures_[i] = CommandIcon(kLocationPictures[i]);
  // Only a start value; shown_ is still -1, so the SetLocationContext call below counts as a
  // change and also sets the tip.
  picture_ = new wxStaticBitmap(this, kIdLocationTitleOrientation, pictures_[1]);
  AddControl(picture_);
  const wxSize c = InterfaceCharSize(this);
  static const char* const names[3] = {"X:", "Y:", "Z:"};
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new wxStaticText(this, kIdLocationLabelX + i, names[i]);
    AddControl(labels_[i]);
    edits_[i] =
        new wxTextCtrl(this, kIdLocationEditX + i, "", wxDefaultPosition, wxSize(c.x * 7, -1), wxTE_PROCESS_ENTER);
    KeepEditingKeys(edits_[i]);
    platform::win::LimitEdit(*edits_[i], platform::win::CharacterLimit(kNumberEditCharacters));
    AddControl(edits_[i]);
    spins_[i] =
        new wxSpinButton(this, kIdLocationSpinX + i, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    AddControl(spins_[i]);
    // Edit() hands out pointers to these entries, so they live in the bar and stay valid as long
    // as it does.
    focus_[i].edit = edits_[i];
    watch_focus(edits_[i]);
    // A copy for the handlers, which run long after the loop variable is gone. The ids of the
    // three edits must be consecutive, X first, as must those of the labels and spins.
    const int id = kIdLocationEditX + i;
    AttachSpin(spins_[i], edits_[i], edit_rows::kLocationLow, edit_rows::kLocationHigh, [this, id] {
      if (CTitleForgeView* v = active_view()) v->OnLocationEdit(id);
    });
    edits_[i]->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) {
      if (CTitleForgeView* v = active_view()) v->OnEnter(id);
    });
    edits_[i]->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
      if (CTitleForgeView* v = active_view()) v->OnLocationEdit(id);
      e.Skip();
    });
  }
  SetLocationContext(kIdLocationTitleOrientation);
  Realize();
  BindHints(this, status);
}

// Takes the parents into account: a bar inside a hidden window does not count as visible.
bool CMyPositionBar::IsVisible() const { return IsShownOnScreen(); }

wxTextCtrl* CMyPositionBar::edit(int id) {
  return id >= kIdLocationEditX && id <= kIdLocationEditZ ? edits_[static_cast<std::size_t>(id - kIdLocationEditX)]
                                                          : nullptr;
}

// An id outside the three edits gives the same empty text as a blank edit.
std::string CMyPositionBar::EditText(int id) const {
  return id >= kIdLocationEditX && id <= kIdLocationEditZ
             ? edits_[static_cast<std::size_t>(id - kIdLocationEditX)]->GetValue().ToStdString()
             : "";
}

// The index needs no check of its own, because edit() returns null for an id outside the range.
void CMyPositionBar::SetEditInt(int id, std::int32_t value) {
  if (wxTextCtrl* e = edit(id)) ShowSpinEditInt(e, spins_[static_cast<std::size_t>(id - kIdLocationEditX)], value);
}

EditFocus* CMyPositionBar::Edit(int id) {
  return id >= kIdLocationEditX && id <= kIdLocationEditZ ? &focus_[static_cast<std::size_t>(id - kIdLocationEditX)]
                                                          : nullptr;
}

void CMyPositionBar::Focus::FocusAndSelectAll() { SelectAllOnFocus(edit); }

// An unknown context leaves the picture, id and tip as they are. The picture control takes the
// context as its window id, so pictureId() tells which context is shown.
void CMyPositionBar::SetLocationContext(int contextId) {
  const int* at = std::find(std::begin(kLocationContexts), std::end(kLocationContexts), contextId);
  if (at == std::end(kLocationContexts)) return;
  const int position = static_cast<int>(at - std::begin(kLocationContexts));
  if (position != shown_) {
    picture_->SetBitmap(pictures_[static_cast<std::size_t>(position)]);
    shown_ = position;
  }
  if (picture_->GetId() != contextId) picture_->SetId(contextId);
  picture_->SetToolTip(wxString::FromUTF8(HintOf(contextId).tip));
}

void CMyPositionBar::EnableXY(bool enabled) {
  for (int i = 0; i < 2; ++i) {
    edits_[i]->Enable(enabled);
    spins_[i]->Enable(enabled);
    labels_[i]->Enable(enabled);
  }
}

void CMyPositionBar::EnableZ(bool enabled) {
  edits_[2]->Enable(enabled);
  spins_[2]->Enable(enabled);
  labels_[2]->Enable(enabled);
}

// ChangeValue, unlike SetValue, sends no text event, so blanking is not taken for typing.
void CMyPositionBar::BlankEdit(int id) {
  if (wxTextCtrl* e = edit(id)) e->ChangeValue("");
}

}  // namespace editor::wxui
