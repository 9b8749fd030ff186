// The wx forms of dialogs 101 and 102: controls under the template's ids that forward their events to
// SaveOptionDialog, and read-only fields filled from FileInfoTexts. Also the display's pixels per inch.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/win/dialog_frame_wx.h"
#include "platform/win/k32comm/help_button_wx.h"
#include "platform/win/module_services.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_dialogs_wx.h"
#include "plugins/jpegfio/jpegfio_strings.h"

namespace jpegfio {
namespace {

// Shows the save options and the file information as wx dialogs and hands their results back
// through WxPresenter. The save dialog is both the window and the SaveOptionControls its logic
// works on: wx events go to the logic, which answers through the overridden setters. The presenter
// copies the edited settings out after OK, whereas the information dialog just displays finished
// strings. Each presenter call checks for a GUI application first, because no window can be made
// without one.
wxString u8(const char* s) { return wxString::FromUTF8(s); }
// FromUTF8 gives an empty string for bytes that are not valid UTF-8.
wxString u8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// False without a wx application object and also in a console one.
bool have_gui() { return wxTheApp != nullptr && wxTheApp->IsGUI(); }

class WxSaveOptionDialog final : public wxDialog, public SaveOptionControls {
 public:
  // logic_ receives *this before any control exists, which works because its constructor just
  // stores the reference. The control pointers are null until the body fills them, so nothing may
  // call the setters earlier.
  WxSaveOptionDialog(wxWindow* parent, const JpegSettings& settings)
      : wxDialog(parent, kSaveDialogId, u8(dialog_texts().save_caption)), logic_(settings, *this, plugin_help()) {
    const DialogTexts& t = dialog_texts();
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, u8(t.quality_group));
    // Controls inside the group are children of its static box, not of the dialog, as wx expects
    // for a wxStaticBoxSizer.
    slider_ = new wxSlider(group->GetStaticBox(), kIdQualitySlider, 0, 0, 100, wxDefaultPosition, wxSize(220, -1),
                           wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    ends->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, u8(t.high_compression)));
    ends->AddStretchSpacer();
    ends->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, u8(t.high_quality)));
    edit_ = new wxTextCtrl(group->GetStaticBox(), kIdQualityEdit, "", wxDefaultPosition, wxSize(60, -1));
    spin_ = new wxSpinButton(group->GetStaticBox(), kIdQualitySpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(edit_, 0, wxALIGN_CENTER_VERTICAL);
    number->Add(spin_, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(slider_, 0, wxEXPAND | wxALL, 4);
    group->Add(ends, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    group->Add(number, 0, wxALL, 4);
    check_ = new wxCheckBox(this, kIdProgressive, u8(t.progressive));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdOk, u8(t.ok)), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdCancel, u8(t.cancel)), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, kIdHelp, u8(t.help));
    // The help file is named from the plug-in's own folder.
    OfferHelpButton(*help, platform::win::module_directory(KX_THIS_MODULE) + text(kIdsHelpFile));
    buttons->Add(help);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(group, 0, wxEXPAND | wxALL, 8);
    col->Add(check_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    platform::win::SetDefaultPushButton(*this, kIdOk);
    platform::win::WidenToCaption(*this, *col);
    SetSizerAndFit(col);
    // Escape acts as a click on Cancel and so ends through finish(false) as well.
    SetEscapeId(kIdCancel);

    slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { logic_.on_slider_moved(); });
    edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { logic_.on_edit_changed(); });
    // The arrows change the edit as typing does (its change reaches the logic), from the edit's value on.
    spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) { edit_->SetValue(wxString::Format("%d", e.GetPosition())); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { finish(true); }, kIdOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { finish(false); }, kIdCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.on_help(); }, kIdHelp);
    // The event is not skipped, so wx's default close handling does not run and finish decides how
    // the dialog ends.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish(false); });
    // Comes last: it fills the controls through the setters, which need all the pointers set.
    logic_.init();
  }

  SaveOptionDialog& logic() { return logic_; }

  void centre_on_parent() override { CentreOnParent(); }
  void set_slider(int low, int high, int tick_every, int position) override {
    // The range goes first, because a position outside the current range would not be kept.
    slider_->SetRange(low, high);
    slider_->SetTickFreq(tick_every);
    slider_->SetValue(position);
  }
  int slider_position() const override { return slider_->GetValue(); }
  void set_slider_position(int position) override { slider_->SetValue(position); }
  void set_spin(int low, int high, int position) override {
    spin_->SetRange(low, high);
    spin_->SetValue(position);
  }
  void set_edit_text(const std::string& text) override {
    // ChangeValue sends no text event, unlike SetValue, so the logic can write the edit from its
    // own change handler without being called again.
    edit_->ChangeValue(u8(text));
    long v = 0;
    // Keeps the arrows in step, so that after the logic writes 80 the next click goes on from 80.
    // Text that is not a number leaves the spin button where it was.
    if (edit_->GetValue().ToLong(&v)) spin_->SetValue(int(v));
  }
  std::string edit_text() const override { return edit_->GetValue().utf8_string(); }
  void set_progressive(bool on) override { check_->SetValue(on); }
  bool progressive() const override { return check_->GetValue(); }
  // The cast to wxWindow* must stay: the class has two bases and the handle is cast back to
  // wxWindow* by its users, so it has to hold that base's address.
  HWND window() const override { return const_cast<wxWindow*>(static_cast<const wxWindow*>(this)); }

 private:
  // The logic ends first, while the controls can still be read. EndModal is valid just for a
  // dialog run by ShowModal; one shown without it, as in the GUI tests, is hidden instead.
  void finish(bool ok) {
    int r = logic_.end(ok);
    if (IsModal()) EndModal(r);
    else Hide();
  }

  SaveOptionDialog logic_;
  wxSlider* slider_ = nullptr;
  wxTextCtrl* edit_ = nullptr;
  wxSpinButton* spin_ = nullptr;
  wxCheckBox* check_ = nullptr;
};

