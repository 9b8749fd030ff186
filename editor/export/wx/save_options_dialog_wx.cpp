/*
 * Lays out the frame shared by the save dialogs and turns OK into a checked path. The constructor
 * makes no controls, so a subclass builds its panel and hands it to Finish, which puts the file
 * row above it and the buttons below. Browsing only fills the name field. OK runs Accept, and the
 * dialog ends when Accept has passed the panel's check, the name and the replace question and has
 * stored the results.
 */
#include <filesystem>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/export/wx/control_help_wx.h"
#include "editor/export/wx/save_dialogs_wx.h"
#include "engine/support/message_box.h"

namespace editor::exporting {

// The bar goes between entries and not after the last, so entries A with *.a and B with *.b give
// "A|*.a|B|*.b".
wxString WildcardOf(const std::string& filter) {
  wxString out;
  for (const FilterEntry& e : ParseFilter(filter)) {
    if (!out.empty()) out += "|";
    out += wxString::FromUTF8(e.description) + "|" + wxString::FromUTF8(e.pattern);
  }
  return out;
}

SaveOptionsDialog::SaveOptionsDialog(wxWindow* parent, const SaveDialogSetup& setup)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(setup.title)), setup_(setup) {
  // The handler does not skip the event, so wxDialog's own OK handling does not run and a refused
  // Accept leaves the dialog open.
  Bind(wxEVT_BUTTON, &SaveOptionsDialog::OnOk, this, wxID_OK);
  BindControlHelp(this);
}

void SaveOptionsDialog::Finish(wxSizer* panel) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "File &name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // Starting from path_ keeps a name given by SetPath before the field existed; later calls write
  // to the field directly.
  file_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(path_), wxDefaultPosition, wxSize(320, -1));
  row->Add(file_, 1, wxEXPAND | wxRIGHT, 6);
  auto* browse = new wxButton(this, wxID_ANY, "&Browse...");
  browse->Bind(wxEVT_BUTTON, &SaveOptionsDialog::OnBrowse, this);
  row->Add(browse, 0);
  top->Add(row, 0, wxEXPAND | wxALL, 8);
  if (panel) top->Add(panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
}

void SaveOptionsDialog::SetPath(const std::string& path) {
  path_ = path;
  if (file_) file_->SetValue(wxString::FromUTF8(path));
}

void SaveOptionsDialog::AddSequenceCheck(wxSizer* sizer, std::int32_t member) {
  sequence_ = new wxCheckBox(this, kIdSequence, "Save image se&quence");
  sequence_->SetValue(member == 1);
  sequence_->Enable(member != kNoSequence);
  sizer->Add(sequence_, 0, wxTOP, 4);
}

std::int32_t SaveOptionsDialog::SequenceValue(std::int32_t member) const {
  // A member without a sequence state goes back as it came, as does any member when the dialog has
  // no check box.
  if (member == kNoSequence || !sequence_) return member;
  return sequence_->GetValue() ? 1 : 0;
}

void SaveOptionsDialog::ShowRangeError(const RangeError& e) {
  // Through the application's boxes when it has them, so that every box of the program looks alike.
  if (engine::MessageBoxSink* sink = engine::GetMessageBoxSink())
    sink->ShowMessageBox(e.message, engine::kMbOk | engine::kMbIconExclamation, 0);
  else wxMessageBox(wxString::FromUTF8(e.message), GetTitle(), wxOK | wxICON_EXCLAMATION, this);
  // Focus moves after the box has closed, to the control whose value was refused; an id with no
  // window leaves it where it was.
  if (wxWindow* w = FindWindow(e.controlId)) w->SetFocus();
}

bool SaveOptionsDialog::ConfirmReplace(const std::string& path) {
  const std::string text = path + " already exists.\nDo you want to replace it?";
  // The second button, No, is the default, so a hasty Enter keeps the existing file.
  const std::uint32_t style = engine::kMbYesNo | engine::kMbIconExclamation | engine::kMbDefButton2;
  if (engine::MessageBoxSink* sink = engine::GetMessageBoxSink())
    return sink->ShowMessageBox(text, style, 0) == engine::kIdYes;
  return wxMessageBox(wxString::FromUTF8(text), GetTitle(), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) ==
         wxYES;
}

void SaveOptionsDialog::OnBrowse(wxCommandEvent&) {
  wxFileDialog dlg(this, GetTitle(), wxEmptyString, file_->GetValue(), WildcardOf(setup_.filter),
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return;
  file_->SetValue(wxString::FromUTF8(WithDefaultExtension(dlg.GetPath().utf8_string(), setup_.defaultExtension)));
  browsed_ = file_->GetValue();
}

// The refusals all come before path_ and StorePanel, so a name that is missing or not confirmed
// leaves the stored path as it was.
bool SaveOptionsDialog::Accept() {
  if (!ValidatePanel()) return false;
  const std::string typed = file_->GetValue().Trim().Trim(false).utf8_string();
  if (typed.empty()) {
    file_->SetFocus();
    return false;
  }
  const std::string chosen = WithDefaultExtension(typed, setup_.defaultExtension);
  std::error_code ec;
  // The question is skipped while the final name equals the one kept from browsing. With the error
  // code a failed lookup counts as "does not exist" instead of throwing.
  if (wxString::FromUTF8(chosen) != browsed_ && std::filesystem::exists(chosen, ec) && !ConfirmReplace(chosen))
    return false;
  path_ = chosen;
  StorePanel();
  return true;
}

void SaveOptionsDialog::OnOk(wxCommandEvent&) {
  if (Accept()) EndModal(wxID_OK);
}

}  // namespace editor::exporting
