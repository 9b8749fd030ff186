/*
 * Builds the GIF, JPEG, TGA and BMP panels on top of SaveOptionsDialog and moves their values
 * between the controls and a struct. While a dialog is open, values_ keeps what it was opened
 * with; StorePanel replaces it with what the controls show. In the GIF and JPEG dialogs read()
 * collects the controls into a struct and show() does the reverse, and the Default button and the
 * range check work on such a struct without touching values_.
 */
#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/export/wx/save_dialogs_wx.h"

namespace editor::exporting {
namespace {

// For the colours, 16..256 becomes 0..99999 in the control, so a typed 15 or 257 stays as typed. A
// null text for "after" leaves out the label behind the field.
wxSpinCtrl* add_spin(wxWindow* parent, wxSizer* sizer, int id, const char* label, const char* after, int min, int max,
                     int value) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // The spin's range is wider than the field's so that a typed value out of range reaches the check.
  auto* spin = new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                              std::min(min, 0), std::max(max, 99999), value);
  // Room for the largest number and both of the toolkit's buttons (each some three lines high wide): a
  // narrower field squeezes the "+" away.
  spin->SetMinSize(wxSize(spin->GetTextExtent(wxString::Format("%d", max)).x + 8 * spin->GetCharHeight(), -1));
  row->Add(spin, 0);
  if (after) row->Add(new wxStaticText(parent, wxID_ANY, after), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  sizer->Add(row, 0, wxTOP, 4);
  // The parent window owns the control and the sizer owns the row; the caller uses the pointer
  // only to reach the control.
  return spin;
}

wxCheckBox* add_check(wxWindow* parent, wxSizer* sizer, int id, const char* label, std::int32_t value) {
  auto* c = new wxCheckBox(parent, id, label);
  // Any value other than 0 ticks the box, and reading the box later gives 0 or 1.
  c->SetValue(value != 0);
  sizer->Add(c, 0, wxTOP, 4);
  return c;
}

}  // namespace

GifSaveDialog::GifSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const GifDialogValues& values)
    : SaveOptionsDialog(parent, setup), values_(values) {
  auto* panel = new wxBoxSizer(wxVERTICAL);
  transparent_ = add_check(this, panel, kIdTransparent, "&Transparent background", values.transparent);
  interlace_ = add_check(this, panel, kIdInterlace, "&Interlace", values.interlace);
  dither_ = add_check(this, panel, kIdDither, "&Dither", values.dither);
  colours_ = add_spin(this, panel, kIdColours, "&Colors (16..256):", nullptr, kMinColours, kMaxColours, values.colours);
  // A panel has either the delay field or the sequence box. read() and show() test delay_ for null
  // to tell whether the field is there.
  if (values.animation())
    delay_ = add_spin(this, panel, kIdDelay, "&Frame delay time:", "(1/100 sec)", kMinDelay, kMaxDelay, values.delay);
  else AddSequenceCheck(panel, values.imageSequence);
  auto* def = new wxButton(this, kIdDefault, "&Default");
  def->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressDefault(); });
  panel->Add(def, 0, wxTOP, 6);
  Finish(panel);
}

GifDialogValues GifSaveDialog::read() const {
  // Starting from the stored values lets a member without a control pass through: a single picture
  // keeps its kNoDelay.
  GifDialogValues v = values_;
  v.transparent = transparent_->GetValue();
  v.interlace = interlace_->GetValue();
  v.dither = dither_->GetValue();
  v.colours = colours_->GetValue();
  if (delay_) v.delay = delay_->GetValue();
  // The stored value is handed over too, so that kNoSequence can come back unchanged where no
  // sequence is offered.
  v.imageSequence = SequenceValue(values_.imageSequence);
  return v;
}

// Leaves the sequence box alone, as the defaults do not change that choice.
void GifSaveDialog::show(const GifDialogValues& v) {
  transparent_->SetValue(v.transparent != 0);
  interlace_->SetValue(v.interlace != 0);
  dither_->SetValue(v.dither != 0);
  colours_->SetValue(v.colours);
  if (delay_) delay_->SetValue(v.delay);
}

