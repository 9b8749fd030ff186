// The wx form of the audio format dialog "FORMAT_CHOOSE", modal over its owner.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "platform/win/dialog_frame_wx.h"
#include "platform/win/k32comm/help_button_wx.h"
#include "platform/win/k32comm/win_help.h"
#include "plugins/aviplug/audio_format_chooser.h"
#include "plugins/aviplug/choice_controls_wx.h"

namespace aviplug {
namespace {

// Converts from UTF-8 explicitly, so the captions do not depend on the locale that wxString would
// apply to a plain char string.
wxString u8(const char* s) { return wxString::FromUTF8(s); }

// The dialog is both the window and the controls its logic works on: a user event goes to logic_,
// and logic_ answers through set_items, select, selected and enable on this same object. The logic
// works on its own copy of the start format, so nothing outside the dialog changes until
// choose_audio_format reads chosen().
class WxAudioFormatDialog final : public wxDialog, public AudioChooserControls {
 public:
  WxAudioFormatDialog(wxWindow* owner, const AudioFormat& start)
      : wxDialog(owner, wxID_ANY, u8("Audioformat"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                 "FORMAT_CHOOSE"),
        logic_(*this, start) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    // Column 1 holds the choices and takes the extra width; the labels in column 0 keep theirs.
    grid->AddGrowableCol(1);
    auto* names = new wxBoxSizer(wxHORIZONTAL);
    names->Add(new wxChoice(this, kIdAcmName), 1, wxEXPAND);
    names->Add(new wxButton(this, kIdAcmSaveAs, u8("&Speichern unter...")), 0, wxLEFT, 4);
    names->Add(new wxButton(this, kIdAcmRemove, u8("&Entfernen")), 0, wxLEFT, 4);
    grid->Add(new wxStaticText(this, wxID_ANY, u8("&Name:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(names, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, u8("&Format:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdAcmFormat), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, u8("&Attribute:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdAcmAttributes), 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, u8("OK")), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, u8("Abbrechen")), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, kIdAcmHelp, u8("&Hilfe"));
    OfferHelpButton(*help, help_path());
    buttons->Add(help);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(grid, 1, wxEXPAND | wxALL, 8);
    col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    platform::win::SetDefaultPushButton(*this, wxID_OK);
    SetSizerAndFit(col);
    SetMinSize(wxSize(420, -1));
    // Choice events travel up from the child to the dialog, so one handler without an id serves
    // all three lists and tells them apart by control id.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
      if (e.GetId() == kIdAcmFormat) logic_.on_format_selected();
      else if (e.GetId() == kIdAcmAttributes) logic_.on_attributes_selected();
      else if (e.GetId() == kIdAcmName) logic_.on_name_selected();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
          // Cancelling the prompt and confirming an empty text both give an empty string, so
          // neither stores a name.
          wxString name = wxGetTextFromUser(u8("&Name:"), u8("Speichern unter"), wxEmptyString, this);
          if (!name.empty()) logic_.save_as(name.utf8_string());
        },
        kIdAcmSaveAs);
    // The button handlers are bound to single ids. OK and Cancel are not among them and stay with
    // wxDialog, which ends the modal loop with their id.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.remove_name(); }, kIdAcmRemove);
    // The help button asks the page for help ("acmchoose_help"), which opens it with context 14.
    Bind(
        wxEVT_BUTTON,
        [](wxCommandEvent&) { WinHelpA(nullptr, help_path().c_str(), HELP_CONTEXT, kAcmChooseHelpContext); },
        kIdAcmHelp);
    // Has to come after the controls are created: the logic reaches them by id through the
    // overrides below.
    logic_.init();
    CentreOnParent();
  }

  const AudioFormat& chosen() const { return logic_.chosen(); }

  void set_items(int id, const std::vector<std::string>& items) override { set_choice_items(this, id, items); }
  void select(int id, int index) override { select_choice(this, id, index); }
  int selected(int id) const override { return choice_selection(this, id); }
  void enable(int id, bool on) override {
    // An id without a window is passed over.
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  }

 private:
  // Holds a reference to this dialog as its controls, taken in the initializer list before any
  // child window exists; the constructor therefore leaves filling the lists to init().
  AudioFormatChooser logic_;
};

}  // namespace

std::int32_t choose_audio_format(HWND owner) {
  WxAudioFormatDialog d(static_cast<wxWindow*>(owner), default_audio_format());
  bool ok = d.ShowModal() == wxID_OK;
  // The dialog object is still alive after ShowModal returns, so its choice can be copied here;
  // after Cancel the default keeps its old value.
  if (ok) default_audio_format() = d.chosen();
  write_default_audio_format();
  return ok ? 1 : 0;
}

}  // namespace aviplug
