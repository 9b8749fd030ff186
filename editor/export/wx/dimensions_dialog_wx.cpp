/*
 * Shows the Dimensions form over a DimensionsModel, which holds the size and the unit and supplies
 * the texts of the fields. Choosing a unit hands the typed texts to the model, and show() then
 * copies the model's texts back; the background button changes the model without reading the
 * fields. OK lets the model check the texts and closes the dialog only if they pass.
 */
#include "editor/export/wx/dimensions_dialog_wx.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/export/wx/control_help_wx.h"
#include "engine/support/message_box.h"
#include "platform/win/edit_limit_wx.h"

namespace editor::exporting {

DimensionsDialog::DimensionsDialog(wxWindow* parent, const DimensionsInput& input, const std::string& description)
    : wxDialog(parent, wxID_ANY, "Dimensions"), model_(input) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, kIdDimDescription, wxString::FromUTF8(description)), 0, wxALL, 8);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Width:"), 0, wxALIGN_CENTER_VERTICAL);
  width_ = new wxTextCtrl(this, kIdDimWidth);
  platform::win::LimitEdit(*width_, platform::win::CharacterLimit(kDimensionTextLimit));
  grid->Add(width_);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Height:"), 0, wxALIGN_CENTER_VERTICAL);
  height_ = new wxTextCtrl(this, kIdDimHeight);
  platform::win::LimitEdit(*height_, platform::win::CharacterLimit(kDimensionTextLimit));
  grid->Add(height_);
  // Fills the label column, so that the unit list stands under the two fields.
  grid->AddSpacer(0);
  unit_ = new wxChoice(this, kIdDimUnit);
  for (const char* item : kUnitItems) unit_->Append(item);
  unit_->SetSelection(model_.unitChosen());
  unit_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ChooseUnit(e.GetSelection()); });
  grid->Add(unit_);
  top->Add(grid, 0, wxLEFT | wxRIGHT, 8);
  background_ = new wxButton(this, kIdDimBackground, "&Use Background Image Size");
  background_->Enable(model_.BackgroundButtonEnabled());
  background_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UseBackgroundSize(); });
  top->Add(background_, 0, wxALL, 8);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  // Handles OK in place of wxDialog's own handler. As the event is not skipped, a refused size
  // leaves the dialog open.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
      },
      wxID_OK);
  BindControlHelp(this);
  SetSizerAndFit(top);
  // The model comes first, because show() reads its texts.
  model_.Show();
  show();
}

void DimensionsDialog::show() {
  width_->ChangeValue(wxString::FromUTF8(model_.widthText()));
  height_->ChangeValue(wxString::FromUTF8(model_.heightText()));
}

void DimensionsDialog::ChooseUnit(int unit) {
  // The texts go along because they are still in the old unit: at 96 pixels to the inch, "6.000"
  // inches becomes "576" pixels.
  model_.ChooseUnit(unit, width_->GetValue().utf8_string(), height_->GetValue().utf8_string());
  // Read back from the model, so the list also follows when this is called from code and not by
  // the list's own event.
  unit_->SetSelection(model_.unitChosen());
  show();
}

void DimensionsDialog::UseBackgroundSize() {
  model_.UseBackgroundSize();
  show();
}

bool DimensionsDialog::Accept() {
  const DimensionsModel::OkCheck c = model_.Ok(width_->GetValue().utf8_string(), height_->GetValue().utf8_string());
  if (c.ok) return true;
  engine::AppMessageBox(c.message);
  wxTextCtrl* field = c.focus == DimensionsModel::Focus::Height ? height_ : width_;
  field->SetFocus();
  // With the whole text selected, the next key typed replaces the refused value.
  field->SelectAll();
  field->ShowPosition(0);
  return false;
}

}  // namespace editor::exporting
