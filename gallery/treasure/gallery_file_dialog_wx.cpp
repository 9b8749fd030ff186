/*
 * Puts a file list above subject and description fields and lets GalleryFileDialogModel decide
 * what the fields hold and whether a name is accepted. When loading, a selected file goes to the
 * model, and ShowHeader copies the model's texts into the read-only fields. When saving, the typed
 * texts go the other way, into the model just before Confirm. The OK button and activating a file
 * in the list both lead to OnConfirm, which ends the dialog once the model has accepted the path.
 */
#include "gallery/treasure/gallery_file_dialog_wx.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filectrl.h>
#include <wx/generic/filectrlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "gallery/treasure/help_button_wx.h"
#include "gallery/treasure/stored_text_wx.h"
#include "gallery/treasure/treasure_strings.h"
#include "platform/win/dialog_frame_wx.h"

namespace treasure {

namespace {
wxString utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
constexpr int kSubjectId = 1013, kDescriptionId = 1006, kSubjectLabelId = 1014, kDescriptionLabelId = 1015;
}  // namespace

GalleryFileDialog::GalleryFileDialog(wxWindow* owner, CKFolder* fit, bool open, const std::string& filter,
                                     UiServices& ui, const std::string& subject, const std::string& description)
    : wxDialog(owner, open ? 3884 : 3887, open ? "Charger" : "Enregistrer", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(fit, open, ui),
      filter_(filter) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The control gets the filter as ToolkitFilter rewrites it, while filter_ keeps the text as
  // given, from which OnConfirm takes the pattern by index.
  files_ =
      new wxGenericFileCtrl(this, wxID_ANY, wxEmptyString, wxEmptyString, utf8(ToolkitFilter(filter)),
                            (open ? wxFC_OPEN : wxFC_SAVE) | wxFC_NOSHOWHIDDEN, wxDefaultPosition, wxSize(460, 260));
  sizer->Add(files_, 1, wxEXPAND | wxALL, 8);
  sizer->Add(new wxStaticText(this, kSubjectLabelId, utf8("S&ujet :")), 0, wxLEFT | wxRIGHT, 8);
  subject_ = new wxTextCtrl(this, kSubjectId, "", wxDefaultPosition, wxDefaultSize, open ? wxTE_READONLY : 0);
  LimitTextEdit(*subject_);
  sizer->Add(subject_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(new wxStaticText(this, kDescriptionLabelId, utf8("&Description :")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  description_ = new wxTextCtrl(this, kDescriptionId, "", wxDefaultPosition, wxSize(-1, 70),
                                wxTE_MULTILINE | (open ? wxTE_READONLY : 0));
  LimitTextEdit(*description_);
  sizer->Add(description_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, text::kOkButton));
  buttons->Add(new wxButton(this, wxID_CANCEL, text::kCancelButton), 0, wxLEFT, 4);
  buttons->Add(HelpButton(this, kHelpGalleryFile), 0, wxLEFT, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  platform::win::SetDefaultPushButton(*this, wxID_OK);
  SetSizerAndFit(sizer);
  // The starting texts pass through the model so that ShowHeader sets the texts and the enabled
  // state together.
  model_.subject = subject;
  model_.description = description;
  ShowHeader(model_);
  CentreOnOwnersOwner(owner);

  files_->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, &GalleryFileDialog::OnSelection, this);
  files_->Bind(wxEVT_FILECTRL_FOLDERCHANGED, [this](wxFileCtrlEvent&) {
    // A save keeps the name and texts typed when the user moves to another folder; a load drops
    // them, as they belong to a file of the folder left.
    if (!model_.open()) return;
    files_->SetFilename("");
    model_.Clear();
    ShowHeader(model_);
  });
  files_->Bind(wxEVT_FILECTRL_FILTERCHANGED, [this](wxFileCtrlEvent&) {
    model_.Clear();
    ShowHeader(model_);
  });
  files_->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { OnConfirm(); });
  // The handler does not skip the event, so wxDialog's own OK handling, which would close the
  // dialog without asking the model, does not run.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, wxID_OK);
}

void GalleryFileDialog::CentreOnOwnersOwner(wxWindow* owner) {
  // The tree owns the dialog; the frame it lies in is the owner's owner, whatever the tree's width.
  wxWindow* frame = owner != nullptr ? wxGetTopLevelParent(owner) : nullptr;
  if (frame == nullptr) {
    Centre();
    return;
  }
  const wxRect f = frame->GetScreenRect();
  const wxSize size = GetSize();
  wxPoint at(f.x + (f.width - size.x) / 2, f.y + (f.height - size.y) / 2);
  // On the frame's screen, as a centred window is kept.
  const int shown = wxDisplay::GetFromWindow(frame);
  const wxRect screen = wxDisplay(shown == wxNOT_FOUND ? 0u : static_cast<unsigned>(shown)).GetClientArea();
  // The outer max lets the left edge win when the dialog is wider than the screen. GetRight() is
  // the last pixel inside: for a screen 0 to 1919 and a dialog 480 wide, x is at most 1919 + 1 -
  // 480 = 1440.
  at.x = std::max(screen.x, std::min(at.x, screen.GetRight() + 1 - size.x));
  at.y = std::max(screen.y, std::min(at.y, screen.GetBottom() + 1 - size.y));
  Move(at);
}

int GalleryFileDialog::filter_index() const { return files_->GetFilterIndex(); }

void GalleryFileDialog::ShowHeader(const GalleryFileDialogModel& m) {
  // ChangeValue, unlike SetValue, sends no text event.
  subject_->ChangeValue(utf8(m.subject));
  description_->ChangeValue(utf8(m.description));
  subject_->Enable(m.fields_enabled);
  description_->Enable(m.fields_enabled);
}

void GalleryFileDialog::OnSelection(wxFileCtrlEvent&) {
  if (!model_.open()) return;
  model_.ReadHeaderAndShow(files_->GetPath().ToStdString(wxConvUTF8));
  ShowHeader(model_);
}

void GalleryFileDialog::OnConfirm() {
  std::string path = files_->GetPath().ToStdString(wxConvUTF8);
  if (files_->GetFilename().empty()) return;
  if (!model_.open()) {
    model_.subject = subject_->GetValue().ToStdString(wxConvUTF8);
    model_.description = description_->GetValue().ToStdString(wxConvUTF8);
  }
  // Confirm may complete the path with an extension, so path_ is taken from it afterwards.
  if (!model_.Confirm(path, FilterPattern(filter_, files_->GetFilterIndex()))) {
    // A refused load empties the name; a refused save leaves it to be corrected.
    if (model_.open()) files_->SetFilename("");
    return;
  }
  path_ = path;
  EndModal(wxID_OK);
}

}  // namespace treasure