class WxFileInfoDialog final : public wxDialog {
 public:
  WxFileInfoDialog(wxWindow* parent, const FileInfoTexts& v)
      : wxDialog(parent, kInfoDialogId, u8(dialog_texts().info_caption)) {
    const DialogTexts& t = dialog_texts();
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    // Adds one grid row, a label and its field; the fields are read-only text controls, so their
    // contents can still be selected and copied.
    auto add = [&](const char* label, int id, const std::string& value) {
      grid->Add(new wxStaticText(this, wxID_ANY, u8(label)), 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(new wxTextCtrl(this, id, u8(value), wxDefaultPosition, wxSize(260, -1), wxTE_READONLY), 1, wxEXPAND);
    };
    add(t.name_label, kIdName, v.name);
    add(t.format_label, wxID_ANY, v.format);
    add(t.type_label, kIdType, v.type);
    add(t.width_label, kIdWidth, v.width);
    add(t.height_label, kIdHeight, v.height);
    add(t.resolution_label, kIdResolution, v.resolution);
    add(t.size_label, kIdSize, v.size);
    add(t.colour_model_label, kIdColourModel, v.colour_model);
    add(t.jfif_label, kIdJfif, v.jfif);
    add(t.adobe_label, kIdAdobe, v.adobe);
    add(t.progressive_label, kIdProgressiveInfo, v.progressive);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(grid, 1, wxEXPAND | wxALL, 8);
    col->Add(new wxButton(this, kIdOk, u8(t.ok)), 0, wxALIGN_RIGHT | wxALL, 8);
    platform::win::SetDefaultPushButton(*this, kIdOk);
    platform::win::WidenToCaption(*this, *col);
    SetSizerAndFit(col);
    // There is no Cancel here, so Escape takes the OK button's path and the result is 1 either
    // way.
    SetEscapeId(kIdOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(1); }, kIdOk);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(1); });
    // Placed after the fit, since centring needs the final size; without a parent the screen is
    // the reference.
    FioPlaceWindow(static_cast<wxWindow*>(this), parent, 1);
  }
};

class WxPresenter final : public DialogPresenter {
 public:
  // The caller's settings change just on result 1, so a cancelled dialog leaves them untouched.
  // Any other modal result becomes 0, which keeps -1 for the case where no dialog could be made.
  int save_options(HWND parent, JpegSettings& settings) override {
    if (!have_gui()) return -1;
    WxSaveOptionDialog dialog(static_cast<wxWindow*>(parent), settings);
    int r = dialog.ShowModal();
    if (r == 1) settings = dialog.logic().settings();
    return r == 1 ? 1 : 0;
  }
  int file_info(HWND owner, const FileInfoTexts& texts) override {
    if (!have_gui()) return 0;
    WxFileInfoDialog dialog(static_cast<wxWindow*>(owner), texts);
    return dialog.ShowModal();
  }
};

}  // namespace

DialogPresenter& toolkit_dialog_presenter() {
  static WxPresenter presenter;
  return presenter;
}

// For the GUI tests: the dialogs without ShowModal.
wxDialog* create_save_option_dialog(wxWindow* parent, const JpegSettings& settings, SaveOptionDialog** logic) {
  // The logic is a member of the dialog, so the pointer handed out is valid only while the dialog
  // exists.
  auto* d = new WxSaveOptionDialog(parent, settings);
  if (logic != nullptr) *logic = &d->logic();
  return d;
}
wxDialog* create_file_info_dialog(wxWindow* parent, const FileInfoTexts& texts) {
  return new WxFileInfoDialog(parent, texts);
}

ScreenResolution screen_resolution() {
  ScreenResolution r;
  if (!have_gui()) return r;
  wxSize ppi = wxScreenDC().GetPPI();
  // A display that reports zero on either axis keeps the default of 72 by 72.
  if (ppi.x > 0 && ppi.y > 0) r = {ppi.x, ppi.y};
  return r;
}

}  // namespace jpegfio