void GifSaveDialog::PressDefault() {
  // Reads the controls and not values_, so what the user has set and the defaults do not cover is
  // kept. Nothing is stored yet, and Cancel still discards it all.
  GifDialogValues v = read();
  ApplyDefaults(v);
  show(v);
}

bool GifSaveDialog::ValidatePanel() {
  // The namespace is needed: inside the class a plain Validate would find the member inherited
  // from wxWindow, which hides the free function.
  if (auto e = exporting::Validate(read())) {
    ShowRangeError(*e);
    return false;
  }
  return true;
}

void GifSaveDialog::StorePanel() { values_ = read(); }

JpegSaveDialog::JpegSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const JpegDialogValues& values)
    : SaveOptionsDialog(parent, setup), values_(values) {
  auto* panel = new wxBoxSizer(wxVERTICAL);
  progressive_ = add_check(this, panel, kIdProgressive, "&Progressive compression", values.progressive);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "&Subsampling:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  subsampling_ = new wxChoice(this, kIdSubsampling);
  for (const char* item : kSubsamplingItems) subsampling_->Append(item);
  // The list has three items, so a stored 5 selects the last one and a negative number the first,
  // instead of an index that does not exist.
  subsampling_->SetSelection(std::clamp(values.subsampling, 0, 2));
  row->Add(subsampling_, 0);
  panel->Add(row, 0, wxTOP, 4);
  quality_ = add_spin(this, panel, kIdQuality, "&Quality (0..100):", nullptr, kMinQuality, kMaxQuality, values.quality);
  AddSequenceCheck(panel, values.imageSequence);
  auto* def = new wxButton(this, kIdDefault, "&Default");
  def->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressDefault(); });
  panel->Add(def, 0, wxTOP, 6);
  Finish(panel);
}

JpegDialogValues JpegSaveDialog::read() const {
  JpegDialogValues v = values_;
  v.progressive = progressive_->GetValue();
  // GetSelection gives -1 when nothing is selected; that counts as 0, the item "None".
  v.subsampling = std::max(0, subsampling_->GetSelection());
  v.quality = quality_->GetValue();
  v.imageSequence = SequenceValue(values_.imageSequence);
  return v;
}

void JpegSaveDialog::show(const JpegDialogValues& v) {
  progressive_->SetValue(v.progressive != 0);
  // No clamp is needed here: show() is called only after ApplyDefaults, which sets the subsampling
  // to 2.
  subsampling_->SetSelection(v.subsampling);
  quality_->SetValue(v.quality);
}

void JpegSaveDialog::PressDefault() {
  JpegDialogValues v = read();
  ApplyDefaults(v);
  show(v);
}

bool JpegSaveDialog::ValidatePanel() {
  if (auto e = exporting::Validate(read())) {
    ShowRangeError(*e);
    return false;
  }
  return true;
}

void JpegSaveDialog::StorePanel() { values_ = read(); }

// This panel has only check boxes, so there is no number to check and no ValidatePanel of its own.
TgaSaveDialog::TgaSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const TgaDialogValues& values)
    : SaveOptionsDialog(parent, setup), values_(values) {
  auto* panel = new wxBoxSizer(wxVERTICAL);
  transparent_ = add_check(this, panel, kIdTransparent, "&Transparent background", values.transparent);
  AddSequenceCheck(panel, values.imageSequence);
  Finish(panel);
}

void TgaSaveDialog::StorePanel() {
  values_.transparent = transparent_->GetValue();
  // The old value is read before it is replaced, which lets kNoSequence survive here too.
  values_.imageSequence = SequenceValue(values_.imageSequence);
}

BmpSaveDialog::BmpSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const BmpDialogValues& values)
    : SaveOptionsDialog(parent, setup), values_(values) {
  auto* panel = new wxBoxSizer(wxVERTICAL);
  AddSequenceCheck(panel, values.imageSequence);
  Finish(panel);
}

// The sequence choice is the only value of this panel, so no separate read() is needed.
void BmpSaveDialog::StorePanel() { values_.imageSequence = SequenceValue(values_.imageSequence); }

}  // namespace editor::exporting
