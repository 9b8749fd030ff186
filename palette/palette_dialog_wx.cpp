/*
 * Shows the palette dialog with wx and passes its events to PaletteDialogLogic, which calls back
 * through the PaletteDialogView methods for the folder, the name field and the window. OK and
 * activating a file in the list both run press_ok(), and finish() ends the dialog once the logic
 * accepts the file. Strings pass between wx and the logic as UTF-8.
 */
#include "palette/palette_dialog_wx.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "palette/pal_library.h"
#include "palette/pal_strings.h"
#include "platform/win/dialog_frame_wx.h"
#include "platform/win/k32comm/help_button_wx.h"

namespace pal {
namespace {

wxString text(UINT id) { return wxString::FromUTF8(kStrings.text(id)); }

// "name|pattern|..." in the order of the filter list; wx wants ';'-separated patterns as they are.
wxString wildcard() {
  wxString w;
  for (const PaletteFilter& f : kPaletteFilters) {
    if (!w.empty()) w += "|";
    w += text(f.name) + "|" + text(f.pattern);
  }
  return w;
}

}  // namespace

int WxPaletteBrowser::browse(HWND dialog, std::string& buffer) {
  wxString pattern = wxString::FromUTF8(buffer);
  // wx expects description and pattern in pairs, so the pattern serves as both: "*.pal|*.pal".
  wxFileDialog browser(static_cast<wxWindow*>(dialog), text(kStrDialogTitle), wxEmptyString, wxEmptyString,
                       pattern + "|" + pattern, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // A cancel returns before the buffer is touched, so the caller's text stays as it was.
  if (browser.ShowModal() != wxID_OK) return -1;
  buffer = browser.GetPath().utf8_string();
  return 0;
}

// logic_ receives *this before files_ is set, which works because its constructor just stores the
// references. The handlers are bound after the controls are built, so the logic's calls back into
// the view find files_ ready.
PaletteFileDialog::PaletteFileDialog(wxWindow* owner, PaletteBrowser& browser, LOGPALETTE& work)
    : wxDialog(owner, wxID_ANY, text(kStrDialogTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(*this, browser, work) {
  files_ = new wxGenericFileCtrl(this, wxID_ANY, wxGetCwd(), wxEmptyString, wildcard(), wxFC_OPEN | wxFC_NOSHOWHIDDEN,
                                 wxDefaultPosition, wxSize(520, 320));
  // Matches the logic's starting type_index_ of 0; the filter event is not bound yet at this
  // point.
  files_->SetFilterIndex(0);
  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(new wxButton(this, wxID_OK), 0, wxEXPAND | wxBOTTOM, 4);
  side->Add(new wxButton(this, wxID_CANCEL), 0, wxEXPAND | wxBOTTOM, 12);
  const DialogTexts& texts = dialog_texts();
  side->Add(new wxButton(this, kIdBrowseButton, wxString::FromUTF8(texts.browse)), 0, wxEXPAND | wxBOTTOM, 4);
  auto* help = new wxButton(this, kIdHelpButton, wxString::FromUTF8(texts.help));
  OfferHelpButton(*help, help_path());
  side->Add(help, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(files_, 1, wxEXPAND | wxALL, 8);
  top->Add(side, 0, wxALL, 8);
  platform::win::SetDefaultPushButton(*this, wxID_OK);
  SetSizerAndFit(top);

  files_->Bind(wxEVT_FILECTRL_FILTERCHANGED,
               [this](wxFileCtrlEvent& e) { logic_.on_type_changed(e.GetFilterIndex()); });
  files_->Bind(wxEVT_FILECTRL_FOLDERCHANGED, [this](wxFileCtrlEvent&) { logic_.on_folder_changed(); });
  files_->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { press_ok(); });
  // There is no Skip() here, so wxDialog's own OK handling does not run and a refused file keeps
  // the dialog open.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { press_ok(); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.on_browse(); }, kIdBrowseButton);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.on_help(); }, kIdHelpButton);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    logic_.on_init();
    // Lets wxDialog's default initialisation run as well.
    e.Skip();
  });
}

// on_destroy() asks the view for its window, which still exists while this body runs.
PaletteFileDialog::~PaletteFileDialog() { logic_.on_destroy(); }

void PaletteFileDialog::press_ok() {
  if (logic_.on_ok()) finish(wxID_OK);
}

// EndModal() is valid just for a dialog shown modally. Otherwise the code is stored and the window
// hidden, so press_ok() also works on a dialog that is not modal.
void PaletteFileDialog::finish(int code) {
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}

std::string PaletteFileDialog::directory() { return files_->GetDirectory().utf8_string(); }
std::string PaletteFileDialog::file_name() { return files_->GetFilename().utf8_string(); }
void PaletteFileDialog::set_file_name(const std::string& name) {
  // A path chosen with the browse button goes into the name field whole; the file control takes only names.
  if (name.find('/') == std::string::npos) {
    files_->SetFilename(wxString::FromUTF8(name));
    return;
  }
  // ChangeValue() sets the text without sending a text event, unlike SetValue().
  for (wxWindow* child : files_->GetChildren())
    if (auto* field = dynamic_cast<wxTextCtrl*>(child)) field->ChangeValue(wxString::FromUTF8(name));
}

}  // namespace pal
