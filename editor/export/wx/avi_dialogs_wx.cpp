/*
 * Builds the AVI save dialog with its frame rate box, and the dialog that chooses a video
 * compressor. The frame rate is held as a rate and scale pair by a FrameRateField, which judges
 * every edit of the box and supplies the text to put back after a bad one. The compressor dialog
 * lists what ICCompressorsFor returns for the input format, and Store turns the selection and the
 * optional controls into a COMPVARS for the caller.
 */
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/export/wx/save_dialogs_wx.h"
#include "platform/vfw/compressor_choice.h"

namespace editor::exporting {

AviSaveDialog::AviSaveDialog(wxWindow* parent, std::int32_t rate, std::int32_t scale)
    : SaveOptionsDialog(parent, AviSaveSetup()), field_(rate, scale) {
  auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "AVI Options");
  box->Add(new wxStaticText(this, wxID_ANY, "Frame rate:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  wxArrayString items;
  for (const char* item : kFrameRateItems) items.Add(item);
  rate_ = new wxComboBox(this, kIdFrameRate, wxString::FromUTF8(field_.initialText()), wxDefaultPosition,
                         wxSize(100, -1), items, wxCB_DROPDOWN);
  box->Add(rate_, 0);
  box->Add(new wxStaticText(this, wxID_ANY, "Frames/Second"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  auto on_edit = [this](wxCommandEvent&) { EditRate(rate_->GetValue().utf8_string()); };
  rate_->Bind(wxEVT_TEXT, on_edit);
  // The event carries the chosen item's text, so this does not depend on what the box shows at
  // that moment.
  rate_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { EditRate(e.GetString().utf8_string()); });
  Finish(box);
  // Until this call OnEdit ignores what it is given, so a text event raised while the dialog is
  // being built cannot change the pair or bring up a message.
  field_.EndInitialising();
}

void AviSaveDialog::EditRate(const std::string& text) {
  // A refused text has already been reported by OnEdit, which also keeps the last valid pair; only
  // the box is left to put right.
  const FrameRateField::Edit e = field_.OnEdit(text);
  if (e.valid) return;
  // ChangeValue sends no text event, so the reset is not parsed again.
  rate_->ChangeValue(wxString::FromUTF8(e.resetText));
  rate_->SetFocus();
}

CompressorDialog::CompressorDialog(wxWindow* parent, UINT flags, const BITMAPINFOHEADER& input)
    : wxDialog(parent, wxID_ANY, "Video Compression") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Compressor:"), 0, wxALIGN_CENTER_VERTICAL);
  list_ = new wxChoice(this, wxID_ANY);
  for (const platform::vfw::CompressorInfo& c : platform::vfw::ICCompressorsFor(input)) {
    list_->Append(wxString::FromUTF8(c.description));
    // Entry i of the list belongs to handlers_[i]. Store relies on this, so the list must not be
    // sorted or filled separately.
    handlers_.push_back(c.fccHandler);
  }
  // With no compressor found nothing is selected, GetSelection gives -1 and Store returns false.
  if (!handlers_.empty()) list_->SetSelection(0);
  grid->Add(list_, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Compression &Quality:"), 0, wxALIGN_CENTER_VERTICAL);
  quality_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100,
                            platform::vfw::kDialogQuality / 100);
  grid->Add(quality_);
  // Without this flag the two controls are not made, and Store passes 0 for the key frames. The
  // data rate below works the same way.
  if (flags & platform::vfw::ICMF_CHOOSE_KEYFRAME) {
    keyOn_ = new wxCheckBox(this, wxID_ANY, "&Key Frame Every");
    key_ =
        new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 9999, 15);
    grid->Add(keyOn_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(key_);
  }
  if (flags & platform::vfw::ICMF_CHOOSE_DATARATE) {
    rateOn_ = new wxCheckBox(this, wxID_ANY, "&Data Rate (KB/sec)");
    dataRate_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                               1000000, 300);
    grid->Add(rateOn_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(dataRate_);
  }
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
}

bool CompressorDialog::Store(platform::vfw::COMPVARS& choice) const {
  const int i = list_->GetSelection();
  if (i < 0 || std::size_t(i) >= handlers_.size()) return false;
  if (!platform::vfw::ICCompressorPick(&choice, handlers_[std::size_t(i)])) return false;
  // An absent or unticked box gives 0 whatever the number beside it says; ticked with the starting
  // value it gives 15.
  const LONG key = keyOn_ && keyOn_->GetValue() ? key_->GetValue() : 0;
  const LONG rate = rateOn_ && rateOn_->GetValue() ? dataRate_->GetValue() : 0;
  platform::vfw::ICCompressorConfigure(&choice, LONG(platform::vfw::quality_from_percent(quality_->GetValue())), key,
                                       rate);
  return true;
}

}  // namespace editor::exporting
