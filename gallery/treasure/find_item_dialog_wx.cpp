/*
 * Builds a small modeless search dialog and turns its events into two callbacks. The search button
 * and Enter in the text box run the same handler, which passes the current text and direction to
 * the first callback; Cancel, Esc and the close box all run the second. Each change of the text
 * decides again whether the search button is enabled. The dialog does no searching and does not
 * hide or destroy itself, so the owner has to act on the second callback.
 */
#include "gallery/treasure/find_item_dialog_wx.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gallery/treasure/help_button_wx.h"
#include "gallery/treasure/stored_text_wx.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/ui_services.h"

namespace treasure {
namespace {

wxString utf8(const char* s) { return wxString::FromUTF8(s); }

}  // namespace

CFindItemDlg::CFindItemDlg(wxWindow* owner, FindNext find_next, std::function<void()> closing)
    : wxDialog(owner, kFindDialogId, utf8(text::kFindCaption)),
      find_next_(std::move(find_next)),
      closing_(std::move(closing)) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, utf8("&Rechercher :")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // Without wxTE_PROCESS_ENTER the control sends no wxEVT_TEXT_ENTER, and the handler bound to it
  // below would not run.
  text_ = new wxTextCtrl(this, kFindText, "", wxDefaultPosition, wxSize(180, -1), wxTE_PROCESS_ENTER);
  LimitTextEdit(*text_);
  row->Add(text_, 1);
  auto* direction = new wxStaticBoxSizer(wxHORIZONTAL, this, utf8("Direction"));
  // wxRB_GROUP starts the group and the next radio button joins it, so exactly one is set and
  // down() alone gives the direction.
  up_ = new wxRadioButton(direction->GetStaticBox(), kFindUp, utf8("&Haut"), wxDefaultPosition, wxDefaultSize,
                          wxRB_GROUP);
  down_ = new wxRadioButton(direction->GetStaticBox(), kFindDown, utf8("&Bas"));
  down_->SetValue(true);
  direction->Add(up_, 0, wxALL, 4);
  direction->Add(down_, 0, wxALL, 4);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(row, 0, wxEXPAND | wxBOTTOM, 8);
  left->Add(direction, 0, wxALIGN_RIGHT);
  auto* find = new wxButton(this, wxID_OK, utf8("&Suivant"));
  find->SetDefault();
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(find, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, utf8(text::kCancelButton)), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(HelpButton(this, kHelpFind), 0, wxEXPAND);
  auto* all = new wxBoxSizer(wxHORIZONTAL);
  all->Add(left, 1, wxALL, 8);
  all->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(all);

  auto next = [this](wxCommandEvent&) {
    // Enter in the text box does not depend on the button being enabled, so the empty text is
    // tested here too.
    if (!text_->IsEmpty()) find_next_(text(), down());
  };
  find->Bind(wxEVT_BUTTON, next);
  text_->Bind(wxEVT_TEXT_ENTER, next);
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateFindButton(); });
  // Modeless: Annuler, Esc and the close box only tell the owner, which destroys the dialog.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { closing_(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { closing_(); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) closing_();
    else e.Skip();
  });
  // No text event has fired yet; this call disables the button for the empty box.
  UpdateFindButton();
  text_->SetFocus();
}

std::string CFindItemDlg::text() const { return text_->GetValue().ToStdString(wxConvUTF8); }

bool CFindItemDlg::down() const { return down_->GetValue(); }

// As the platform's find dialog: nothing to find, no "&Suivant".
void CFindItemDlg::UpdateFindButton() { FindWindow(wxID_OK)->Enable(!text_->IsEmpty()); }

}  // namespace treasure
